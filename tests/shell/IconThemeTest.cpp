// Look-up rules of the theme index: exact size first, else the closest, theme by theme.
#include "IconTheme.h"
#include "SearchPath.h"
#include "TestNames.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace shell {
namespace {

using testsupport::SearchPath;

// Theme "Look" inherits "LookParent", which inherits "Look" back (a loop the reader must
// survive). A second search path holds more files for Look's directories but no index.
class LookupTheme
{
public:
    // Writes three indexes and every test file into the two search paths, and makes the theme
    // last. The main path is given first, so its copy of a shared folder is searched before the
    // second path's copy.
    LookupTheme()
    {
        const QColor grey(128, 128, 128);
        // The 24x24 folder has an empty type, which reads as a threshold folder, with threshold 2.
        // The scalable folder covers sizes 56 to 256. "Inherits" names LookParent.
        main.WriteIndex(QStringLiteral("Look"),
            {
                { QStringLiteral("16x16/places"), 16, QStringLiteral("Fixed"),
                    QStringLiteral("Places") },
                { QStringLiteral("24x24/places"), 24, QString(), // Threshold
                    QStringLiteral("Places"), 0, 0, 2 },
                { QStringLiteral("32x32/places"), 32, QStringLiteral("Fixed"),
                    QStringLiteral("Places") },
                { QStringLiteral("48x48/places"), 48, QStringLiteral("Fixed"),
                    QStringLiteral("Places") },
                { QStringLiteral("scalable/places"), 64, QStringLiteral("Scalable"),
                    QStringLiteral("Places"), 56, 256 },
                { QStringLiteral("32x32/apps"), 32, QStringLiteral("Fixed"),
                    QStringLiteral("Applications") },
            },
            QStringLiteral("LookParent"));
        // LookParent inherits Look back, closing the loop. Chain must still list each theme once.
        main.WriteIndex(QStringLiteral("LookParent"),
            { { QStringLiteral("32x32/devices"), 32, QStringLiteral("Fixed"),
                  QStringLiteral("Devices") },
                { QStringLiteral("16x16/devices"), 16, QStringLiteral("Fixed"),
                    QStringLiteral("Devices") } },
            QStringLiteral("Look"));
        // hicolor has only one 16-pixel threshold folder. It is searched after every theme of the
        // chain.
        main.WriteIndex(QStringLiteral("hicolor"),
            { { QStringLiteral("16x16/devices"), 16, QStringLiteral("Threshold"),
                QStringLiteral("Devices") } });

        // "a" exists at 16, 32 and 48. At 40 it is 8 from both 32 and 48, so the order of
        // Directories breaks the tie. At 47 it is 1 from 48 against 15 from 32.
        for (const char *size : { "16x16", "32x32", "48x48" })
            main.WritePng(
                QStringLiteral("Look/%1/places/a.png").arg(QLatin1String(size)), QSize(8, 8), grey);
        // "b" lives only at 16, so a look-up at any size in Look ends there.
        main.WritePng(QStringLiteral("Look/16x16/places/b.png"), QSize(8, 8), grey);
        // "c" at 24 (threshold 2) and at 32. At 26 the distance to 24 is within the threshold. At
        // 27 it is 3 from 24 against 5 from 32. At 29 it is 5 against 3.
        main.WritePng(QStringLiteral("Look/24x24/places/c.png"), QSize(8, 8), grey);
        main.WritePng(QStringLiteral("Look/32x32/places/c.png"), QSize(8, 8), grey);
        // "d" is an svg in the 56..256 scalable folder and a png at 48. At 32 the png is 16 away
        // and the svg's lower bound 56 is 24 away, so the png wins.
        main.WriteSvg(QStringLiteral("Look/scalable/places/d.svg"), grey);
        main.WritePng(QStringLiteral("Look/48x48/places/d.png"), QSize(8, 8), grey);
        // "e" exists as both svg and png in one folder, which checks the png-before-svg order.
        main.WriteSvg(QStringLiteral("Look/32x32/places/e.svg"), grey);
        main.WritePng(QStringLiteral("Look/32x32/places/e.png"), QSize(8, 8), grey);
        // "f" sits in LookParent at 32 and in hicolor at exactly 16. A look-up at 16 must still
        // stop at LookParent, the first theme in the chain holding the name.
        main.WritePng(QStringLiteral("LookParent/32x32/devices/f.png"), QSize(8, 8), grey);
        main.WritePng(QStringLiteral("hicolor/16x16/devices/f.png"), QSize(8, 8), grey);
        // "g" is in Look at 48 and in LookParent at an exact 32. Look, earlier in the chain, gives
        // the 48.
        main.WritePng(QStringLiteral("Look/48x48/places/g.png"), QSize(8, 8), grey);
        main.WritePng(QStringLiteral("LookParent/32x32/devices/g.png"), QSize(8, 8), grey);
        // "h" exists only in hicolor, the last theme searched.
        main.WritePng(QStringLiteral("hicolor/16x16/devices/h.png"), QSize(8, 8), grey);
        // A picture at the search path's top level, outside any theme folder, found when no theme
        // holds the name.
        main.WritePng(QStringLiteral("i.png"), QSize(8, 8), grey);
        // The GTK "<name>.symbolic.png" lay-out, which must answer to the name "j-symbolic".
        main.WritePng(
            QStringLiteral("Look/32x32/places/j-symbolic.symbolic.png"), QSize(8, 8), grey);
        // k-symbolic, like j-symbolic, is left out of NamesInContexts.
        main.WritePng(QStringLiteral("Look/32x32/places/k-symbolic.png"), QSize(8, 8), grey);
        // In the Applications context, so it is absent from the Places names.
        main.WritePng(QStringLiteral("Look/32x32/apps/app.png"), QSize(8, 8), grey);
        // Not an image file, so the name "notes" finds nothing and is not listed.
        main.WriteText(QStringLiteral("Look/32x32/places/notes.txt"), "not an icon");
        // The second path repeats a.png, which the main path must win, and adds l.png, which is
        // found only through the second path's copy of the folder.
        second.WritePng(QStringLiteral("Look/32x32/places/a.png"), QSize(8, 8), grey);
        second.WritePng(QStringLiteral("Look/32x32/places/l.png"), QSize(8, 8), grey);
        // "m" is a link to a.png and must canonicalise to a's file. "dangling" is a link to
        // nothing: it is still found and listed by name, but has no canonical path.
        main.Link(QStringLiteral("Look/32x32/places/m.png"), QStringLiteral("a.png"));
        main.Link(QStringLiteral("Look/32x32/places/dangling.png"), QStringLiteral("nowhere.png"));

        theme = std::make_unique<IconTheme>(
            QStringLiteral("Look"), QStringList { main.Path(), second.Path() });
    }

