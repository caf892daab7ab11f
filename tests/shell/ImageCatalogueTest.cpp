/*
 * Tests ImageCatalogue: which pictures a theme's catalogue lists, in what order and under which
 * type names; how Render draws an entry at a size; how the desktop's theme is chosen with
 * fallbacks; and which search paths are used by default. Most tests read the shared catalogue and
 * fixture from CatalogueFixture. Others write small themes into a SearchPath of their own. The
 * last group runs against installed Adwaita and breeze themes and skips where those are absent.
 * Tests that change QIcon's theme name or environment variables restore them through guards when
 * they leave.
 */
#include "shell/ImageCatalogue.h"
#include "CatalogueFixture.h"
#include "FixtureTheme.h"
#include "IconTheme.h"
#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell {
namespace {

using testing::CatalogueFixture;
using testing::FixtureColours;
using testing::IndexOf;
using testing::SharedCatalogue;
using testing::SharedFixture;
using testsupport::SearchPath;

// Icon names in catalogue order, so that order can be compared whole.
QStringList Names(const ImageCatalogue &catalogue)
{
    QStringList names;
    for (int i = 0; i < catalogue.Count(); ++i)
        names.append(catalogue.At(i).iconName);
    return names;
}

QString Comment(const char *mimeType)
{
    // The MIME database's own description of a type. Expected type names follow whatever database
    // is installed, not fixed text.
    return QMimeDatabase().mimeTypeForName(QLatin1String(mimeType)).comment();
}

// The first MIME type, in name order, that a file manager would show with `iconName` when the
// theme has exactly `themeNames`.
QString FirstTypeShownWith(const QString &iconName, const QStringList &themeNames)
{
    // Sorted by name so that "first" is the same on every run. A type shows its own icon name when
    // the theme has it, otherwise its generic one. For example, image/png shows image-png when
    // that name is in themeNames.
    QList<QMimeType> types = QMimeDatabase().allMimeTypes();
    std::sort(types.begin(), types.end(),
        [](const QMimeType &a, const QMimeType &b) { return a.name() < b.name(); });
    for (const QMimeType &type : types) {
        const QString shown
            = themeNames.contains(type.iconName()) ? type.iconName() : type.genericIconName();
        if (shown == iconName)
            return type.name();
    }
    return {};
}

TEST(ImageCatalogue, ListsPlacesThenFileTypesThenTheRestOnce)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    const QStringList names = Names(catalogue);
    // 11 entries: 7 fixed places and devices, 3 file-type pictures and 1 leftover from the
    // MimeTypes context.
    ASSERT_EQ(catalogue.Count(), 11) << names.join(QLatin1Char(' ')).toStdString();

    // Places and devices in their fixed order; user-home is the folder picture again.
    EXPECT_EQ(names.mid(0, 7),
        (QStringList { QStringLiteral("text-x-generic"), QStringLiteral("folder"),
            QStringLiteral("media-floppy"), QStringLiteral("drive-harddisk"),
            QStringLiteral("computer"), QStringLiteral("network-server"),
            QStringLiteral("printer") }));
    // File types ordered by the first MIME type that shows them; inode-directory is the
    // folder picture through a link into another directory.
    QStringList fileTypes = names.mid(7, 3);
    // The MimeTypes icon names assumed here for the fixture theme, used to work out which type
    // shows each picture.
    const QStringList themeNames = { QStringLiteral("image-png"), QStringLiteral("image-x-generic"),
        QStringLiteral("audio-x-generic"), QStringLiteral("text-x-generic"),
        QStringLiteral("inode-directory") };
    // Sorting a copy by the first MIME type that shows each picture leaves it equal to the
    // original only if the catalogue already used that order.
    QStringList byType = fileTypes;
    std::sort(byType.begin(), byType.end(), [&](const QString &a, const QString &b) {
        return FirstTypeShownWith(a, themeNames) < FirstTypeShownWith(b, themeNames);
    });
    EXPECT_EQ(fileTypes, byType);
    // Sorted by name, the three must be exactly these pictures, whatever their order.
    std::sort(fileTypes.begin(), fileTypes.end());
    EXPECT_EQ(fileTypes,
        (QStringList { QStringLiteral("audio-x-generic"), QStringLiteral("image-png"),
            QStringLiteral("image-x-generic") }));
    // The rest of the MimeTypes context; no symbolic variant, nothing of the apps.
    EXPECT_EQ(names.at(10), QStringLiteral("x-fixture-orphan"));
}

