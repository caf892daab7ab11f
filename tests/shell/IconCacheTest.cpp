// The themes' own caches, as Debian's gtk-update-icon-cache writes them: the theme reads the
// same files from a fresh cache as from its folders, and lists the folders of a stale or
// damaged one.
#include "IconCache.h"
#include "CatalogueFixture.h"
#include "IconTheme.h"
#include "SearchPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

using testing::CatalogueFixture;
using testsupport::SearchPath;

const QString &CacheTool()
{
    static const QString tool
        = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
    return tool;
}

// Writes `themeFolder`/icon-theme.cache the way the theme's package does when it is installed.
void BuildCache(const QString &themeFolder)
{
    QProcess tool;
    tool.start(CacheTool(), { QStringLiteral("--force"), QStringLiteral("--quiet"), themeFolder });
    ASSERT_TRUE(tool.waitForFinished(30000)) << themeFolder.toStdString();
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(themeFolder + QLatin1String("/icon-theme.cache")).isFile());
}

// Moves the modification time of `path` `seconds` past that of `reference`.
void TouchAfter(const QString &path, const QString &reference, int seconds)
{
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(reference).constData(), &status), 0);
    timespec times[2] = { status.st_atim, status.st_mtim };
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class IconCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (CacheTool().isEmpty())
            GTEST_SKIP() << "gtk-update-icon-cache is not installed";
    }
};

// Every name a catalogue may ask for: the names of the theme's folders of every context, and
// every MIME type's icon names.
QStringList NamesToLookUp(const IconTheme &theme)
{
    QStringList names = theme.NamesInContexts(
        { QStringLiteral("MimeTypes"), QStringLiteral("Places"), QStringLiteral("Devices"),
            QStringLiteral("Applications"), QStringLiteral("Actions"), QStringLiteral("Status"),
            QStringLiteral("Emblems"), QStringLiteral("Categories"), QStringLiteral("Legacy") });
    for (const QMimeType &type : QMimeDatabase().allMimeTypes())
        names << type.iconName() << type.genericIconName();
    names << QStringLiteral("folder") << QStringLiteral("drive-harddisk")
          << QStringLiteral("computer") << QStringLiteral("j-symbolic");
    names.removeDuplicates();
    return names;
}

// The two read the same files for every name at every size the program asks for.
void ExpectSameFiles(const IconTheme &cached, const IconTheme &listed)
{
    EXPECT_EQ(cached.Chain(), listed.Chain());
    const QStringList contexts { QStringLiteral("MimeTypes"), QStringLiteral("Places"),
        QStringLiteral("Devices") };
    EXPECT_EQ(cached.NamesInContexts(contexts), listed.NamesInContexts(contexts));
    for (const QString &name : NamesToLookUp(listed)) {
        for (int size : { 16, 22, 24, 32, 48, 64, 256 }) {
            const int a = cached.Find(name, size);
            const int b = listed.Find(name, size);
            ASSERT_EQ(cached.Path(a), listed.Path(b)) << name.toStdString() << " at " << size;
            EXPECT_EQ(cached.CanonicalPath(a), listed.CanonicalPath(b)) << name.toStdString();
            // What the system makes of the path, links and all.
            const QFileInfo info(listed.Path(b));
            EXPECT_EQ(listed.CanonicalPath(b),
                b >= 0 && info.isFile() ? info.canonicalFilePath() : QString())
                << name.toStdString();
            EXPECT_EQ(cached.IsOwnFile(a), listed.IsOwnFile(b)) << name.toStdString();
        }
    }
}

void ExpectSameCatalogue(const ImageCatalogue &cached, const ImageCatalogue &listed)
{
    ASSERT_EQ(cached.Count(), listed.Count());
    for (int i = 0; i < cached.Count(); ++i) {
        EXPECT_EQ(cached.At(i).iconName, listed.At(i).iconName) << i;
        EXPECT_EQ(cached.File(i), listed.File(i)) << i;
        EXPECT_EQ(cached.At(i).typeName, listed.At(i).typeName) << i;
        EXPECT_EQ(cached.Render(i, 32), listed.Render(i, 32)) << i;
    }
}

