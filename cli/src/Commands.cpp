#include "Commands.h"

#include "DesktopTheme.h"
#include "Interruption.h"
#include "Progress.h"

#include "output/FileOutput.h"
#include "output/SafeFile.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

const std::array<Format, 5> kFormats { {
    { QLatin1String("bmp4"), false, raster::PixelFormat::Bits4, 0, QLatin1String(".bmp") },
    { QLatin1String("bmp8"), false, raster::PixelFormat::Bits8, 0, QLatin1String(".bmp") },
    { QLatin1String("bmp24"), false, raster::PixelFormat::Bits24, 0, QLatin1String(".bmp") },
    { QLatin1String("ico16"), true, raster::PixelFormat::Device, 16, QLatin1String(".ico") },
    { QLatin1String("ico256"), true, raster::PixelFormat::Device, 256, QLatin1String(".ico") },
} };

// The catalogue and its two image lists, as the window attaches them.
class Pictures
{
public:
    explicit Pictures(const QString &theme)
    {
        const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
        if (!theme.isEmpty()) {
            // A theme is a name, never a path.
            if (theme.contains(u'/') || !shell::ImageCatalogue::IsThemeInstalled(theme, paths))
                throw Failure(QStringLiteral("The icon theme \"%1\" is not installed.").arg(theme));
            shell::ImageCatalogue::SetSystem(
                std::make_shared<const shell::ImageCatalogue>(theme, paths, kLargeSize));
        } else if (const QString desktop = DesktopIconThemeName(); !desktop.isEmpty()) {
            // The window hears the desktop's theme from its platform; the catalogue asks Qt.
            QIcon::setThemeName(desktop);
        }
        m_catalogue = shell::ImageCatalogue::System(kLargeSize);
        // Only what hicolor has is no picture of the theme's own.
        if (!theme.isEmpty() && (Count() == 0 || !m_catalogue->HasOwnPictures()))
            throw Failure(QStringLiteral("The icon theme \"%1\" holds no pictures.").arg(theme));
        m_lists = shell::CreateImages(&m_owner, kLargeSize, shell::ImageCatalogue::kSmallSize);
    }

    // With no theme asked for, an empty catalogue is an answer (a system without an icon
    // theme), said on standard error.
    void NoteIfEmpty() const
    {
        if (Count() == 0)
            Err("The catalogue is empty: no installed icon theme gives a picture.");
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
    void Write(int index, const Format &format, bool small, const std::filesystem::path &path,
        output::Links links = output::Links::Follow) const
    {
        if (format.icon) {
            // Always the large picture.
            raster::Icon icon;
            icon.SetWidth(kLargeSize);
            icon.SetHeight(kLargeSize);
            icon.SetHandle(m_lists.large->GetIcon(index));
            if (!output::WriteIconFile(icon.Handle(), format.colours, path, links))
                throw Reported();
            return;
        }
        raster::Bitmap bitmap;
        // The depth is fixed while the bitmap is still empty, so the picture is drawn at it.
        bitmap.SetPixelFormat(format.pixels);
        shell::GetImage(small ? *m_lists.small : *m_lists.large, index, bitmap);
        output::WriteBitmapFile(bitmap, path, links);
    }

private:
    // The large size of a desktop style; the window asks its style, which gives this.
    static constexpr int kLargeSize = shell::ImageCatalogue::kDefaultLargeSize;

    QObject m_owner; // owns the image lists
    std::shared_ptr<const shell::ImageCatalogue> m_catalogue;
    shell::SystemImageLists m_lists;
};

// `text` for one column of a line of `list`: a tab, a line break and a backslash as \t, \n
// and \\, every other control character (C0, DEL, C1) as \xHH, the rest as UTF-8.
QByteArray Escaped(const QString &text)
{
    QByteArray escaped;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\t')
            escaped += "\\t";
        else if (c == U'\n')
            escaped += "\\n";
        else if (c == U'\\')
            escaped += "\\\\";
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            escaped += "\\x" + QByteArray::number(static_cast<uint>(c), 16).rightJustified(2, '0');
        else
            escaped += QString::fromUcs4(&c, 1).toUtf8();
    }
    return escaped;
}

// The terminal that `path` names as a descriptor, as the sentence names it; nothing when it
// names none.
std::optional<QString> Terminal(const std::filesystem::path &path)
{
    const std::optional<int> fd = output::NamedDescriptor(path);
    if (!fd || isatty(*fd) != 1)
        return std::nullopt;
    if (*fd == STDOUT_FILENO)
        return QStringLiteral("Standard output");
    if (*fd == STDERR_FILENO)
        return QStringLiteral("Standard error");
    return QString::fromStdString(path.native());
}

} // namespace

void Print(const QByteArray &text)
{
    if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout)
        != static_cast<std::size_t>(text.size()))
        throw Failure(QStringLiteral("Cannot write to standard output"));
}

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
    pictures.NoteIfEmpty();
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
        lines += QString::number(i).toUtf8() + '\t' + Escaped(entry.typeName) + '\t'
            + Escaped(entry.iconName) + '\t' + Escaped(entry.file) + '\n';
    }
    Print(lines);
}

void Save(const Request &request)
{
    if (const std::optional<QString> terminal = Terminal(request.path))
        throw Failure(QStringLiteral("%1 is a terminal, which cannot take a picture: redirect it "
                                     "to a file or a pipe.")
                          .arg(*terminal));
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
    pictures.NoteIfEmpty();
    const int count = pictures.Count();
    const int from = request.from.value_or(0);
    const int to = request.to.value_or(count - 1);
    if (request.from)
        pictures.CheckIndex(from);
    if (request.to)
        pictures.CheckIndex(to);
    if (from > to && count > 0)
        throw Failure(QStringLiteral("--from %1 comes after --to %2.").arg(from).arg(to));
    std::error_code folderError;
    std::filesystem::create_directories(request.path, folderError);
    if (folderError || !std::filesystem::is_directory(request.path, folderError))
        throw Failure("Cannot create folder " + request.path.native());

    // Names sort as numbers: every index as wide as the largest.
    const int width = static_cast<int>(QString::number(qMax(count - 1, 0)).size());
    const int total = qMax(to - from + 1, 0);
    const Interruption interruption;
    Progress progress(total);
    for (int index = from; index <= to; ++index) {
        if (Interruption::Requested())
            Interruption::Obey();
        const std::filesystem::path path = request.path
            / (QString::number(index).rightJustified(width, u'0') + request.format->extension)
                  .toStdString();
        try {
            // The names are ours: a link planted at one is replaced, never written through.
            pictures.Write(index, *request.format, request.small, path, output::Links::Replace);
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