TEST(ImageCatalogue, TypeNamesSayWhatThePictureShows)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    const auto typeName
        = [&](const char *iconName) { return catalogue.At(IndexOf(catalogue, iconName)).typeName; };
    // The fixed places and drives with a type of their own.
    EXPECT_EQ(typeName("text-x-generic"), Comment("text/plain"));
    EXPECT_EQ(typeName("folder"), Comment("inode/directory"));
    EXPECT_EQ(typeName("drive-harddisk"), Comment("inode/blockdevice"));
    // A type's own picture.
    EXPECT_EQ(typeName("image-png"), Comment("image/png"));
    // Generic pictures of many types: the class, never one of its members.
    EXPECT_EQ(typeName("image-x-generic"), QStringLiteral("image"));
    EXPECT_EQ(typeName("audio-x-generic"), QStringLiteral("audio"));
    // Nothing names these.
    EXPECT_TRUE(typeName("printer").isEmpty());
    EXPECT_TRUE(typeName("x-fixture-orphan").isEmpty());
    // At out of range, on either side, gives an empty entry rather than failing.
    EXPECT_TRUE(catalogue.At(-1).typeName.isEmpty());
    EXPECT_TRUE(catalogue.At(catalogue.Count()).iconName.isEmpty());
}

// A picture reached through a link is named after the file it leads to: the type whose icon
// that file is, or the class of a generic picture; not after the type whose link brought it.
TEST(ImageCatalogue, LinkedPicturesAreNamedByTheirFile)
{
    SearchPath path;
    path.WriteIndex(
        QStringLiteral("Linked"), testsupport::FixedDirs({ 32 }, { QStringLiteral("mimetypes") }));
    path.WritePng(QStringLiteral("Linked/32x32/mimetypes/x-office-document.png"), QSize(32, 32),
        QColor(1, 2, 3));
    // Two MIME-type names that are only links to other files in the same folder.
    path.Link(QStringLiteral("Linked/32x32/mimetypes/application-andrew-inset.png"),
        QStringLiteral("x-office-document.png"));
    path.WritePng(
        QStringLiteral("Linked/32x32/mimetypes/text-html.png"), QSize(32, 32), QColor(4, 5, 6));
    path.Link(QStringLiteral("Linked/32x32/mimetypes/application-atom+xml.png"),
        QStringLiteral("text-html.png"));
    const ImageCatalogue catalogue(QStringLiteral("Linked"), { path.Path() });
    // Two entries: each linked-to file is one picture, kept under the name that first brought it.
    ASSERT_EQ(catalogue.Count(), 2) << Names(catalogue).join(QLatin1Char(' ')).toStdString();
    // Brought by application/andrew-inset, first in name order; the file is the document.
    EXPECT_EQ(catalogue.At(0).iconName, QStringLiteral("application-andrew-inset"));
    EXPECT_EQ(catalogue.At(0).typeName, QStringLiteral("document"));
    // Brought by application/atom+xml; the file is the HTML type's own picture.
    EXPECT_EQ(catalogue.At(1).iconName, QStringLiteral("application-atom+xml"));
    EXPECT_EQ(catalogue.At(1).typeName, Comment("text/html"));
}

