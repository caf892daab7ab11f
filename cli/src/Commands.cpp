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

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

namespace cli {

namespace {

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
    void Write(int index, const formats::Format &format, const formats::Options &options,
        const std::filesystem::path &path) const
    {
        if (!formats::Save(format, formats::Pictures { m_catalogue, m_lists.large, m_lists.small },
                index, options, path))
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

// A picture's line of `list`: its index, type name, icon name and file, separated by tabs.
QByteArray ListLine(int index, const shell::ImageCatalogue::Entry &entry)
{
    return QString::number(index).toUtf8() + '\t' + entry.typeName.toUtf8() + '\t'
        + entry.iconName.toUtf8() + '\t' + entry.key.toUtf8() + '\n';
}

QJsonObject ListObject(int index, const shell::ImageCatalogue::Entry &entry)
{
    return QJsonObject { { QStringLiteral("index"), index },
        { QStringLiteral("typeName"), entry.typeName },
        { QStringLiteral("iconName"), entry.iconName }, { QStringLiteral("file"), entry.key } };
}

void PrintJson(const QJsonArray &entries)
{
    Print(QJsonDocument(entries).toJson(QJsonDocument::Indented));
}

} // namespace

void List(const Request &request)
{
    const Pictures pictures(request.theme);
    if (request.json) {
        QJsonArray entries;
        for (int i = 0; i < pictures.Count(); ++i)
            entries.append(ListObject(i, pictures.At(i)));
        PrintJson(entries);
        return;
    }
    QByteArray lines;
    for (int i = 0; i < pictures.Count(); ++i)
        lines += ListLine(i, pictures.At(i));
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
        if (std::filesystem::symlink_status(path, error).type()
            == std::filesystem::file_type::not_found) {
            Err("There is no file or folder " + path.native() + ".");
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
            QJsonObject entry = ListObject(index, pictures.At(index));
            entry.insert(QStringLiteral("path"), QFile::decodeName(path.c_str()));
            entries.append(entry);
        } else {
            lines += ListLine(index, pictures.At(index));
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
    // The files' names are made up here: a link found at one is replaced, not followed.
    formats::Options options = request.options;
    options.madeUpName = true;
    const Interruption interruption;
    Progress progress(total);
    for (int index = from; index <= to; ++index) {
        if (Interruption::Requested())
            Interruption::Obey();
        const std::filesystem::path path = request.path
            / (QString::number(index).rightJustified(width, u'0').toStdString()
                + std::string(request.format->extension));
        try {
            pictures.Write(index, *request.format, options, path);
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