    SearchPath main;
    SearchPath second;
    std::unique_ptr<IconTheme> theme;
};

// Built once, on the first call, and shared by every test in this file. The tests only read it, so
// their order does not matter.
LookupTheme &Fixture()
{
    static LookupTheme fixture;
    return fixture;
}

struct LookupCase
{
    const char *name;
    int size;
    // Path of the expected file. A null pointer means Find must return -1.
    const char *expected; // relative to the main search path ("2:" for the second), or null
};

// gtest prints a parameter through this in test output instead of dumping its bytes.
void PrintTo(const LookupCase &c, std::ostream *out)
{
    *out << c.name << " at " << c.size;
}

class IconThemeLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(IconThemeLookup, FindsTheFileTheRulesName)
{
    const LookupCase &c = GetParam();
    const LookupTheme &fixture = Fixture();
    const int file = fixture.theme->Find(QLatin1String(c.name), c.size);
    if (!c.expected) {
        EXPECT_EQ(file, -1);
        return;
    }
    QString expected = QLatin1String(c.expected);
    // A "2:" prefix is stripped and the rest is resolved against the second search path. Anything
    // else is resolved against the main one.
    expected = expected.startsWith(QLatin1String("2:")) ? fixture.second.Absolute(expected.mid(2))
                                                        : fixture.main.Absolute(expected);
    EXPECT_EQ(fixture.theme->Path(file), expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, IconThemeLookup,
    ::testing::Values(LookupCase { "a", 16, "Look/16x16/places/a.png" }, // exact
        LookupCase { "a", 32, "Look/32x32/places/a.png" },
        // same distance to 32 and 48: the directory listed first
        LookupCase { "a", 40, "Look/32x32/places/a.png" },
        LookupCase { "a", 47, "Look/48x48/places/a.png" }, // closest
        LookupCase { "b", 32, "Look/16x16/places/b.png" }, // the only size there is
        LookupCase { "c", 26, "Look/24x24/places/c.png" }, // within the threshold
        LookupCase { "c", 27, "Look/24x24/places/c.png" }, // closer than 32
        LookupCase { "c", 29, "Look/32x32/places/c.png" },
        LookupCase { "d", 64, "Look/scalable/places/d.svg" }, // within min..max
        LookupCase { "d", 48, "Look/48x48/places/d.png" },
        LookupCase { "d", 32, "Look/48x48/places/d.png" }, // 16 away, the svg 24
        LookupCase { "e", 32, "Look/32x32/places/e.png" }, // png before svg
        // the first theme with the name decides, whatever the others have
        LookupCase { "f", 16, "LookParent/32x32/devices/f.png" },
        LookupCase { "g", 32, "Look/48x48/places/g.png" },
        LookupCase { "h", 32, "hicolor/16x16/devices/h.png" }, // hicolor last
        LookupCase { "i", 32, "i.png" }, // straight from the search path
        LookupCase { "j-symbolic", 32, "Look/32x32/places/j-symbolic.symbolic.png" },
        LookupCase { "l", 32, "2:Look/32x32/places/l.png" }, // every folder of the theme
        LookupCase { "notes", 32, nullptr }, LookupCase { "zzz", 32, nullptr }),
    [](const auto &test) {
        // Each case is named from its icon name and size, so the same name at two sizes gives two
        // test names.
        return testsupport::Identifier(test.param.name) + "_at_" + std::to_string(test.param.size);
    });

// The LookParent-to-Look loop is followed only once. hicolor comes last even though neither index
// names it.
TEST(IconTheme, FollowsInheritsOnceAndEndsWithHicolor)
{
    EXPECT_EQ(Fixture().theme->Chain(),
        (QStringList {
            QStringLiteral("Look"), QStringLiteral("LookParent"), QStringLiteral("hicolor") }));
}

TEST(IconTheme, UnknownThemeSearchesHicolorOnly)
{
    // Only the main path is given. The theme name has no index there, so only hicolor is searched:
    // "a", which lives only in Look, is missing, while hicolor's "h" is found.
    const IconTheme theme(QStringLiteral("NoSuchTheme"), { Fixture().main.Path() });
    EXPECT_EQ(theme.Chain(), QStringList { QStringLiteral("hicolor") });
    EXPECT_EQ(theme.Find(QStringLiteral("a"), 32), -1);
    EXPECT_GE(theme.Find(QStringLiteral("h"), 32), 0);
}

TEST(IconTheme, TheFirstSearchPathWinsForTheSameDirectory)
{
    const LookupTheme &fixture = Fixture();
    // a.png exists at Look/32x32/places in both paths. The main path, given first, supplies it.
    EXPECT_EQ(fixture.theme->Path(fixture.theme->Find(QStringLiteral("a"), 32)),
        fixture.main.Absolute(QStringLiteral("Look/32x32/places/a.png")));
}

TEST(IconTheme, CanonicalPathResolvesLinks)
{
    const IconTheme &theme = *Fixture().theme;
    const QString a = theme.CanonicalPath(theme.Find(QStringLiteral("a"), 32));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(theme.CanonicalPath(theme.Find(QStringLiteral("m"), 32)), a);
    // A link to nothing, and the index -1 for "not found", both give an empty canonical path.
    EXPECT_TRUE(theme.CanonicalPath(theme.Find(QStringLiteral("dangling"), 32)).isEmpty());
    EXPECT_TRUE(theme.CanonicalPath(-1).isEmpty());
}

// Where a name leads is kept: names met again, from the start or halfway along a chain,
// lead to the same file, and a dead end or a loop leads nowhere however it is reached. The
// file's identity agrees: the same file (device, inode and size) or none.
TEST(IconTheme, LinkChainsLeadToTheSameEndInAnyOrder)
{
    SearchPath path;
    path.WriteIndex(QStringLiteral("Chain"),
        { { QStringLiteral("32x32/places"), 32, QStringLiteral("Fixed"),
            QStringLiteral("Places") } });
    path.WritePng(QStringLiteral("Chain/32x32/places/end.png"), QSize(8, 8), QColor(Qt::red));
    // one leads to two, which leads to end. to-cut leads to cut, which leads to the missing
    // gone.png. loop-a and loop-b lead to each other.
    path.Link(QStringLiteral("Chain/32x32/places/two.png"), QStringLiteral("end.png"));
    path.Link(QStringLiteral("Chain/32x32/places/one.png"), QStringLiteral("two.png"));
    path.Link(QStringLiteral("Chain/32x32/places/cut.png"), QStringLiteral("gone.png"));
    path.Link(QStringLiteral("Chain/32x32/places/to-cut.png"), QStringLiteral("cut.png"));
    path.Link(QStringLiteral("Chain/32x32/places/loop-a.png"), QStringLiteral("loop-b.png"));
    path.Link(QStringLiteral("Chain/32x32/places/loop-b.png"), QStringLiteral("loop-a.png"));
    const QString end = QFileInfo(path.Absolute(QStringLiteral("Chain/32x32/places/end.png")))
                            .canonicalFilePath();
    struct stat endStatus = {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &endStatus), 0);

