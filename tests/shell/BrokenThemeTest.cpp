// Damaged or odd theme folders: each must give a working catalogue, falling back to what the
// sound themes have, with every picture rendered at its size and nothing hanging or crashing.
#include "CatalogueFixture.h"
#include "IconTheme.h"
#include "SearchPath.h"
#include "TestNames.h"
#include "shell/ImageCatalogue.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

namespace shell {
namespace {

using testsupport::SearchPath;

// Broken's folder picture is filled with the first colour and hicolor's with the second, so the
// centre pixel of a rendered folder shows which theme's file was used.
const QColor kBrokenColour(200, 0, 0);
const QColor kHicolorColour(0, 0, 200);

// What the catalogue's "folder" entry shows.
enum class Folder { FromBroken, FromHicolor, Transparent, Absent };

// One run of BrokenTheme: what to put in the theme "Broken", and what the chain and the folder
// entry must then be.
struct BrokenCase
{
    // Printed by PrintTo and turned into the test's name by Identifier.
    const char *name;
    QByteArray index; // Broken/index.theme, unless null
    void (*make)(SearchPath &path); // the rest of the theme "Broken", if anything
    // The exact result of IconTheme("Broken").Chain(), in order.
    QStringList chain;
    Folder folder;
    const char *locked = nullptr; // made unreadable at the end; file modes do not stop root
};

// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const BrokenCase &c, std::ostream *out)
{
    *out << c.name;
}

// A well-formed index with one fixed 32-pixel Places directory. Cases that damage something other
// than the index use it, so only that one damage differs from the "sound" case.
const QByteArray kSoundIndex = "[Icon Theme]\nName=Broken\nDirectories=32x32/places\n"
                               "[32x32/places]\nSize=32\nType=Fixed\nContext=Places\n";
const QString kFolderPng = QStringLiteral("Broken/32x32/places/folder.png");

void WriteFolderPng(SearchPath &path)
{
    path.WritePng(kFolderPng, QSize(32, 32), kBrokenColour);
}

// Broken stays in the chain whenever its index can be opened, even when the index is garbage or
// empty. When index.theme is missing, is not a plain file or is unreadable, only hicolor is left.
const QStringList kBrokenChain { QStringLiteral("Broken"), QStringLiteral("hicolor") };
const QStringList kHicolorChain { QStringLiteral("hicolor") };

class BrokenTheme : public ::testing::TestWithParam<BrokenCase>
{
protected:
    // hicolor is written first in every case, with a blue folder and a user-home picture. Then
    // Broken's index and files are written, and locking comes last, because writing into a file or
    // folder whose permissions are cleared would fail.
    void SetUp() override
    {
        m_path.WriteIndex(QStringLiteral("hicolor"),
            { { QStringLiteral("32x32/places"), 32, QStringLiteral("Fixed"),
                QStringLiteral("Places") } });
        m_path.WritePng(
            QStringLiteral("hicolor/32x32/places/folder.png"), QSize(32, 32), kHicolorColour);
        m_path.WritePng(
            QStringLiteral("hicolor/32x32/places/user-home.png"), QSize(32, 32), QColor(0, 90, 0));
        const BrokenCase &c = GetParam();
        // This check runs before anything is written. GTEST_SKIP in SetUp ends the test before its
        // body, so the unreadable cases do not fail when run as root.
        if (c.locked && geteuid() == 0)
            GTEST_SKIP() << "root reads every file";
        // A null array means no index.theme at all. The "empty index" case passes QByteArray(""),
        // which is empty but not null, so a zero-byte file is written instead.
        if (!c.index.isNull())
            m_path.WriteText(QStringLiteral("Broken/index.theme"), c.index);
        if (c.make)
            c.make(m_path);
        if (c.locked) {
            // Clearing every permission bit makes the file or directory unreadable to its owner. A
            // fatal failure here keeps the test body from running.
            ASSERT_TRUE(QFile::setPermissions(m_path.Absolute(QLatin1String(c.locked)), {}));
        }
    }