TEST(ImageCatalogue, FilesOfTheSameBytesAreOnePicture)
{
    SearchPath path;
    path.WriteIndex(
        QStringLiteral("Same"), testsupport::FixedDirs({ 32 }, { QStringLiteral("mimetypes") }));
    // Not pictures at all: the catalogue compares files, it does not decode them.
    const QString dir = QStringLiteral("Same/32x32/mimetypes/");
    path.WriteText(dir + QLatin1String("gd-a.png"), "abcd");
    // Expected result: gd-a and gd-c are one picture, gd-b and gd-e another, gd-d is alone, and
    // gd-f and gd-g are a third. That gives 4 entries, each under the first name in order.
    path.WriteText(dir + QLatin1String("gd-b.png"), "abce"); // the same size, other bytes
    path.WriteText(dir + QLatin1String("gd-c.png"), "abcd"); // gd-a again
    path.WriteText(dir + QLatin1String("gd-d.png"), "abcde");
    path.WriteText(dir + QLatin1String("gd-e.png"), "abce"); // gd-b again
    path.WriteText(dir + QLatin1String("gd-f.png"), ""); // empty files are one picture too
    path.WriteText(dir + QLatin1String("gd-g.png"), "");
    const ImageCatalogue catalogue(QStringLiteral("Same"), { path.Path() });
    EXPECT_EQ(Names(catalogue),
        (QStringList { QStringLiteral("gd-a"), QStringLiteral("gd-b"), QStringLiteral("gd-d"),
            QStringLiteral("gd-f") }));
}

TEST(ImageCatalogue, EveryEntryIsADistinctFile)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    QSet<QString> files;
    for (int i = 0; i < catalogue.Count(); ++i) {
        EXPECT_FALSE(catalogue.File(i).isEmpty());
        files.insert(catalogue.File(i));
    }
    // A set the size of Count means no file appears twice.
    EXPECT_EQ(files.size(), catalogue.Count());
    testing::ExpectFilesWhereNamesLead(catalogue, SharedFixture().SearchPaths());
}

TEST(ImageCatalogue, PicturesAreOneAtTheLargeSize)
{
    // At 16 the folder has a file of its own, and user-home (only at 32) is another picture.
    const auto catalogue = SharedFixture().Build(16);
    // One more entry than the 32-pixel build of the same fixture.
    EXPECT_EQ(catalogue->Count(), SharedCatalogue()->Count() + 1);
    EXPECT_GE(IndexOf(*catalogue, "user-home"), 0);
}

TEST(ImageCatalogue, SameOrderOnEveryBuild)
{
    const auto first = SharedFixture().Build();
    const auto second = SharedFixture().Build();
    ASSERT_EQ(first->Count(), second->Count());
    // Builds that are made separately give the same names, type names and files at each index.
    for (int i = 0; i < first->Count(); ++i) {
        EXPECT_EQ(first->At(i).iconName, second->At(i).iconName);
        EXPECT_EQ(first->At(i).typeName, second->At(i).typeName);
        EXPECT_EQ(first->File(i), second->File(i));
    }
}

TEST(ImageCatalogue, UnknownThemeGivesWhatHicolorHas)
{
    const ImageCatalogue catalogue(QStringLiteral("NoSuchTheme"), SharedFixture().SearchPaths());
    // Only hicolor's "computer" is found. ThemeName still reports the name that was asked for.
    EXPECT_EQ(Names(catalogue), QStringList { QStringLiteral("computer") });
    EXPECT_EQ(catalogue.ThemeName(), QStringLiteral("NoSuchTheme"));
}

TEST(ImageCatalogue, NothingInstalledGivesAnEmptyCatalogue)
{
    const SearchPath empty;
    const ImageCatalogue catalogue(QStringLiteral("hicolor"), { empty.Path() });
    EXPECT_EQ(catalogue.Count(), 0);
    // With no entries, Render of index 0 is out of range and gives a null image.
    EXPECT_TRUE(catalogue.Render(0, 32).isNull());
}

// --- rendering ---------------------------------------------------------------------------

QRgb At(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

TEST(ImageCatalogueRender, ExactSizeKeepsUnpremultipliedPixels)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    // Both corners of an exact-size render keep the file's colour as stored, with no premultiplied
    // alpha and a device pixel ratio of 1.
    const QImage image = catalogue.Render(IndexOf(catalogue, "text-x-generic"), 32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.devicePixelRatio(), 1.0);
    EXPECT_EQ(At(image, 0, 0), FixtureColours::document.rgba());
    EXPECT_EQ(At(image, 31, 31), FixtureColours::document.rgba());
}