    // Each order enters the chains at a different point, so a remembered result is first met from
    // either the start or the middle of a chain.
    const std::vector<std::vector<const char *>> orders {
        { "two", "one", "end", "cut", "to-cut", "loop-a", "loop-b" },
        { "one", "two", "end", "to-cut", "cut", "loop-b", "loop-a" },
        { "end", "one", "two", "loop-a", "loop-b", "to-cut", "cut" },
    };
    for (const auto &order : orders) {
        // A fresh theme for each order keeps results remembered under one order out of the next.
        // The second round repeats names that have already been resolved.
        const IconTheme theme(QStringLiteral("Chain"), { path.Path() });
        for (int round = 0; round < 2; ++round) {
            for (const char *name : order) {
                SCOPED_TRACE(std::string(name) + " in round " + std::to_string(round));
                const int found = theme.Find(QLatin1String(name), 32);
                const bool leads = std::string_view(name) == "end"
                    || std::string_view(name) == "one" || std::string_view(name) == "two";
                EXPECT_EQ(theme.CanonicalPath(found), leads ? end : QString());
                // Identify gives a value exactly when the name leads to a file. That value must be
                // the end file's device, inode and size as stat reports them.
                const std::optional<IconTheme::FileIdentity> identity = theme.Identify(found);
                ASSERT_EQ(identity.has_value(), leads);
                if (identity) {
                    EXPECT_EQ(identity->device, static_cast<std::uint64_t>(endStatus.st_dev));
                    EXPECT_EQ(identity->inode, static_cast<std::uint64_t>(endStatus.st_ino));
                    EXPECT_EQ(identity->size, static_cast<std::uintmax_t>(endStatus.st_size));
                }
            }
        }
    }
}

TEST(IconTheme, NamesInContextsAreSortedWithoutSymbolicOnes)
{
    const IconTheme &theme = *Fixture().theme;
    // The list is sorted and each name appears once. It includes "dangling" (found by name
    // although it leads nowhere) and "l" from the second path. It leaves out the symbolic names,
    // notes.txt and app.
    EXPECT_EQ(theme.NamesInContexts({ QStringLiteral("places") }),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d"), QStringLiteral("dangling"), QStringLiteral("e"),
            QStringLiteral("g"), QStringLiteral("l"), QStringLiteral("m") }));
    // Names are merged across LookParent and hicolor. "f", present in both, appears once.
    EXPECT_EQ(theme.NamesInContexts({ QStringLiteral("Devices") }),
        (QStringList { QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h") }));
}

TEST(IconTheme, ExistsNeedsAnIndex)
{
    const LookupTheme &fixture = Fixture();
    EXPECT_TRUE(IconTheme::Exists(QStringLiteral("Look"), { fixture.main.Path() }));
    // The second path holds Look's folders but no index.theme, so it holds no theme.
    EXPECT_FALSE(IconTheme::Exists(QStringLiteral("Look"), { fixture.second.Path() }));
    EXPECT_FALSE(IconTheme::Exists(QString(), { fixture.main.Path() }));
}

} // namespace
} // namespace shell

