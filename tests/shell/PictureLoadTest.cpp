// A picture file read into memory and drawn from there: the reason a file is refused, an SVG
// without the files it names (and every byte of one that names none), a PNG checked before Qt
// decodes it, with nothing from the libraries on standard error.
#include "PictureLoad.h"
#include "SafeSvg.h"
#include "SearchPath.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

using testsupport::SearchPath;

QByteArray Svg(const QByteArray &inside)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\"#0000ff\"/>"
        + inside + "</svg>";
}

QByteArray RedPng(int width = 2, int height = 2)
{
    QImage red(width, height, QImage::Format_ARGB32);
    red.fill(Qt::red);
    return testsupport::PngBytes(red);
}

const EmbeddedCheck kKeepAll
    = [](const QByteArray &picture, bool &) { return std::optional<QByteArray>(picture); };

struct FileCase
{
    const char *label;
    const char *name;
    QByteArray bytes;
    bool drawn;
    const char *problem;
};

class PictureFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(PictureFileTest, IsDrawnOrRefusedWithItsReason)
{
    const FileCase &c = GetParam();
    SearchPath folder;
    folder.WriteText(QString::fromLatin1(c.name), c.bytes);
    ::testing::internal::CaptureStderr();
    const LoadedPicture loaded = LoadPictureFile(folder.Absolute(QString::fromLatin1(c.name)), 32);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(!loaded.image.isNull(), c.drawn);
    EXPECT_EQ(loaded.problem.toStdString(), c.problem);
    // libpng's own lines and Qt's notes stay off standard error: the caller says it once.
    EXPECT_EQ(printed, "");
}