TEST_F(IconCacheTest, TheFixtureThemeGivesTheSameCatalogueFromItsCaches)
{
    CatalogueFixture fixture;
    const auto listed = fixture.Build();
    for (const char *theme : { "Fixture", "FixtureBase", "hicolor" })
        BuildCache(fixture.path.Absolute(QLatin1String(theme)));
    const IconTheme cached(QStringLiteral("Fixture"), fixture.SearchPaths());
    EXPECT_EQ(cached.CachedFolders(),
        (QStringList { fixture.path.Absolute(QStringLiteral("Fixture")),
            fixture.path.Absolute(QStringLiteral("FixtureBase")),
            fixture.path.Absolute(QStringLiteral("hicolor")) }));
    ExpectSameFiles(cached,
        IconTheme(QStringLiteral("Fixture"), fixture.SearchPaths(), IconTheme::Caches::Ignore));
    const auto cachedCatalogue = fixture.Build();
    ExpectSameCatalogue(*cachedCatalogue, *listed);
    shell::testing::ExpectFilesWhereNamesLead(*cachedCatalogue, fixture.SearchPaths());
}

// Lay-outs the look-up rules care about: sizes by threshold and range, png before svg, GTK's
// "<name>.symbolic.png", a theme in two search paths (only one of them cached), links.
TEST_F(IconCacheTest, TheLookUpFixtureFindsTheSameFilesFromItsCaches)
{
    SearchPath main;
    SearchPath second;
    const QColor grey(128, 128, 128);
    main.WriteIndex(QStringLiteral("Look"),
        { { QStringLiteral("16x16/places"), 16, QStringLiteral("Fixed"), QStringLiteral("Places") },
            { QStringLiteral("24x24/places"), 24, QString(), QStringLiteral("Places"), 0, 0, 2 },
            { QStringLiteral("32x32/places"), 32, QStringLiteral("Fixed"),
                QStringLiteral("Places") },
            { QStringLiteral("scalable/places"), 64, QStringLiteral("Scalable"),
                QStringLiteral("Places"), 56, 256 } });
    for (const char *file : { "16x16/places/a.png", "32x32/places/a.png", "24x24/places/c.png",
             "32x32/places/c.png", "32x32/places/e.png", "32x32/places/x.xpm",
             "32x32/places/j-symbolic.symbolic.png", "32x32/places/k-symbolic.png" })
        main.WritePng(QStringLiteral("Look/") + QLatin1String(file), QSize(8, 8), grey);
    main.WriteSvg(QStringLiteral("Look/scalable/places/d.svg"), grey);
    main.WriteSvg(QStringLiteral("Look/32x32/places/e.svg"), grey);
    main.Link(QStringLiteral("Look/32x32/places/m.png"), QStringLiteral("a.png"));
    main.Link(
        QStringLiteral("Look/16x16/places/n.png"), QStringLiteral("../../32x32/places/c.png"));
    second.WritePng(QStringLiteral("Look/32x32/places/a.png"), QSize(8, 8), grey);
    second.WritePng(QStringLiteral("Look/32x32/places/l.png"), QSize(8, 8), grey);
    const QStringList paths { main.Path(), second.Path() };
    const IconTheme listed(QStringLiteral("Look"), paths);

    BuildCache(main.Absolute(QStringLiteral("Look")));
    const IconTheme cached(QStringLiteral("Look"), paths);
    EXPECT_EQ(cached.CachedFolders(), QStringList { main.Absolute(QStringLiteral("Look")) });
    ExpectSameFiles(cached, listed);
    for (const char *name : { "a", "c", "d", "e", "x", "j-symbolic", "l", "m", "n" })
        EXPECT_GE(cached.Find(QLatin1String(name), 32), 0) << name;
}

