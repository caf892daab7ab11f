// The picture the desktop shows for a file: the names tried for a MIME type, the entry a name
// leads to (through a link, or to a file of the same bytes), and a picture drawn without being
// kept.
#include "CatalogueFixture.h"
#include "SearchPath.h"

#include "shell/FilePicture.h"
#include "shell/ImageCatalogue.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::ImageCatalogue;
using testsupport::SearchPath;

// Its own picture, its generic one, those of its parent types (application/octet-stream's
// last), then the generic file's and the generic document's.
TEST(FilePicture, NamesOfATypeGoFromItsOwnToTheGenericFile)
{
    const QMimeDatabase database;
    EXPECT_EQ(shell::IconNamesFor(database.mimeTypeForName(QStringLiteral("application/pdf"))),
        (QStringList { QStringLiteral("application-pdf"), QStringLiteral("x-office-document"),
            QStringLiteral("application-octet-stream"), QStringLiteral("application-x-generic"),
            QStringLiteral("text-x-generic") }));
    const QStringList script = shell::IconNamesFor(
        database.mimeTypeForName(QStringLiteral("application/x-shellscript")));
    ASSERT_GE(script.size(), 4);
    EXPECT_EQ(script.mid(0, 2),
        (QStringList {
            QStringLiteral("application-x-shellscript"), QStringLiteral("text-x-script") }));
    EXPECT_TRUE(script.contains(QStringLiteral("application-x-executable")));
    EXPECT_TRUE(script.contains(QStringLiteral("text-x-generic")));
    EXPECT_EQ(script.last(), QStringLiteral("application-x-generic"));
    EXPECT_EQ(QStringList(script).removeDuplicates(), 0);
}

// The theme's folder as the search path names it, or through a link to the search path, so
// that no file of the theme is where its path says.
class FilePictureLed : public ::testing::TestWithParam<bool>
{
};

TEST_P(FilePictureLed, ANameLeadsToTheEntryOfItsFileOrOfItsBytes)
{
    SearchPath path;
    path.WriteIndex(QStringLiteral("Led"),
        testsupport::FixedDirs({ 32 }, { QStringLiteral("places"), QStringLiteral("apps") }));
    path.WritePng(QStringLiteral("Led/32x32/places/folder.png"), QSize(32, 32), QColor(10, 20, 30));
    // Programs' pictures, which the catalogue does not list: reached only by looking them up.
    path.Link(QStringLiteral("Led/32x32/apps/gd-linked-folder.png"),
        QStringLiteral("../places/folder.png"));
    path.WritePng(
        QStringLiteral("Led/32x32/apps/gd-copied-folder.png"), QSize(32, 32), QColor(10, 20, 30));
    path.WritePng(
        QStringLiteral("Led/32x32/apps/gd-other-folder.png"), QSize(32, 32), QColor(10, 20, 31));
    SearchPath linked;
    if (GetParam())
        linked.Link(QStringLiteral("icons"), path.Path());
    const QStringList searchPaths { GetParam() ? linked.Absolute(QStringLiteral("icons"))
                                               : path.Path() };
    const ImageCatalogue catalogue(QStringLiteral("Led"), searchPaths);
    shell::testing::ExpectFilesWhereNamesLead(catalogue, searchPaths);
    const int folder = shell::testing::IndexOf(catalogue, "folder");
    ASSERT_GE(folder, 0);
    EXPECT_EQ(catalogue.File(folder),
        QFileInfo(path.Absolute(QStringLiteral("Led/32x32/places/folder.png")))
            .canonicalFilePath());
    EXPECT_EQ(catalogue.IndexOf(QStringLiteral("folder")), folder);
    EXPECT_EQ(catalogue.IndexOf(QStringLiteral("gd-linked-folder")), folder);
    EXPECT_EQ(catalogue.IndexOf(QStringLiteral("gd-copied-folder")), folder);
    EXPECT_EQ(catalogue.IndexOf(QStringLiteral("gd-other-folder")), -1);
    EXPECT_EQ(catalogue.IndexOf(QStringLiteral("gd-no-such-picture")), -1);
}

INSTANTIATE_TEST_SUITE_P(Folders, FilePictureLed, ::testing::Bool(),
    [](const auto &test) { return std::string(test.param ? "ThroughALink" : "AsNamed"); });

TEST(FilePicture, AFolderShowsTheFolderEntry)
{
    const auto catalogue = shell::testing::SharedCatalogue();
    const SearchPath folder;
    EXPECT_EQ(shell::PictureIndexFor(*catalogue, folder.Path()),
        shell::testing::IndexOf(*catalogue, "folder"));
}

// Draw gives what Render gives, and keeps nothing.
TEST(ImageCatalogueDraw, GivesTheRenderedPictureAtEverySize)
{
    const auto catalogue = shell::testing::SharedCatalogue();
    ASSERT_GT(catalogue->Count(), 0);
    for (int index = 0; index < catalogue->Count(); ++index) {
        for (int size : { 1, 16, 24, 32, 48, 256 }) {
            const QImage drawn = catalogue->Draw(index, size);
            EXPECT_EQ(drawn.size(), QSize(size, size)) << index << " " << size;
            EXPECT_EQ(drawn.format(), QImage::Format_ARGB32);
            EXPECT_EQ(drawn, catalogue->Render(index, size)) << index << " " << size;
        }
    }
    EXPECT_TRUE(catalogue->Draw(-1, 32).isNull());
    EXPECT_TRUE(catalogue->Draw(catalogue->Count(), 32).isNull());
    EXPECT_TRUE(catalogue->Draw(0, 0).isNull());
}

} // namespace