    SearchPath m_path;
};

TEST_P(BrokenTheme, FallsBackCleanly)
{
    const BrokenCase &c = GetParam();
    const QStringList paths { m_path.Path() };
    EXPECT_EQ(IconTheme(QStringLiteral("Broken"), paths).Chain(), c.chain);

    // Built from the same paths as the IconTheme above, so the chain checked is the one the
    // catalogue uses.
    const ImageCatalogue catalogue(QStringLiteral("Broken"), paths);
    // Every entry, including one whose file cannot be decoded, must still come back as a square
    // ARGB32 image of the size asked for.
    for (int i = 0; i < catalogue.Count(); ++i) {
        for (int size : { 16, 32 }) {
            const QImage image = catalogue.Render(i, size);
            EXPECT_EQ(image.size(), QSize(size, size)) << i;
            EXPECT_EQ(image.format(), QImage::Format_ARGB32) << i;
        }
    }
    // What only hicolor has is always there.
    EXPECT_GE(testing::IndexOf(catalogue, "user-home"), 0);

    const int folder = testing::IndexOf(catalogue, "folder");
    // An absent entry ends the test here, because there is nothing to render.
    if (c.folder == Folder::Absent) {
        EXPECT_EQ(folder, -1);
        return;
    }
    // A fatal assert here keeps Render from being called with -1.
    ASSERT_GE(folder, 0);
    // Rendered at 32 so the 32x32 file is used at its own size. The centre pixel (16, 16) then
    // carries the file's fill colour.
    const QImage image = catalogue.Render(folder, 32);
    switch (c.folder) {
    case Folder::FromBroken:
        EXPECT_EQ(image.pixel(16, 16), kBrokenColour.rgba());
        break;
    case Folder::FromHicolor:
        EXPECT_EQ(image.pixel(16, 16), kHicolorColour.rgba());
        break;
    // Only Transparent reaches this point, since Absent returned earlier. A file that is found but
    // cannot be decoded is drawn fully transparent; hicolor's picture is not used in its place.
    default:
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
        break;
    }
}

// The explicit lengths in some literals keep the bytes that follow an embedded zero byte.
INSTANTIATE_TEST_SUITE_P(Folders, BrokenTheme,
    ::testing::Values(
        BrokenCase { "sound", kSoundIndex, WriteFolderPng, kBrokenChain, Folder::FromBroken },
        BrokenCase { "garbage index", QByteArray("\x89PNG\0\xff[\n=]=\n[[Icon Theme\n\xc3(", 20),
            WriteFolderPng, kBrokenChain, Folder::FromHicolor },
        BrokenCase {
            "empty index", QByteArray(""), WriteFolderPng, kBrokenChain, Folder::FromHicolor },
        BrokenCase { "no Directories key",
            "[Icon Theme]\nName=Broken\n[32x32/places]\nSize=32\nContext=Places\n", WriteFolderPng,
            kBrokenChain, Folder::FromHicolor },
        BrokenCase { "directories that do not exist",
            "[Icon Theme]\nName=Broken\nDirectories=gone/32,32x32/gone,32x32/places\n"
            "[gone/32]\nSize=32\n[32x32/gone]\nSize=32\n[32x32/places]\nSize=32\nContext=Places\n",
            WriteFolderPng, kBrokenChain, Folder::FromBroken },
        BrokenCase { "circular Inherits", "[Icon Theme]\nName=Broken\nInherits=Loop,Broken\n",
            [](SearchPath &path) {
                // Loop inherits itself and Broken, and Broken inherits Loop. The expected chain
                // lists each theme once, in first-seen order, so a repeat is not followed again.
                // Neither theme has a folder picture, so the folder comes from hicolor.
                path.WriteText(QStringLiteral("Loop/index.theme"),
                    "[Icon Theme]\nName=Loop\nInherits=Loop,Broken,hicolor\n");
            },
            { QStringLiteral("Broken"), QStringLiteral("Loop"), QStringLiteral("hicolor") },
            Folder::FromHicolor },
        BrokenCase { "Inherits a theme that is not installed",
            "[Icon Theme]\nName=Broken\nInherits=Nowhere\n", nullptr, kBrokenChain,
            Folder::FromHicolor },
        BrokenCase { "no index.theme", {}, WriteFolderPng, kHicolorChain, Folder::FromHicolor },
        BrokenCase { "index.theme is a folder", {},
            [](SearchPath &path) {
                // A directory at the index's path counts as no index. Broken leaves the chain, and
                // its existing red folder.png is ignored.
                path.MakeFolder(QStringLiteral("Broken/index.theme"));
                WriteFolderPng(path);
            },
            kHicolorChain, Folder::FromHicolor },
        BrokenCase { "index.theme is a pipe", {},
            [](SearchPath &path) {
                // A pipe with no writer: reading it must neither block nor count as an index.
                path.MakePipe(QStringLiteral("Broken/index.theme"));
                WriteFolderPng(path);
            },
            kHicolorChain, Folder::FromHicolor },
        BrokenCase { "index.theme leads nowhere", {},
            [](SearchPath &path) {
                // A relative link whose target does not exist.
                path.Link(QStringLiteral("Broken/index.theme"), QStringLiteral("missing.theme"));
                WriteFolderPng(path);
            },
            kHicolorChain, Folder::FromHicolor },
        BrokenCase { "index.theme unreadable", kSoundIndex, WriteFolderPng, kHicolorChain,
            Folder::FromHicolor, "Broken/index.theme" },
        BrokenCase { "picture unreadable", kSoundIndex, WriteFolderPng, kBrokenChain,
            Folder::Transparent, "Broken/32x32/places/folder.png" },
        BrokenCase { "directory unreadable", kSoundIndex, WriteFolderPng, kBrokenChain,
            Folder::FromHicolor, "Broken/32x32/places" },
        BrokenCase { "corrupt PNG", kSoundIndex,
            [](SearchPath &path) {
                // The explicit length of 31 keeps the zero bytes in the literal. The file is found
                // but cannot be decoded, so the entry is drawn transparent.
                path.WriteText(kFolderPng,
                    QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0 \0\0\0 garbage", 31));
            },
            kBrokenChain, Folder::Transparent },
        BrokenCase { "empty PNG", kSoundIndex,
            [](SearchPath &path) { path.WriteText(kFolderPng, {}); }, kBrokenChain,
            Folder::Transparent },
        BrokenCase { "corrupt SVG", kSoundIndex,
            [](SearchPath &path) {
                // Only the .svg exists in the directory, so lookup finds it. The text stops inside
                // the rect element and is never closed.
                path.WriteText(QStringLiteral("Broken/32x32/places/folder.svg"),
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><rect "
                    "width=\"32\" height=\"32\" fill=\"#c80000\"");
            },
            kBrokenChain, Folder::Transparent },
        BrokenCase { "SVG that is not XML", kSoundIndex,
            [](SearchPath &path) {
                // The file is found as the folder's picture, but its bytes cannot be parsed as
                // XML.
                path.WriteText(
                    QStringLiteral("Broken/32x32/places/folder.svg"), "\xff\xfe not XML <");
            },
            kBrokenChain, Folder::Transparent },
        BrokenCase { "a folder named like a picture", kSoundIndex,
            [](SearchPath &path) { path.MakeFolder(kFolderPng); }, kBrokenChain,
            Folder::FromHicolor },
        BrokenCase { "a pipe named like a picture", kSoundIndex,
            [](SearchPath &path) { path.MakePipe(kFolderPng); }, kBrokenChain,
            Folder::FromHicolor },
        BrokenCase { "a link to a pipe", kSoundIndex,
            [](SearchPath &path) {
                // Unlike a pipe placed directly at folder.png (FromHicolor), a link leading to a
                // pipe removes the folder entry altogether; the same holds for the self-link case
                // below.
                path.MakePipe(QStringLiteral("Broken/pipe"));
                // An absolute target, so the link resolves the same way wherever it is read from.
                path.Link(kFolderPng, path.Absolute(QStringLiteral("Broken/pipe")));
            },
            kBrokenChain, Folder::Absent },
        BrokenCase { "a link to itself", kSoundIndex,
            [](SearchPath &path) { path.Link(kFolderPng, QStringLiteral("folder.png")); },
            kBrokenChain, Folder::Absent },
        BrokenCase { "directories outside the theme",
            "[Icon Theme]\nName=Broken\nDirectories=32x32/../../Elsewhere,/tmp\n"
            "[32x32/../../Elsewhere]\nSize=32\nContext=Places\n[/tmp]\nSize=32\nContext=Places\n",
            [](SearchPath &path) {
                // Creates the first component of "32x32/../..", so that path can be resolved on
                // disk. Its ".." steps lead out of Broken to the search path root.
                path.MakeFolder(QStringLiteral("Broken/32x32"));
                // A red folder reachable only through the escaping directory. The case passes only
                // if the folder still comes from hicolor.
                path.WritePng(QStringLiteral("Elsewhere/folder.png"), QSize(32, 32), kBrokenColour);
            },
            kBrokenChain, Folder::FromHicolor },
        BrokenCase { "an untidy index",
            "# written by hand\r\n[Icon Theme]\r\n  Name = Broken \r\nInherits=nothing\r\n"
            "Inherits = , hicolor ,\r\n\tDirectories = ,16x16/places,, 32x32/places "
            ",16x16/places\r\n"
            "\r\n[32x32/places]\r\n  Size\t=  +32\r\nType = Fixed \r\n# Size=16\r\n"
            "Context = Places\r\n[16x16/places]\r\nSize=16\r\nContext=Places",
            [](SearchPath &path) {
                // The index uses CRLF, padding around keys and values, empty list items, a
                // repeated Inherits key and a commented-out size. The 32-pixel render must still
                // pick Broken's red 32x32 file.
                WriteFolderPng(path);
                // Green, so the centre-pixel check fails if the 16x16 directory is chosen for a
                // 32-pixel render.
                path.WritePng(QStringLiteral("Broken/16x16/places/folder.png"), QSize(16, 16),
                    QColor(0, 200, 0));
            },
            kBrokenChain, Folder::FromBroken },
        BrokenCase { "sizes out of range",
            "[Icon Theme]\nName=Broken\nDirectories=huge,scaled,odd,32x32/places\n"
            "[huge]\nSize=2147483647\nThreshold=2147483647\n"
            "[scaled]\nSize=30000\nScale=2147483647\nType=Fixed\n"
            "[odd]\nSize=32\nType=Scalable\nMinSize=-2147483648\nMaxSize=x\n"
            "[32x32/places]\nSize=-32\nContext=Places\n",
            [](SearchPath &path) {
                // 32x32/places gets no picture here, so the folder must come from huge, scaled or
                // odd. All three hold the same red 32x32 file, so any of them passes.
                for (const char *dir : { "huge", "scaled", "odd" })
                    path.WritePng(QStringLiteral("Broken/%1/folder.png").arg(QLatin1String(dir)),
                        QSize(32, 32), kBrokenColour);
            },
            kBrokenChain, Folder::FromBroken }),
    [](const auto &test) { return testsupport::Identifier(test.param.name); });

// A theme exists only if its folder holds a plain index.theme. A folder with only directories, a
// directory or a writerless pipe at the index's path, or no folder at all each give false.
TEST(BrokenThemeFolder, ExistsOnlyWithAnIndexFile)
{
    SearchPath path;
    path.MakeFolder(QStringLiteral("NoIndex/32x32/places"));
    path.MakeFolder(QStringLiteral("FolderIndex/index.theme"));
    path.MakePipe(QStringLiteral("PipeIndex/index.theme"));
    for (const char *name : { "NoIndex", "FolderIndex", "PipeIndex", "Absent" })
        EXPECT_FALSE(IconTheme::Exists(QLatin1String(name), { path.Path() })) << name;
}

} // namespace
} // namespace shell
