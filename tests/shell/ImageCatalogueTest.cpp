#include "shell/ImageCatalogue.h"
#include "CatalogueFixture.h"
#include "IconTheme.h"
#include "TestNames.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace shell {
namespace {

using testing::CatalogueFixture;
using testing::FixtureColours;
using testing::IndexOf;
using testing::SharedCatalogue;
using testing::SharedFixture;
using testsupport::SearchPath;

QStringList Names(const ImageCatalogue &catalogue)
{
    QStringList names;
    for (int i = 0; i < catalogue.Count(); ++i)
        names.append(catalogue.At(i).iconName);
    return names;
}

QString Comment(const char *mimeType)
{
    return QMimeDatabase().mimeTypeForName(QLatin1String(mimeType)).comment();
}

// The first MIME type, in name order, that a file manager would show with `iconName` when the
// theme has exactly `themeNames`.
QString FirstTypeShownWith(const QString &iconName, const QStringList &themeNames)
{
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
    const QStringList themeNames = { QStringLiteral("image-png"), QStringLiteral("image-x-generic"),
        QStringLiteral("audio-x-generic"), QStringLiteral("text-x-generic"),
        QStringLiteral("inode-directory") };
    QStringList byType = fileTypes;
    std::sort(byType.begin(), byType.end(), [&](const QString &a, const QString &b) {
        return FirstTypeShownWith(a, themeNames) < FirstTypeShownWith(b, themeNames);
    });
    EXPECT_EQ(fileTypes, byType);
    std::sort(fileTypes.begin(), fileTypes.end());
    EXPECT_EQ(fileTypes,
        (QStringList { QStringLiteral("audio-x-generic"), QStringLiteral("image-png"),
            QStringLiteral("image-x-generic") }));
    // The rest of the MimeTypes context; no symbolic variant, nothing of the apps.
    EXPECT_EQ(names.at(10), QStringLiteral("x-fixture-orphan"));
}

TEST(ImageCatalogue, TypeNamesComeFromTheMimeTypeThatBroughtThePicture)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    EXPECT_EQ(catalogue.At(IndexOf(catalogue, "text-x-generic")).typeName, Comment("text/plain"));
    EXPECT_EQ(catalogue.At(IndexOf(catalogue, "folder")).typeName, Comment("inode/directory"));
    EXPECT_EQ(
        catalogue.At(IndexOf(catalogue, "drive-harddisk")).typeName, Comment("inode/blockdevice"));
    EXPECT_EQ(catalogue.At(IndexOf(catalogue, "image-png")).typeName, Comment("image/png"));
    EXPECT_FALSE(catalogue.At(IndexOf(catalogue, "image-x-generic")).typeName.isEmpty());
    EXPECT_TRUE(catalogue.At(IndexOf(catalogue, "printer")).typeName.isEmpty());
    EXPECT_TRUE(catalogue.At(IndexOf(catalogue, "x-fixture-orphan")).typeName.isEmpty());
    EXPECT_TRUE(catalogue.At(-1).typeName.isEmpty());
    EXPECT_TRUE(catalogue.At(catalogue.Count()).iconName.isEmpty());
}

TEST(ImageCatalogue, EveryEntryIsADistinctFile)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    QSet<QString> keys;
    for (int i = 0; i < catalogue.Count(); ++i) {
        EXPECT_FALSE(catalogue.At(i).key.isEmpty());
        keys.insert(catalogue.At(i).key);
    }
    EXPECT_EQ(keys.size(), catalogue.Count());
}

TEST(ImageCatalogue, PicturesAreOneAtTheLargeSize)
{
    // At 16 the folder has a file of its own, and user-home (only at 32) is another picture.
    const auto catalogue = SharedFixture().Build(16);
    EXPECT_EQ(catalogue->Count(), SharedCatalogue()->Count() + 1);
    EXPECT_GE(IndexOf(*catalogue, "user-home"), 0);
}