// A PNG whose sRGB chunk names no rendering intent: libpng warns, and reads it all the same.
QByteArray WithAWarning()
{
    QFile file(QStringLiteral(GLIMMERDECK_PICTURE_FUZZ_CORPUS "/png-with-a-warning"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray WithDamagedHeader()
{
    QByteArray png = RedPng();
    png[29] = static_cast<char>(png[29] ^ 0x55);
    return png;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFileTest,
    ::testing::Values(FileCase { "Png", "a.png", RedPng(), true, "" },
        FileCase { "PngNamedAsSvg", "a.svg", RedPng(), true, "" },
        FileCase { "SvgNamedAsPng", "a.png", Svg({}), true, "" },
        FileCase { "PngWithAWarning", "a.png", WithAWarning(), true, "" },
        FileCase { "PngDamaged", "a.png", WithDamagedHeader(), false, "IHDR: CRC error" },
        FileCase { "PngCutShort", "a.png", RedPng().left(50), false,
            "the file ends before the picture does" },
        FileCase { "PngTooWide", "a.png", RedPng(4097, 1), false,
            "4097 x 1 pixels is larger than 4096 a side" },
        FileCase { "XpmTooTall", "a.xpm",
            "/* XPM */\nstatic char *x[] = {\n\"1 5000 1 1\",\n\"a c #ff0000\",\n", false,
            "1 x 5000 pixels is larger than 4096 a side" },
        FileCase { "SvgNamingAFile", "a.svg",
            Svg("<image width=\"8\" height=\"8\" "
                "xlink:href=\"/etc/hostname\"/>"),
            true, "the files it names are left out of its picture" },
        FileCase { "NotAPicture", "a.png", "hello", false, "not a PNG file" }),
    [](const auto &test) { return std::string(test.param.label); });

TEST(PictureFile, ThatIsMissingOrNoPlainFileGivesTheReasonAtOnce)
{
    SearchPath folder;
    folder.MakePipe(QStringLiteral("pipe.png"));
    folder.MakeFolder(QStringLiteral("folder.png"));
    EXPECT_EQ(LoadPictureFile(folder.Absolute(QStringLiteral("missing.png")), 16).problem,
        QStringLiteral("No such file or directory"));
    // A pipe without a writer: opened without waiting, and refused.
    EXPECT_EQ(LoadPictureFile(folder.Absolute(QStringLiteral("pipe.png")), 16).problem,
        QStringLiteral("not a plain file"));
    EXPECT_EQ(LoadPictureFile(folder.Absolute(QStringLiteral("folder.png")), 16).problem,
        QStringLiteral("not a plain file"));
}

TEST(SafeSvg, DocumentNamingNothingKeepsEveryByte)
{
    const QByteArray document = "<?xml version=\"1.0\"?>\n<!-- note -->\n"
        + Svg("<image width=\"8\" height=\"8\" xlink:href=\"data:image/png;base64,"
            + RedPng().toBase64() + "\"/>")
        + "\n";
    const SafeSvg safe = MakeSafeSvg(document, kKeepAll);
    EXPECT_EQ(safe.document, document);
    EXPECT_FALSE(safe.leftOut);
    EXPECT_TRUE(safe.problem.isEmpty());
}

struct Outside
{
    const char *label;
    QByteArray document;
};

class SafeSvgOutside : public ::testing::TestWithParam<Outside>
{
};

// Whatever Qt would read from elsewhere is gone, and the rest stays.
TEST_P(SafeSvgOutside, IsLeftOut)
{
    const SafeSvg safe = MakeSafeSvg(GetParam().document, kKeepAll);
    EXPECT_TRUE(safe.leftOut);
    ASSERT_TRUE(safe.problem.isEmpty()) << safe.problem.toStdString();
    QXmlStreamReader reader(safe.document);
    int rectangles = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        EXPECT_NE(reader.name(), u"image");
        EXPECT_NE(reader.processingInstructionTarget(), u"xml-stylesheet");
        rectangles += reader.isStartElement() && reader.name() == u"rect";
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(rectangles, 1);
}

INSTANTIATE_TEST_SUITE_P(Documents, SafeSvgOutside,
    ::testing::Values(
        Outside { "AbsolutePath", Svg("<image width=\"8\" height=\"8\" xlink:href=\"/x.png\"/>") },
        Outside {
            "RelativePath", Svg("<image width=\"8\" height=\"8\" xlink:href=\"../x.svg\"/>") },
        Outside { "FileUrl", Svg("<image width=\"8\" height=\"8\" xlink:href=\" file:///x\"/>") },
        Outside { "PlainHref", Svg("<image width=\"8\" height=\"8\" href=\"/x.png\"/>") },
        Outside { "Prefixed",
            Svg("<s:image xmlns:s=\"http://www.w3.org/2000/svg\" xlink:href=\"/x.png\"/>") },
        Outside { "FromTheTypeDeclaration",
            "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA \"/x.png\">]>"
                + Svg("<image width=\"8\" height=\"8\"/>") },
        Outside { "StyleSheet", "<?xml-stylesheet type=\"text/css\" href=\"/x.css\"?>" + Svg({}) }),
    [](const auto &test) { return std::string(test.param.label); });

TEST(SafeSvg, CompressedDocumentIsUnpackedAndChecked)
{
    const QByteArray plain = Svg("<image width=\"8\" height=\"8\" xlink:href=\"/x.png\"/>");
    const SafeSvg safe = MakeSafeSvg(testsupport::GzipBytes(plain), kKeepAll);
    EXPECT_TRUE(safe.leftOut);
    EXPECT_FALSE(safe.document.contains("image"));
    EXPECT_TRUE(safe.document.contains("<rect"));
    // Qt is given the plain document it was checked as, never a member to unpack its own way.
    const SafeSvg clean = MakeSafeSvg(testsupport::GzipBytes(Svg({})), kKeepAll);
    EXPECT_EQ(clean.document, Svg({}));
    const SafeSvg damaged = MakeSafeSvg(testsupport::GzipBytes(plain).left(20), kKeepAll);
    EXPECT_TRUE(damaged.document.isEmpty());
    EXPECT_FALSE(damaged.problem.isEmpty());
}

// Qt's reader stops at the same place and draws nothing; nothing before it is given to Qt.
TEST(SafeSvg, DocumentThatIsNotWellFormedIsRefused)
{
    for (const QByteArray &document :
        { Svg("<image width=\"8\" height=\"8\" xlink:href=\"/x.png\"/><rect>"),
            // Markup in an entity, which Qt's reader does not take either.
            "<!DOCTYPE svg [<!ENTITY i \"<image xlink:href='/x.png'/>\">]>" + Svg("&i;") }) {
        const SafeSvg safe = MakeSafeSvg(document, kKeepAll);
        EXPECT_TRUE(safe.document.isEmpty()) << document.toStdString();
        EXPECT_FALSE(safe.problem.isEmpty()) << document.toStdString();
    }
}

} // namespace
} // namespace shell