TEST(ImageCatalogueRender, EachSizeUsesItsOwnFile)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    const int folder = IndexOf(catalogue, "folder");
    // The two colours differ, so each size must have been drawn from its own file.
    EXPECT_EQ(At(catalogue.Render(folder, 32), 7, 7), FixtureColours::folder32.rgba());
    const QImage small = catalogue.Render(folder, 16);
    ASSERT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(At(small, 7, 7), FixtureColours::folder16.rgba());
}

TEST(ImageCatalogueRender, OtherSizesAreScaledToFill)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    // Only a 48-pixel file exists: scaled down to 32 and 16.
    for (int size : { 32, 16, 20 }) {
        const QImage image = catalogue.Render(IndexOf(catalogue, "image-x-generic"), size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(At(image, 0, 0), FixtureColours::image48.rgba()) << size;
        EXPECT_EQ(At(image, size - 1, size - 1), FixtureColours::image48.rgba()) << size;
    }
    // Only a 32-pixel file: scaled up to 48.
    const QImage floppy = catalogue.Render(IndexOf(catalogue, "media-floppy"), 48);
    ASSERT_EQ(floppy.size(), QSize(48, 48));
    EXPECT_EQ(At(floppy, 47, 47), FixtureColours::floppy.rgba());
}

TEST(ImageCatalogueRender, VectorPicturesAreDrawnAtTheSize)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    for (int size : { 16, 32 }) {
        const QImage image = catalogue.Render(IndexOf(catalogue, "audio-x-generic"), size);
        ASSERT_EQ(image.size(), QSize(size, size));
        // The centre pixel must come out in the svg's solid colour at both sizes.
        EXPECT_EQ(At(image, size / 2, size / 2), qRgb(255, 0, 255)) << size;
    }
}

TEST(ImageCatalogueRender, WidePicturesAreCentredOnTransparency)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    // The printer picture is twice as wide as it is tall. At 32 it scales to 32x16 and sits
    // centred, with (32 - 16) / 2 = 8 transparent rows above it. That leaves rows 8..23 coloured
    // and rows 7 and 24 clear.
    const QImage image = catalogue.Render(IndexOf(catalogue, "printer"), 32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(At(image, 16, 7)), 0);
    EXPECT_EQ(At(image, 16, 8), FixtureColours::printer.rgba());
    EXPECT_EQ(At(image, 16, 23), FixtureColours::printer.rgba());
    EXPECT_EQ(qAlpha(At(image, 16, 24)), 0);
}

TEST(ImageCatalogueRender, EachSizeIsDecodedOnce)
{
    SearchPath path;
    path.WriteIndex(
        QStringLiteral("Once"), testsupport::FixedDirs({ 32 }, { QStringLiteral("places") }));
    const QString file = QStringLiteral("Once/32x32/places/folder.png");
    path.WritePng(file, QSize(32, 32), Qt::red);
    const ImageCatalogue catalogue(QStringLiteral("Once"), { path.Path() });
    ASSERT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(At(catalogue.Render(0, 32), 5, 5), QColor(Qt::red).rgba());
    // A file changed behind its back shows that the catalogue does not read it again for a size
    // it has drawn; a new size is read from the file.
    path.WritePng(file, QSize(32, 32), Qt::blue);
    EXPECT_EQ(At(catalogue.Render(0, 32), 5, 5), QColor(Qt::red).rgba());
    EXPECT_EQ(At(catalogue.Render(0, 16), 5, 5), QColor(Qt::blue).rgba());
}

TEST(ImageCatalogueRender, OutsideTheCatalogueIsNull)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    EXPECT_TRUE(catalogue.Render(-1, 32).isNull());
    EXPECT_TRUE(catalogue.Render(catalogue.Count(), 32).isNull());
    // A size of 0 also gives a null image.
    EXPECT_TRUE(catalogue.Render(0, 0).isNull());
}

// Saves QIcon's theme name and puts it back when destroyed, so a case that sets the desktop's
// theme leaves nothing behind for later tests.
class ThemeNameGuard
{
public:
    ThemeNameGuard() : m_name(QIcon::themeName()) { }
    ~ThemeNameGuard() { QIcon::setThemeName(m_name); }

private:
    QString m_name;
};