namespace shell {
namespace {

TEST(IconTheme, ReadsIndexesWrittenLoosely)
{
    SearchPath path;
    path.WriteText(QStringLiteral("Raw/index.theme"),
        "# a comment\n\n[Icon Theme]\nName = Raw\r\n"
        "Directories = 32x32/a , nosection, 16x16/b,,\n"
        "[32x32/a]\n  Size = 32 \nType=Fixed\n[16x16/b]\nSize=16\n");
    const QColor grey(128, 128, 128);
    path.WritePng(QStringLiteral("Raw/32x32/a/x.png"), QSize(4, 4), grey);
    path.WritePng(QStringLiteral("Raw/nosection/y.png"), QSize(4, 4), grey);
    path.WritePng(QStringLiteral("Raw/16x16/b/z.png"), QSize(4, 4), grey);
    const IconTheme theme(QStringLiteral("Raw"), { path.Path() });
    EXPECT_EQ(theme.Path(theme.Find(QStringLiteral("x"), 32)),
        path.Absolute(QStringLiteral("Raw/32x32/a/x.png")));
    // y.png sits in a folder that is listed in Directories but has no section, so its folder is
    // not part of the theme.
    EXPECT_EQ(theme.Find(QStringLiteral("y"), 32), -1); // a directory without a section
    EXPECT_EQ(theme.Path(theme.Find(QStringLiteral("z"), 18)),
        path.Absolute(QStringLiteral("Raw/16x16/b/z.png")));
}

} // namespace
} // namespace shell
