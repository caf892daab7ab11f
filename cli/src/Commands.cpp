#include "Commands.h"

#include "DesktopTheme.h"
#include "Interruption.h"
#include "Progress.h"

#include "output/FileOutput.h"
#include "output/SafeFile.h"
#include "shell/FilePicture.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

// The catalogue and its two image lists, as the window attaches them.
class Pictures
{
public:
    explicit Pictures(const QString &theme)
    {
        const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
        std::shared_ptr<shell::ImageCatalogue> catalogue;
        if (!theme.isEmpty()) {
            // A theme is a name, never a path.
            if (theme.contains(u'/') || !shell::ImageCatalogue::IsThemeInstalled(theme, paths))
                throw Failure(QStringLiteral("The icon theme \"%1\" is not installed.").arg(theme));
            catalogue = std::make_shared<shell::ImageCatalogue>(theme, paths, kLargeSize);
        } else {
            // The window hears the desktop's theme from its platform; the catalogue asks Qt.
            if (const QString desktop = DesktopIconThemeName(); !desktop.isEmpty())
                QIcon::setThemeName(desktop);
            catalogue = shell::ImageCatalogue::ForDesktop(paths, kLargeSize);
        }
        // A picture file that cannot be read stays blank; the command says which, once.
        catalogue->SetUnreadableListener([reported = std::make_shared<QSet<QString>>()](
                                             const QString &file, const QString &reason) {
            if (!reported->contains(file)) {
                reported->insert(file);
                Err("cannot read " + QFile::encodeName(file).toStdString() + ": "
                    + reason.toStdString());
            }
        });
        m_catalogue = std::move(catalogue);
        // Only what hicolor has is no picture of the theme's own.
        if (!theme.isEmpty() && (Count() == 0 || !m_catalogue->HasOwnPictures()))
            throw Failure(QStringLiteral("The icon theme \"%1\" holds no pictures.").arg(theme));
        m_lists = shell::CreateImages(
            &m_owner, m_catalogue, kLargeSize, shell::ImageCatalogue::kSmallSize);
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
    QString File(int index) const { return m_catalogue->File(index); }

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

    // Picture `index` in `format`, as the window's save buttons write it. A write that a
    // signal gave up ends the process as the signal would have, without a message.
    void Write(int index, const formats::Format &format, const formats::Options &options,
        const output::Destination &destination) const
    {
        bool written = false;
        try {
            written = formats::Save(format,
                formats::Pictures { m_catalogue, m_lists.large, m_lists.small }, index, options,
                destination);
        } catch (...) {
            if (Interruption::Requested())
                Interruption::Obey();
            throw;
        }
        if (!written)
            throw Reported();
    }

    const shell::ImageCatalogue &Catalogue() const { return *m_catalogue; }

private:
    // The large size of a desktop style; the window asks its style, which gives this.
    static constexpr int kLargeSize = shell::ImageCatalogue::kDefaultLargeSize;

    QObject m_owner; // owns the image lists
    std::shared_ptr<const shell::ImageCatalogue> m_catalogue;
    shell::SystemImageLists m_lists;
};

// Marks and controls of writing direction, which turn the text after them around on a
// terminal.
bool IsDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

// `text` for one column of a line of `list`: a tab, a line break and a backslash as \t, \n
// and \\, every other control character (C0, DEL, C1) as \xHH, a direction control as \uHHHH,
// the rest as UTF-8.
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
        else if (IsDirectionControl(c))
            escaped += "\\u" + QByteArray::number(static_cast<uint>(c), 16).rightJustified(4, '0');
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

// A picture's line of `list`: its index, type name, icon name and file, separated by tabs,
// each column escaped.
QByteArray ListLine(const Pictures &pictures, int index)
{
    const shell::ImageCatalogue::Entry &entry = pictures.At(index);
    return QString::number(index).toUtf8() + '\t' + Escaped(entry.typeName) + '\t'
        + Escaped(entry.iconName) + '\t' + Escaped(pictures.File(index)) + '\n';
}

QJsonObject ListObject(const Pictures &pictures, int index)
{
    const shell::ImageCatalogue::Entry &entry = pictures.At(index);
    return QJsonObject { { QStringLiteral("index"), index },
        { QStringLiteral("typeName"), entry.typeName },
        { QStringLiteral("iconName"), entry.iconName },
        { QStringLiteral("file"), pictures.File(index) } };
}

void PrintJson(const QJsonArray &entries)
{
    Print(QJsonDocument(entries).toJson(QJsonDocument::Indented));
}

} // namespace

void Print(const QByteArray &text)
{
    if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout)
        != static_cast<std::size_t>(text.size()))
        throw Failure(QStringLiteral("Cannot write to standard output"));
}

void List(const Request &request)
{
    const Pictures pictures(request.theme);
    pictures.NoteIfEmpty();
    if (request.json) {
        QJsonArray entries;
        for (int i = 0; i < pictures.Count(); ++i)
            entries.append(ListObject(pictures, i));
        PrintJson(entries);
        return;
    }
    QByteArray lines;
    for (int i = 0; i < pictures.Count(); ++i)
        lines += ListLine(pictures, i);
    Print(lines);
}

void Which(const Request &request)
{
    const Pictures pictures(request.theme);
    bool failed = false;
    QByteArray lines;
    QJsonArray entries;
    for (const std::filesystem::path &path : request.paths) {
        // A link that leads nowhere is there, and shows the generic file.
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
        if (type == std::filesystem::file_type::not_found) {
            Err("There is no file or folder " + path.native() + ".");
            failed = true;
            continue;
        }
        // One that cannot be looked at (a folder on the way we may not search) is no answer.
        if (error) {
            Err("Cannot look at " + path.native() + ": " + error.message() + ".");
            failed = true;
            continue;
        }
        const int index
            = shell::PictureIndexFor(pictures.Catalogue(), QFile::decodeName(path.c_str()));
        if (index < 0) {
            Err("No picture of the catalogue stands for " + path.native() + ".");
            failed = true;
            continue;
        }
        if (request.json) {
            QJsonObject entry = ListObject(pictures, index);
            entry.insert(QStringLiteral("path"), QFile::decodeName(path.c_str()));
            entries.append(entry);
        } else {
            lines += ListLine(pictures, index);
        }
    }
    if (request.json)
        PrintJson(entries);
    else
        Print(lines);
    if (failed)
        throw Reported();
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
    pictures.Write(request.index, *request.format, request.options, request.path);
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
    // Opened once: every file is made in this folder, whatever takes its name meanwhile.
    const output::OpenFolder folder(request.path);

    // Names sort as numbers: every index as wide as the largest.
    const int width = static_cast<int>(QString::number(qMax(count - 1, 0)).size());
    const int total = qMax(to - from + 1, 0);
    const Interruption interruption;
    Progress progress(total);
    for (int index = from; index <= to; ++index) {
        if (Interruption::Requested())
            Interruption::Obey();
        // The names are the export's own: whatever is found at one is replaced, never written
        // through.
        const output::Destination destination(folder,
            QString::number(index).rightJustified(width, u'0').toStdString()
                + std::string(request.format->extension));
        const std::filesystem::path &path = destination.Path();
        try {
            pictures.Write(index, *request.format, request.options, destination);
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