// One theme-choice case: the desktop's theme name, the themes written in each state, and the name
// ForDesktop must return.
struct ThemeChoiceCase
{
    const char *desktop; // what the desktop reports
    QStringList installed; // themes with an index in the search path and a picture
    const char *expected;
    QStringList unindexed = {}; // theme folders without an index
    QStringList broken = {}; // a picture but an index that is none
    QStringList empty = {}; // a sound index but no picture
};

class EffectiveTheme : public ::testing::TestWithParam<ThemeChoiceCase>
{
};

TEST_P(EffectiveTheme, PrefersTheDesktopsThenTheFirstFallback)
{
    const ThemeChoiceCase &c = GetParam();
    const ThemeNameGuard guard;
    SearchPath path;
    const std::vector<testsupport::ThemeDir> dirs { { QStringLiteral("32x32/places"), 32,
        QStringLiteral("Fixed"), QStringLiteral("Places") } };
    // Every kind of theme folder gets the same 32-pixel folder picture, so whether it counts as a
    // theme turns on its index alone.
    const auto picture = [&](const QString &theme) {
        path.WritePng(theme + QLatin1String("/32x32/places/folder.png"), QSize(32, 32), Qt::red);
    };
    for (const QString &theme : c.installed) {
        path.WriteIndex(theme, dirs);
        picture(theme);
    }
    for (const QString &theme : c.unindexed)
        picture(theme);
    for (const QString &theme : c.broken) {
        // Bytes that are no index, under the index's file name.
        path.WriteText(theme + QLatin1String("/index.theme"), "\x89PNG\r\n\x1a\n[[=]\n\xff");
        picture(theme);
    }
    for (const QString &theme : c.empty)
        path.WriteIndex(theme, dirs);
    // What ForDesktop reads as the desktop's choice.
    QIcon::setThemeName(QLatin1String(c.desktop));
    EXPECT_EQ(ImageCatalogue::ForDesktop({ path.Path() })->ThemeName(), QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Choices, EffectiveTheme,
    ::testing::Values(
        ThemeChoiceCase { "Desk", { QStringLiteral("Desk"), QStringLiteral("Adwaita") }, "Desk" },
        ThemeChoiceCase { "", { QStringLiteral("Papirus"), QStringLiteral("breeze") }, "breeze" },
        ThemeChoiceCase { "hicolor",
            { QStringLiteral("hicolor"), QStringLiteral("Adwaita"), QStringLiteral("breeze") },
            "Adwaita" },
        ThemeChoiceCase { "Missing", { QStringLiteral("Papirus") }, "Papirus" },
        ThemeChoiceCase { "Missing",
            { QStringLiteral("Papirus"), QStringLiteral("breeze"), QStringLiteral("Adwaita") },
            "Adwaita" },
        ThemeChoiceCase {
            "Missing", { QStringLiteral("Papirus"), QStringLiteral("breeze") }, "breeze" },
        // A folder of the desktop's theme name without an index is no theme.
        ThemeChoiceCase { "Bare", { QStringLiteral("breeze") }, "breeze",
            { QStringLiteral("Bare"), QStringLiteral("Adwaita") } },
        // Nor is one whose index is garbage, or which gives no picture.
        ThemeChoiceCase { "Garbage", { QStringLiteral("Adwaita") }, "Adwaita", {},
            { QStringLiteral("Garbage") } },
        ThemeChoiceCase { "Empty", { QStringLiteral("breeze"), QStringLiteral("hicolor") },
            "breeze", {}, {}, { QStringLiteral("Empty") } },
        // A broken Adwaita on the desktop is passed over as a fallback too.
        ThemeChoiceCase { "Adwaita", { QStringLiteral("Papirus") }, "Papirus", {}, {},
            { QStringLiteral("Adwaita") } },
        ThemeChoiceCase { "", {}, "hicolor" }),
    [](const auto &test) {
        // An empty desktop name has no characters to build a test name from, so it is called
        // NoDesktop.
        const std::string desktop = *test.param.desktop ? test.param.desktop : "NoDesktop";
        return testsupport::Identifier(desktop + "_gives_" + test.param.expected);
    });

TEST(ThemeInstalled, NeedsTheIndexInASearchPath)
{
    SearchPath path;
    path.WriteIndex(
        QStringLiteral("Indexed"), testsupport::FixedDirs({ 32 }, { QStringLiteral("places") }));
    path.WritePng(QStringLiteral("Bare/32x32/places/folder.png"), QSize(32, 32), Qt::red);
    const QStringList paths { path.Path() };
    // A theme counts as installed only with an index in one of the given paths. A bare folder, an
    // absent name or an empty path list all fail.
    EXPECT_TRUE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Indexed"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Bare"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Absent"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Indexed"), {}));
}