// A cache older than the theme folder or than a folder it lists may miss files: the theme's
// folders are listed instead.
TEST_F(IconCacheTest, AStaleCacheIsNotRead)
{
    for (const char *changed : { "Fixture/32x32/mimetypes", "Fixture" }) {
        CatalogueFixture fixture;
        const QString theme = fixture.path.Absolute(QStringLiteral("Fixture"));
        BuildCache(theme);
        // A picture the cache does not know, in a folder changed after it was written.
        fixture.path.WritePng(QStringLiteral("Fixture/32x32/mimetypes/text-x-added.png"),
            QSize(32, 32), QColor(5, 6, 7));
        const QString cache = theme + QLatin1String("/icon-theme.cache");
        TouchAfter(fixture.path.Absolute(QLatin1String(changed)), cache, 2);
        const IconTheme read(QStringLiteral("Fixture"), fixture.SearchPaths());
        EXPECT_FALSE(read.CachedFolders().contains(theme)) << changed;
        EXPECT_GE(read.Find(QStringLiteral("text-x-added"), 32), 0) << changed;
        ExpectSameFiles(read,
            IconTheme(QStringLiteral("Fixture"), fixture.SearchPaths(), IconTheme::Caches::Ignore));

        // Written again, the cache is read and knows the picture.
        BuildCache(theme);
        TouchAfter(cache, fixture.path.Absolute(QLatin1String(changed)), 1);
        const IconTheme fresh(QStringLiteral("Fixture"), fixture.SearchPaths());
        EXPECT_TRUE(fresh.CachedFolders().contains(theme)) << changed;
        EXPECT_GE(fresh.Find(QStringLiteral("text-x-added"), 32), 0) << changed;
    }
}

// The cache also lists folders the index does not declare; their files are no part of the
// theme, as when the folders are listed.
TEST_F(IconCacheTest, OnlyTheFoldersTheIndexDeclaresAreRead)
{
    CatalogueFixture fixture;
    fixture.path.WritePng(
        QStringLiteral("Fixture/64x64/mimetypes/x-undeclared.png"), QSize(64, 64), Qt::green);
    const QString theme = fixture.path.Absolute(QStringLiteral("Fixture"));
    BuildCache(theme);
    const IconCache cache(theme);
    ASSERT_TRUE(cache.IsUsable());
    const auto &folders = cache.Folders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), QStringLiteral("64x64/mimetypes")),
        folders.end());
    const IconTheme read(QStringLiteral("Fixture"), fixture.SearchPaths());
    ASSERT_TRUE(read.CachedFolders().contains(theme));
    EXPECT_EQ(read.Find(QStringLiteral("x-undeclared"), 64), -1);
    EXPECT_GE(read.Find(QStringLiteral("folder"), 32), 0);
}

