#include "TypeNames.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace shell {

namespace {

// What a generic picture of the Icon Naming Specification shows: a whole class of file types.
// Where a MIME type stands for the class, its comment names it, in the user's language.
struct TypeClass
{
    QLatin1String iconName;
    QLatin1String mimeType;
    const char *name; // in plain English, where no type stands for the class
};
const std::array<TypeClass, 17> kTypeClasses { {
    { QLatin1String("application-x-executable"), QLatin1String("application/x-executable"), {} },
    { QLatin1String("folder"), QLatin1String("inode/directory"), {} },
    { QLatin1String("text-x-generic"), QLatin1String("text/plain"), {} },
    { QLatin1String("application-x-generic"), {}, "file" },
    { QLatin1String("audio-x-generic"), {}, "audio" },
    { QLatin1String("font-x-generic"), {}, "font" },
    { QLatin1String("image-x-generic"), {}, "image" },
    { QLatin1String("package-x-generic"), {}, "archive" },
    { QLatin1String("text-x-generic-template"), {}, "template" },
    { QLatin1String("text-x-script"), {}, "script" },
    { QLatin1String("video-x-generic"), {}, "video" },
    { QLatin1String("x-office-address-book"), {}, "address book" },
    { QLatin1String("x-office-calendar"), {}, "calendar" },
    { QLatin1String("x-office-document"), {}, "document" },
    { QLatin1String("x-office-drawing"), {}, "drawing" },
    { QLatin1String("x-office-presentation"), {}, "presentation" },
    { QLatin1String("x-office-spreadsheet"), {}, "spreadsheet" },
} };

} // namespace

void TypeNames::AddType(const QMimeType &type, const QString &iconName)
{
    if (!m_typeByIcon.contains(iconName))
        m_typeByIcon.insert(iconName, type);
}

QString TypeNames::Comment(QLatin1String mimeType)
{
    return QMimeDatabase().mimeTypeForName(mimeType).comment();
}

QString TypeNames::For(const QString &file, const QString &iconName,
    const std::function<bool(const QString &)> &showsPicture) const
{
    // The picture's own file name (links resolved) first, then the name that brought it: the
    // icon name of a type that shows this picture, else that of a class.
    for (const QString &name : { QFileInfo(file).completeBaseName(), iconName }) {
        if (const auto type = m_typeByIcon.constFind(name);
            type != m_typeByIcon.constEnd() && showsPicture(name))
            return type->comment();
        const auto typeClass = std::find_if(kTypeClasses.begin(), kTypeClasses.end(),
            [&](const TypeClass &c) { return c.iconName == name; });
        if (typeClass != kTypeClasses.end()) {
            return typeClass->mimeType.isEmpty() ? QString::fromLatin1(typeClass->name)
                                                 : Comment(typeClass->mimeType);
        }
    }
    return {};
}

} // namespace shell