TEST(ImageCatalogue, SameOrderOnEveryBuild)
{
    const auto first = SharedFixture().Build();
    const auto second = SharedFixture().Build();
    ASSERT_EQ(first->Count(), second->Count());
    for (int i = 0; i < first->Count(); ++i) {
        EXPECT_EQ(first->At(i).iconName, second->At(i).iconName);
        EXPECT_EQ(first->At(i).typeName, second->At(i).typeName);
        EXPECT_EQ(first->At(i).key, second->At(i).key);
    }
}

TEST(ImageCatalogue, UnknownThemeGivesWhatHicolorHas)
{
    const ImageCatalogue catalogue(QStringLiteral("NoSuchTheme"), SharedFixture().SearchPaths());
    EXPECT_EQ(Names(catalogue), QStringList { QStringLiteral("computer") });
    EXPECT_EQ(catalogue.ThemeName(), QStringLiteral("NoSuchTheme"));
}

TEST(ImageCatalogue, NothingInstalledGivesAnEmptyCatalogue)
{
    const SearchPath empty;
    const ImageCatalogue catalogue(QStringLiteral("hicolor"), { empty.Path() });
    EXPECT_EQ(catalogue.Count(), 0);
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
        EXPECT_EQ(At(image, size / 2, size / 2), qRgb(255, 0, 255)) << size;
    }
}

TEST(ImageCatalogueRender, WidePicturesAreCentredOnTransparency)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    const QImage image = catalogue.Render(IndexOf(catalogue, "printer"), 32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(At(image, 16, 7)), 0);
    EXPECT_EQ(At(image, 16, 8), FixtureColours::printer.rgba());
    EXPECT_EQ(At(image, 16, 23), FixtureColours::printer.rgba());
    EXPECT_EQ(qAlpha(At(image, 16, 24)), 0);
}

TEST(ImageCatalogueRender, OutsideTheCatalogueIsNull)
{
    const ImageCatalogue &catalogue = *SharedCatalogue();
    EXPECT_TRUE(catalogue.Render(-1, 32).isNull());
    EXPECT_TRUE(catalogue.Render(catalogue.Count(), 32).isNull());
    EXPECT_TRUE(catalogue.Render(0, 0).isNull());
}

// --- the process-wide catalogue ------------------------------------------------------------

TEST(ImageCatalogueSystem, AnInjectedCatalogueIsShared)
{
    const auto injected = SharedFixture().Build();
    ImageCatalogue::SetSystem(injected);
    EXPECT_EQ(ImageCatalogue::System(), injected);
    EXPECT_EQ(ImageCatalogue::System(48), injected); // built already: the size changes nothing
    ImageCatalogue::SetSystem(nullptr);
}

class ThemeNameGuard
{
public:
    ThemeNameGuard() : m_name(QIcon::themeName()) { }
    ~ThemeNameGuard() { QIcon::setThemeName(m_name); }

private:
    QString m_name;
};

struct ThemeChoiceCase
{
    const char *desktop; // what the desktop reports
    QStringList installed; // themes with an index in the search path
    const char *expected;
    QStringList unindexed = {}; // theme folders without an index
};

class EffectiveTheme : public ::testing::TestWithParam<ThemeChoiceCase>
{
};