// A cache cut short or overwritten with other bytes is not trusted, and nothing is read past
// its end.
TEST_F(IconCacheTest, ADamagedCacheIsListedInstead)
{
    CatalogueFixture fixture;
    const QString theme = fixture.path.Absolute(QStringLiteral("Fixture"));
    BuildCache(theme);
    const QString cachePath = theme + QLatin1String("/icon-theme.cache");
    QFile file(cachePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const IconTheme listed(
        QStringLiteral("Fixture"), fixture.SearchPaths(), IconTheme::Caches::Ignore);

    // `whole` with the big-endian word at `at` set to `value`.
    const auto withWord = [&whole](int at, quint32 value) {
        QByteArray bytes = whole;
        const char word[4] = { static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value) };
        return bytes.replace(at, 4, QByteArray(word, 4));
    };
    std::vector<std::pair<std::string, QByteArray>> damaged { { "cut in half",
                                                                  whole.left(whole.size() / 2) },
        { "cut inside the header", whole.left(11) }, { "empty", QByteArray() },
        { "all ones", QByteArray(whole.size(), '\xff') },
        { "another version", QByteArray("\0\x02\0\0", 4) + whole.mid(4) } };
    // Each offset of the header where no cache can have it: past the end, at the end, inside
    // the header, off the 4-byte grid the writer keeps. The hash offset 2 reads a count of no
    // buckets there, as one at a word of zeros does: a cache that would hold no icons at all.
    qsizetype zeros = 12;
    while (zeros + 4 <= whole.size() && whole.mid(zeros, 4) != QByteArray(4, '\0'))
        zeros += 4;
    ASSERT_LT(zeros, whole.size()) << "a word of zeros after the header";
    const auto size = static_cast<quint32>(whole.size());
    const auto zero = static_cast<quint32>(zeros);
    for (const int at : { 4, 8 }) {
        for (const quint32 offset : { 0x7ffffff0u, size, size - 2, 0u, 2u, 4u, 13u, zero + 1 }) {
            damaged.emplace_back("offset " + std::to_string(offset) + " at " + std::to_string(at),
                withWord(at, offset));
        }
    }
    damaged.emplace_back("a hash table of no buckets", withWord(4, zero));
    for (const auto &[what, bytes] : damaged) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        TouchAfter(cachePath, theme, 1);
        const IconTheme read(QStringLiteral("Fixture"), fixture.SearchPaths());
        EXPECT_FALSE(read.CachedFolders().contains(theme)) << what;
        ExpectSameFiles(read, listed);
    }
    // Sound, but for its size: a cache is copied whole, so one beyond any theme's is not read.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(whole), whole.size());
    ASSERT_TRUE(file.resize(qint64 { 65 } * 1024 * 1024)); // sparse: zeros after the records
    file.close();
    TouchAfter(cachePath, theme, 1);
    const IconTheme huge(QStringLiteral("Fixture"), fixture.SearchPaths());
    EXPECT_FALSE(huge.CachedFolders().contains(theme));
    ExpectSameFiles(huge, listed);
}

// The cache is read whole when the theme is made: whatever becomes of its file afterwards,
// cut short, emptied or overwritten in place, the theme finds what it found before and
// nothing faults.
TEST_F(IconCacheTest, ACacheChangedAfterItWasReadIsHarmless)
{
    CatalogueFixture fixture;
    const QString theme = fixture.path.Absolute(QStringLiteral("Fixture"));
    BuildCache(theme);
    const QString cachePath = theme + QLatin1String("/icon-theme.cache");
    const IconTheme listed(
        QStringLiteral("Fixture"), fixture.SearchPaths(), IconTheme::Caches::Ignore);
    const qint64 size = QFileInfo(cachePath).size();
    for (const qint64 cut : { qint64 { 0 }, qint64 { 12 }, size / 2 }) {
        SCOPED_TRACE(cut);
        BuildCache(theme);
        const IconTheme cached(QStringLiteral("Fixture"), fixture.SearchPaths());
        ASSERT_TRUE(cached.CachedFolders().contains(theme));
        // In place, as a truncate does: the same file, shorter, then other bytes in it.
        ASSERT_EQ(::truncate(QFile::encodeName(cachePath).constData(), cut), 0);
        ExpectSameFiles(cached, listed);
        QFile file(cachePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(QByteArray(size, '\xff')), size);
        file.close();
        ExpectSameFiles(cached, listed);
    }
}

// The installed themes, with the caches their packages wrote, against their folders listed.
class InstalledThemeCache : public ::testing::TestWithParam<const char *>
{
};

TEST_P(InstalledThemeCache, GivesTheSameFilesAsListingTheFolders)
{
    const QStringList paths = ImageCatalogue::DefaultSearchPaths();
    const QString name = QLatin1String(GetParam());
    if (!IconTheme::Exists(name, paths))
        GTEST_SKIP() << GetParam() << " is not installed";
    const IconTheme cached(name, paths);
    bool ownCache = false;
    for (const QString &folder : cached.CachedFolders())
        ownCache = ownCache || QFileInfo(folder).fileName() == name;
    if (!ownCache)
        GTEST_SKIP() << GetParam() << " has no fresh cache here";
    ExpectSameFiles(cached, IconTheme(name, paths, IconTheme::Caches::Ignore));
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledThemeCache, ::testing::Values("Adwaita", "breeze"),
    [](const auto &test) { return std::string(test.param); });

} // namespace
} // namespace shell
