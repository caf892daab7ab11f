/*
 * Writes the theme "Fixture" on disk, along with "FixtureBase" and a hicolor index, and puts
 * pictures of known colours and sizes in them, plus two symbolic links to the 32-pixel folder.
 * Build makes a catalogue over that one search path. IndexOf and ExpectFilesWhereNamesLead check a
 * built catalogue against names and against what IconTheme looks up. SharedFixture and
 * SharedCatalogue each build their object once, in function-local statics. The catalogue is built
 * from the fixture, so the fixture's files exist before the catalogue reads them, and both last
 * until the program exits.
 */
#include "CatalogueFixture.h"

#include "IconTheme.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace shell::testing {

// Every theme lives under the one path root. Pictures are filled with a single colour, so a test
// can read back which file was chosen.
CatalogueFixture::CatalogueFixture()
{
    const QString fixed = QStringLiteral("Fixed");
    path.WriteIndex(QStringLiteral("Fixture"),
        {
            { QStringLiteral("16x16/places"), 16, fixed, QStringLiteral("Places") },
            { QStringLiteral("32x32/places"), 32, fixed, QStringLiteral("Places") },
            { QStringLiteral("16x16/mimetypes"), 16, fixed, QStringLiteral("MimeTypes") },
            { QStringLiteral("32x32/mimetypes"), 32, fixed, QStringLiteral("MimeTypes") },
            { QStringLiteral("48x48/mimetypes"), 48, fixed, QStringLiteral("MimeTypes") },
            { QStringLiteral("scalable/mimetypes"), 16, QStringLiteral("Scalable"),
                QStringLiteral("MimeTypes"), 8, 512 },
            { QStringLiteral("32x32/devices"), 32, fixed, QStringLiteral("Devices") },
            { QStringLiteral("32x32/apps"), 32, fixed, QStringLiteral("Applications") },
        },
        QStringLiteral("FixtureBase"));
    // FixtureBase and hicolor hold pictures that Fixture lacks: media-floppy and network-server,
    // and computer.
    path.WriteIndex(QStringLiteral("FixtureBase"),
        { { QStringLiteral("32x32/devices"), 32, fixed, QStringLiteral("Devices") },
            { QStringLiteral("16x16/places"), 16, fixed, QStringLiteral("Places") } });
    path.WriteIndex(QStringLiteral("hicolor"),
        { { QStringLiteral("32x32/devices"), 32, fixed, QStringLiteral("Devices") } });

    using C = FixtureColours;
    // The two folder sizes differ in colour, so a test can tell which size was picked.
    path.WritePng(QStringLiteral("Fixture/16x16/places/folder.png"), QSize(16, 16), C::folder16);
    path.WritePng(QStringLiteral("Fixture/32x32/places/folder.png"), QSize(32, 32), C::folder32);
    // Two more names for the folder picture: one beside it, one in another directory.
    path.Link(QStringLiteral("Fixture/32x32/places/user-home.png"), QStringLiteral("folder.png"));
    // A relative link target is resolved from the link's own directory: from 32x32/mimetypes,
    // "../places/folder.png" reaches the 32-pixel folder.
    path.Link(QStringLiteral("Fixture/32x32/mimetypes/inode-directory.png"),
        QStringLiteral("../places/folder.png"));
    path.WritePng(
        QStringLiteral("Fixture/16x16/mimetypes/text-x-generic.png"), QSize(16, 16), C::document);
    path.WritePng(
        QStringLiteral("Fixture/32x32/mimetypes/text-x-generic.png"), QSize(32, 32), C::document);
    path.WritePng(
        QStringLiteral("Fixture/48x48/mimetypes/image-x-generic.png"), QSize(48, 48), C::image48);
    path.WritePng(QStringLiteral("Fixture/32x32/mimetypes/image-png.png"), QSize(32, 32),
        QColor(0, 255, 255));
    path.WriteSvg(
        QStringLiteral("Fixture/scalable/mimetypes/audio-x-generic.svg"), QColor(255, 0, 255));
    path.WritePng(QStringLiteral("Fixture/32x32/mimetypes/x-fixture-orphan.png"), QSize(32, 32),
        QColor(10, 20, 30));
    path.WritePng(QStringLiteral("Fixture/32x32/mimetypes/x-fixture-orphan-symbolic.png"),
        QSize(32, 32), QColor(0, 0, 0));
    path.WritePng(
        QStringLiteral("Fixture/32x32/devices/drive-harddisk.png"), QSize(32, 32), C::harddisk);
    // A 32x16 picture in a 32x32 directory.
    path.WritePng(QStringLiteral("Fixture/32x32/devices/printer.png"), QSize(32, 16), C::printer);
    path.WritePng(
        QStringLiteral("Fixture/32x32/apps/fixture-app.png"), QSize(32, 32), QColor(1, 2, 3));
    path.WritePng(
        QStringLiteral("FixtureBase/32x32/devices/media-floppy.png"), QSize(32, 32), C::floppy);
    path.WritePng(QStringLiteral("FixtureBase/16x16/places/network-server.png"), QSize(16, 16),
        QColor(90, 90, 90));
    path.WritePng(
        QStringLiteral("hicolor/32x32/devices/computer.png"), QSize(32, 32), QColor(40, 40, 40));
}

// A new catalogue of the theme "Fixture" over this fixture's one search path at the given large
// size. Each call builds a separate catalogue.
std::shared_ptr<const ImageCatalogue> CatalogueFixture::Build(int largeSize) const
{
    return std::make_shared<const ImageCatalogue>(
        QStringLiteral("Fixture"), SearchPaths(), largeSize);
}

// A linear scan returning the first entry whose iconName matches exactly. It gives -1 when there
// is no match, including for an empty catalogue.
int IndexOf(const ImageCatalogue &catalogue, const char *iconName)
{
    for (int i = 0; i < catalogue.Count(); ++i) {
        if (catalogue.At(i).iconName == QLatin1String(iconName))
            return i;
    }
    return -1;
}

void ExpectFilesWhereNamesLead(
    const ImageCatalogue &catalogue, const QStringList &searchPaths, int largeSize)
{
    // A separate IconTheme over the same paths, so the catalogue's files are checked against an
    // independent lookup.
    const IconTheme theme(catalogue.ThemeName(), searchPaths);
    for (int i = 0; i < catalogue.Count(); ++i) {
        const QString &name = catalogue.At(i).iconName;
        const QString path = theme.Lookup(name, largeSize);
        // A fatal assert stops before the comparison, because canonicalFilePath of an empty path
        // would be empty too.
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        // canonicalFilePath resolves every symbolic link and each "..". For example,
        // inode-directory.png compares as …/32x32/places/folder.png.
        EXPECT_EQ(catalogue.File(i), QFileInfo(path).canonicalFilePath()) << name.toStdString();
    }
    // Indexes just outside both ends of the range give an empty file name.
    EXPECT_TRUE(catalogue.File(-1).isEmpty());
    EXPECT_TRUE(catalogue.File(catalogue.Count()).isEmpty());
}

const CatalogueFixture &SharedFixture()
{
    // Initialised on the first call (thread-safe since C++11) and destroyed at program exit, so
    // its files stay on disk throughout.
    static const CatalogueFixture fixture;
    return fixture;
}

std::shared_ptr<const ImageCatalogue> SharedCatalogue()
{
    // Calling SharedFixture first ensures the fixture is on disk before the build. Every caller
    // gets the same shared catalogue.
    static const std::shared_ptr<const ImageCatalogue> catalogue = SharedFixture().Build();
    return catalogue;
}

} // namespace shell::testing
