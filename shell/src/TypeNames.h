// What a picture of the catalogue shows, in words: the comment of a MIME type, or the name of
// a class of file types. Comments are read from the MIME database only when a name is asked
// for, since the database parses a type's description, with every translation, to give one.
#pragma once

#include <QHash>
#include <QLatin1String>
#include <QMimeType>
#include <QString>

#include <functional>

namespace shell {

class TypeNames
{
public:
    // Offered every type in name order, with its icon name: the first type with an icon name
    // names that picture.
    void AddType(const QMimeType &type, const QString &iconName);

    // The comment of `mimeType`, for the places the fixed list names a type for.
    static QString Comment(QLatin1String mimeType);

    // The type name of the picture in `file` brought by `iconName`: for the file's own name,
    // then for the name that brought it, the comment of the type whose icon name it is, if
    // `showsPicture(name)` says that name leads to this very picture; else the class of a
    // generic picture. Empty when no rule gives one.
    QString For(const QString &file, const QString &iconName,
        const std::function<bool(const QString &)> &showsPicture) const;

private:
    QHash<QString, QMimeType> m_typeByIcon;
};

} // namespace shell