// Remembers whether the variable was set, and its value. On leaving it puts that value back, or
// unsets the variable if it was unset before.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(const char *name) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_value = qgetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (m_value)
            qputenv(m_name, *m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_value;
};

TEST(ImageCatalogueSearchPaths, FollowTheXdgVariables)
{
    const EnvironmentGuard home("XDG_DATA_HOME");
    const EnvironmentGuard dirs("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", "/data/home");
    qputenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share/:/opt/share");
    // ~/.icons first, then XDG_DATA_HOME/icons, then each XDG_DATA_DIRS entry with /icons added.
    // The relative entry is dropped, the trailing slash is trimmed and the repeated /opt/share
    // appears once. /usr/share/pixmaps comes last.
    EXPECT_EQ(ImageCatalogue::DefaultSearchPaths(),
        (QStringList { QDir::homePath() + QStringLiteral("/.icons"),
            QStringLiteral("/data/home/icons"), QStringLiteral("/opt/share/icons"),
            QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/share/pixmaps") }));
}

TEST(ImageCatalogueSearchPaths, ThemesInTheHomeIconsFolderComeFirst)
{
    const EnvironmentGuard homeVariable("HOME");
    const EnvironmentGuard dataHome("XDG_DATA_HOME");
    const EnvironmentGuard dataDirs("XDG_DATA_DIRS");
    SearchPath home;
    home.WriteIndex(QStringLiteral(".icons/GdHome"),
        testsupport::FixedDirs({ 32 }, { QStringLiteral("places") }));
    home.WritePng(QStringLiteral(".icons/GdHome/32x32/places/folder.png"), QSize(32, 32), Qt::red);
    home.WriteIndex(QStringLiteral("data/icons/GdHome"),
        testsupport::FixedDirs({ 32 }, { QStringLiteral("places") }));
    home.WritePng(
        QStringLiteral("data/icons/GdHome/32x32/places/folder.png"), QSize(32, 32), Qt::blue);
    // The same theme sits under both ~/.icons (red) and the data home (blue). HOME is pointed at
    // the fixture so that ~/.icons lands inside it.
    qputenv("HOME", QFile::encodeName(home.Path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.Absolute(QStringLiteral("data"))));
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    const ImageCatalogue catalogue(QStringLiteral("GdHome"), ImageCatalogue::DefaultSearchPaths());
    ASSERT_EQ(catalogue.Count(), 1);
    // The ~/.icons copy is chosen, as DefaultSearchPaths lists it first.
    EXPECT_EQ(
        catalogue.File(0), home.Absolute(QStringLiteral(".icons/GdHome/32x32/places/folder.png")));
}

TEST(ImageCatalogueSearchPaths, DefaultWhenUnset)
{
    const EnvironmentGuard home("XDG_DATA_HOME");
    const EnvironmentGuard dirs("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    // With both variables unset, ~/.local/share and /usr/local/share then /usr/share stand in for
    // them.
    EXPECT_EQ(ImageCatalogue::DefaultSearchPaths(),
        (QStringList { QDir::homePath() + QStringLiteral("/.icons"),
            QDir::homePath() + QStringLiteral("/.local/share/icons"),
            QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons"),
            QStringLiteral("/usr/share/pixmaps") }));
}

// --- the installed themes ------------------------------------------------------------------

int TypedEntries(const ImageCatalogue &catalogue)
{
    // The number of entries with a non-empty type name, used as a floor on how many file types a
    // catalogue names.
    int typed = 0;
    for (int i = 0; i < catalogue.Count(); ++i)
        typed += catalogue.At(i).typeName.isEmpty() ? 0 : 1;
    return typed;
}

// Counts the pixels that are not fully transparent.
int VisiblePixels(const QImage &image)
{
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            visible += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return visible;
}

// The themes the program falls back to, where installed. Breeze has thousands of files,
// most of them links, and pictures in SVG only.
class InstalledTheme : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // Each test in this group is skipped where the theme has no index in the default search
        // paths.
        if (!IconTheme::Exists(Theme(), m_paths))
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    QString Theme() const { return QLatin1String(GetParam()); }
    std::unique_ptr<ImageCatalogue> Build() const
    {
        return std::make_unique<ImageCatalogue>(Theme(), m_paths);
    }

    // Read from the environment when each test object is made.
    const QStringList m_paths = ImageCatalogue::DefaultSearchPaths();
};

TEST_P(InstalledTheme, IsListedTheSameWayOnEveryBuild)
{
    const auto first = Build();
    const auto second = Build();
    ASSERT_EQ(first->Count(), second->Count());
    for (int i = 0; i < first->Count(); ++i) {
        EXPECT_EQ(first->At(i).iconName, second->At(i).iconName) << i;
        EXPECT_EQ(first->File(i), second->File(i)) << i;
        EXPECT_EQ(first->At(i).typeName, second->At(i).typeName) << i;
    }
}

TEST_P(InstalledTheme, PlacesAndDrivesComeFirstThenFileTypesWithTheirNames)
{
    const auto catalogue = Build();
    ASSERT_GT(catalogue->Count(), 23);
    // The first fixed entries of a full theme, with folder third and named as a directory.
    EXPECT_EQ(Names(*catalogue).mid(0, 3),
        (QStringList { QStringLiteral("text-x-generic"), QStringLiteral("application-x-executable"),
            QStringLiteral("folder") }));
    EXPECT_EQ(catalogue->At(2).typeName, Comment("inode/directory"));
    EXPECT_LT(IndexOf(*catalogue, "drive-harddisk"), IndexOf(*catalogue, "image-x-generic"));
    EXPECT_LT(IndexOf(*catalogue, "user-trash"), IndexOf(*catalogue, "image-x-generic"));
    // File types follow, each named by its MIME type.
    EXPECT_GT(TypedEntries(*catalogue), 10);
}

TEST_P(InstalledTheme, EveryEntryIsADistinctFileOfTheTheme)
{
    const auto catalogue = Build();
    QSet<QString> files;
    int inTheme = 0;
    for (int i = 0; i < catalogue->Count(); ++i) {
        const QString file = catalogue->File(i);
        files.insert(file);
        // A file counts as the theme's own when its path holds a folder named after the theme.
        // More than three quarters must.
        inTheme += file.contains(QLatin1Char('/') + Theme() + QLatin1Char('/')) ? 1 : 0;
    }
    EXPECT_EQ(files.size(), catalogue->Count());
    // Not hicolor's pictures, but the theme's own.
    EXPECT_GT(inTheme, catalogue->Count() * 3 / 4);
    testing::ExpectFilesWhereNamesLead(*catalogue, m_paths);
}

TEST_P(InstalledTheme, NoTwoEntriesHaveTheSameBytes)
{
    const auto catalogue = Build();
    QHash<QByteArray, QString> seen;
    // Each file's whole contents serve as a key, so two entries with identical bytes are reported
    // by name.
    for (int i = 0; i < catalogue->Count(); ++i) {
        QFile file(catalogue->File(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString &iconName = catalogue->At(i).iconName;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(seen.contains(bytes))
            << iconName.toStdString() << " is " << seen.value(bytes).toStdString();
        seen.insert(bytes, iconName);
    }
}

TEST_P(InstalledTheme, TypeNamesSayWhatThePictureShows)
{
    const auto catalogue = Build();
    const auto typeName = [&](const char *iconName) {
        const int index = IndexOf(*catalogue, iconName);
        return index < 0 ? QStringLiteral("(absent)") : catalogue->At(index).typeName;
    };
    EXPECT_EQ(typeName("text-x-generic"), Comment("text/plain"));
    EXPECT_EQ(typeName("folder"), Comment("inode/directory"));
    EXPECT_EQ(typeName("text-html"), Comment("text/html"));
    EXPECT_EQ(typeName("image-x-generic"), QStringLiteral("image"));
    EXPECT_EQ(typeName("video-x-generic"), QStringLiteral("video"));
    EXPECT_EQ(typeName("audio-x-generic"), QStringLiteral("audio"));
    EXPECT_EQ(typeName("package-x-generic"), QStringLiteral("archive"));
    EXPECT_EQ(typeName("x-office-document"), QStringLiteral("document"));
    EXPECT_EQ(typeName("x-office-spreadsheet"), QStringLiteral("spreadsheet"));
    // Every other name is the comment of a type whose own icon the picture is: that type's icon
    // name is the picture's file name or the name that brought it.
    QSet<QString> classes;
    for (const char *name :
        { "image", "video", "audio", "archive", "document", "spreadsheet", "presentation",
            "drawing", "font", "script", "template", "file", "calendar", "address book" })
        classes.insert(QLatin1String(name));
    QHash<QString, QStringList> commentsByIcon;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes())
        commentsByIcon[type.iconName()].append(type.comment());
    for (int i = 0; i < catalogue->Count(); ++i) {
        const ImageCatalogue::Entry &entry = catalogue->At(i);
        // The first 7 entries are skipped, as are entries with no type name or with a generic
        // class name.
        if (i < 7 || entry.typeName.isEmpty() || classes.contains(entry.typeName))
            continue; // the fixed places and drives come first
        // completeBaseName drops everything from the first dot, so "text-html.svg" gives
        // "text-html" to look up among the types' icon names.
        const QStringList comments
            = commentsByIcon.value(QFileInfo(catalogue->File(i)).completeBaseName())
            + commentsByIcon.value(entry.iconName);
        EXPECT_TRUE(comments.contains(entry.typeName))
            << i << " " << entry.iconName.toStdString() << ": " << entry.typeName.toStdString();
    }
}

TEST_P(InstalledTheme, EveryPictureRendersVisibly)
{
    const auto catalogue = Build();
    for (int i = 0; i < catalogue->Count(); ++i) {
        for (int size : { 16, 32 }) {
            const QImage image = catalogue->Render(i, size);
            ASSERT_EQ(image.size(), QSize(size, size)) << i;
            // At least one pixel in sixteen must be visible: 16 pixels at size 16, 64 at size 32.
            EXPECT_GT(VisiblePixels(image), size * size / 16)
                << catalogue->At(i).iconName.toStdString() << " at " << size << ": "
                << catalogue->File(i).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, InstalledTheme, ::testing::Values("Adwaita", "breeze"),
    [](const auto &test) { return std::string(test.param); });

TEST(InstalledThemes, BreezeIsAnotherFullCatalogue)
{
    const QStringList paths = ImageCatalogue::DefaultSearchPaths();
    if (!IconTheme::Exists(QStringLiteral("breeze"), paths)
        || !IconTheme::Exists(QStringLiteral("Adwaita"), paths))
        GTEST_SKIP() << "breeze and Adwaita are not both installed";
    const ImageCatalogue breeze(QStringLiteral("breeze"), paths);
    const ImageCatalogue adwaita(QStringLiteral("Adwaita"), paths);
    // A full catalogue of its own, with a different list and a different folder file from Adwaita.
    EXPECT_GT(breeze.Count(), 200);
    EXPECT_GT(TypedEntries(breeze), 100) << TypedEntries(breeze);
    EXPECT_NE(Names(breeze), Names(adwaita));
    EXPECT_NE(breeze.File(IndexOf(breeze, "folder")), adwaita.File(IndexOf(adwaita, "folder")));
    // Its pictures are drawn through Qt's SVG plug-in.
    EXPECT_TRUE(breeze.File(IndexOf(breeze, "folder")).endsWith(QLatin1String(".svg")));
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("svg"));
}

} // namespace
} // namespace shell