TEST_P(EffectiveTheme, PrefersTheDesktopsThenTheFirstFallback)
{
    const ThemeChoiceCase &c = GetParam();
    const ThemeNameGuard guard;
    SearchPath path;
    for (const QString &theme : c.installed)
        path.WriteIndex(theme,
            { { QStringLiteral("32x32/places"), 32, QStringLiteral("Fixed"),
                QStringLiteral("Places") } });
    for (const QString &theme : c.unindexed)
        path.WritePng(theme + QLatin1String("/32x32/places/folder.png"), QSize(32, 32), Qt::red);
    QIcon::setThemeName(QLatin1String(c.desktop));
    EXPECT_EQ(ImageCatalogue::EffectiveThemeName({ path.Path() }), QLatin1String(c.expected));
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
        ThemeChoiceCase { "", {}, "hicolor" }),
    [](const auto &test) {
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
    EXPECT_TRUE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Indexed"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Bare"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Absent"), paths));
    EXPECT_FALSE(ImageCatalogue::IsThemeInstalled(QStringLiteral("Indexed"), {}));
}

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
    EXPECT_EQ(ImageCatalogue::DefaultSearchPaths(),
        (QStringList { QStringLiteral("/data/home/icons"), QStringLiteral("/opt/share/icons"),
            QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/share/pixmaps") }));
}

TEST(ImageCatalogueSearchPaths, DefaultWhenUnset)
{
    const EnvironmentGuard home("XDG_DATA_HOME");
    const EnvironmentGuard dirs("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(ImageCatalogue::DefaultSearchPaths(),
        (QStringList { QDir::homePath() + QStringLiteral("/.local/share/icons"),
            QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons"),
            QStringLiteral("/usr/share/pixmaps") }));
}

// --- the installed themes ------------------------------------------------------------------

int TypedEntries(const ImageCatalogue &catalogue)
{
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
        if (!IconTheme::Exists(Theme(), m_paths))
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    QString Theme() const { return QLatin1String(GetParam()); }
    std::unique_ptr<ImageCatalogue> Build() const
    {
        return std::make_unique<ImageCatalogue>(Theme(), m_paths);
    }

    const QStringList m_paths = ImageCatalogue::DefaultSearchPaths();
};

TEST_P(InstalledTheme, IsListedTheSameWayOnEveryBuild)
{
    const auto first = Build();
    const auto second = Build();
    ASSERT_EQ(first->Count(), second->Count());
    for (int i = 0; i < first->Count(); ++i) {
        EXPECT_EQ(first->At(i).iconName, second->At(i).iconName) << i;
        EXPECT_EQ(first->At(i).key, second->At(i).key) << i;
        EXPECT_EQ(first->At(i).typeName, second->At(i).typeName) << i;
    }
}

TEST_P(InstalledTheme, PlacesAndDrivesComeFirstThenFileTypesWithTheirNames)
{
    const auto catalogue = Build();
    ASSERT_GT(catalogue->Count(), 23);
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
    QSet<QString> keys;
    int inTheme = 0;
    for (int i = 0; i < catalogue->Count(); ++i) {
        const QString &key = catalogue->At(i).key;
        keys.insert(key);
        inTheme += key.contains(QLatin1Char('/') + Theme() + QLatin1Char('/')) ? 1 : 0;
    }
    EXPECT_EQ(keys.size(), catalogue->Count());
    // Not hicolor's pictures, but the theme's own.
    EXPECT_GT(inTheme, catalogue->Count() * 3 / 4);
}

TEST_P(InstalledTheme, EveryPictureRendersVisibly)
{
    const auto catalogue = Build();
    for (int i = 0; i < catalogue->Count(); ++i) {
        for (int size : { 16, 32 }) {
            const QImage image = catalogue->Render(i, size);
            ASSERT_EQ(image.size(), QSize(size, size)) << i;
            EXPECT_GT(VisiblePixels(image), size * size / 16)
                << catalogue->At(i).iconName.toStdString() << " at " << size << ": "
                << catalogue->At(i).key.toStdString();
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
    EXPECT_GT(breeze.Count(), 200);
    EXPECT_GT(TypedEntries(breeze), 100) << TypedEntries(breeze);
    EXPECT_NE(Names(breeze), Names(adwaita));
    EXPECT_NE(breeze.At(IndexOf(breeze, "folder")).key, adwaita.At(IndexOf(adwaita, "folder")).key);
    // Its pictures are drawn through Qt's SVG plug-in.
    EXPECT_TRUE(breeze.At(IndexOf(breeze, "folder")).key.endsWith(QLatin1String(".svg")));
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("svg"));
}

} // namespace
} // namespace shell
