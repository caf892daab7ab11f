#include "Commands.h"

#include "DesktopTheme.h"
#include "Progress.h"

#include "output/FileOutput.h"
#include "output/SafeFile.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QDir>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <array>
#include <cstdio>
#include <memory>
#include <new>

namespace cli {

namespace {

const std::array<Format, 5> kFormats { {
    { QLatin1String("bmp4"), false, raster::PixelFormat::Bits4, 0, QLatin1String(".bmp") },
    { QLatin1String("bmp8"), false, raster::PixelFormat::Bits8, 0, QLatin1String(".bmp") },
    { QLatin1String("bmp24"), false, raster::PixelFormat::Bits24, 0, QLatin1String(".bmp") },
    { QLatin1String("ico16"), true, raster::PixelFormat::Device, 16, QLatin1String(".ico") },
    { QLatin1String("ico256"), true, raster::PixelFormat::Device, 256, QLatin1String(".ico") },
} };

void Print(const QByteArray &text)
{
    if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout)
        != static_cast<std::size_t>(text.size()))
        throw Failure(QStringLiteral("Cannot write to standard output"));
}

// The catalogue and its two image lists, as the window attaches them.
class Pictures
{
public:
    explicit Pictures(const QString &theme)
    {
        const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
        if (!theme.isEmpty()) {
            if (!shell::ImageCatalogue::IsThemeInstalled(theme, paths))
                throw Failure(QStringLiteral("The icon theme \"%1\" is not installed.").arg(theme));
            shell::ImageCatalogue::SetSystem(
                std::make_shared<const shell::ImageCatalogue>(theme, paths, kLargeSize));
        } else if (const QString desktop = DesktopIconThemeName(); !desktop.isEmpty()) {
            // The window hears the desktop's theme from its platform; the catalogue asks Qt.
            QIcon::setThemeName(desktop);
        }
        m_catalogue = shell::ImageCatalogue::System(kLargeSize);
        m_lists = shell::CreateImages(&m_owner, kLargeSize, shell::ImageCatalogue::kSmallSize);
    }

    int Count() const { return m_catalogue ? m_catalogue->Count() : 0; }
    const shell::ImageCatalogue::Entry &At(int index) const { return m_catalogue->At(index); }

    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw Failure(Count() == 0
                    ? QStringLiteral("There is no picture %1: the catalogue is empty.").arg(index)
                    : QStringLiteral(
                        "There is no picture %1: the catalogue holds pictures 0 to %2.")
                          .arg(index)
                          .arg(Count() - 1));
    }

    // Picture `index` in `format`, as the window's save buttons write it.
    void Write(int index, const Format &format, bool small, const QString &path) const
    {
        if (format.icon) {
            // Always the large picture.
            raster::Icon icon;
            icon.SetWidth(kLargeSize);
            icon.SetHeight(kLargeSize);
            icon.SetHandle(m_lists.large->GetIcon(index));
            if (!output::WriteIconFile(icon.Handle(), format.colours, path))
                throw Reported();
            return;
        }
        raster::Bitmap bitmap;
        // The depth is fixed while the bitmap is still empty, so the picture is drawn at it.
        bitmap.SetPixelFormat(format.pixels);
        shell::GetImage(small ? *m_lists.small : *m_lists.large, index, bitmap);
        output::WriteBitmapFile(bitmap, path);
    }

private:
    // The large size of a desktop style; the window asks its style, which gives this.
    static constexpr int kLargeSize = shell::ImageCatalogue::kDefaultLargeSize;

    QObject m_owner; // owns the image lists
    std::shared_ptr<const shell::ImageCatalogue> m_catalogue;
    shell::SystemImageLists m_lists;
};

} // namespace

const Format *FindFormat(const QString &name)
{
    for (const Format &format : kFormats) {
        if (name == format.name)
            return &format;
    }
    return nullptr;
}

QString FormatNames()
{
    QStringList names;
    for (const Format &format : kFormats)
        names.append(format.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

void List(const Request &request)
{
    const Pictures pictures(request.theme);
    if (request.json) {
        QJsonArray entries;
        for (int i = 0; i < pictures.Count(); ++i) {
            const shell::ImageCatalogue::Entry &entry = pictures.At(i);
            entries.append(QJsonObject { { QStringLiteral("index"), i },
                { QStringLiteral("typeName"), entry.typeName },
                { QStringLiteral("iconName"), entry.iconName },
                { QStringLiteral("file"), entry.file } });
        }
        Print(QJsonDocument(entries).toJson(QJsonDocument::Indented));
        return;
    }
    QByteArray lines;
    for (int i = 0; i < pictures.Count(); ++i) {
        const shell::ImageCatalogue::Entry &entry = pictures.At(i);
        lines += QString::number(i).toUtf8() + '\t' + entry.typeName.toUtf8() + '\t'
            + entry.iconName.toUtf8() + '\t' + entry.file.toUtf8() + '\n';
    }
    Print(lines);
}

void Save(const Request &request)
{
    const Pictures pictures(request.theme);
    pictures.CheckIndex(request.index);
    const Interruption interruption;
    pictures.Write(request.index, *request.format, request.small, request.path);
    if (Interruption::Requested())
        Interruption::Obey();
}

void Export(const Request &request)
{
    const Pictures pictures(request.theme);
    const int count = pictures.Count();
    const int from = request.from.value_or(0);
    const int to = request.to.value_or(count - 1);
    if (request.from)
        pictures.CheckIndex(from);
    if (request.to)
        pictures.CheckIndex(to);
    if (from > to && count > 0)
        throw Failure(QStringLiteral("--from %1 comes after --to %2.").arg(from).arg(to));
    if (!QDir().mkpath(request.path))
        throw Failure(QStringLiteral("Cannot create folder %1").arg(request.path));

    // Names sort as numbers: every index as wide as the largest.
    const int width = static_cast<int>(QString::number(qMax(count - 1, 0)).size());
    const QDir folder(request.path);
    const int total = qMax(to - from + 1, 0);
    const Interruption interruption;
    Progress progress(total);
    for (int index = from; index <= to; ++index) {
        if (Interruption::Requested())
            Interruption::Obey();
        const QString path = folder.filePath(
            QString::number(index).rightJustified(width, u'0') + request.format->extension);
        try {
            pictures.Write(index, *request.format, request.small, path);
        } catch (const Reported &) {
            throw ExportStopped({}, path, index - from);
        } catch (const std::bad_alloc &) {
            throw ExportStopped("Out of memory", path, index - from);
        } catch (const std::exception &error) {
            throw ExportStopped(error.what(), path, index - from);
        }
        progress.Show(index - from + 1);
    }
    if (Interruption::Requested())
        Interruption::Obey();
}

} // namespace cli
