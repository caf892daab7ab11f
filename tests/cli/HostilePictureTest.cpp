// Picture files a careful attacker would plant in a theme, drawn through the real program: an
// SVG naming itself, a named pipe, a file or a style sheet elsewhere; damaged, huge and
// unreadable PNGs. Each is drawn or left blank promptly, standard error naming the file once
// in the program's own words.
#include "CommandRun.h"
#include "SearchPath.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QImage>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::SearchPath;

const QString kProgram = QStringLiteral(GLIMMERDECK_EXECUTABLE);
const QString kTheme = QStringLiteral("GdCliHostile");
// These are QRgb values, 0xAARRGGBB. Blue is the rectangle Svg fills every picture with. Red is
// what RedPng or red.css would paint if a named file were used. Clear is the centre of a picture
// left blank.
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kClear = 0x00000000;

// Builds a 32 x 32 SVG that is already covered in blue, so any centre other than blue means
// `inside` painted over it. `before` goes ahead of the root element, where an xml-stylesheet
// instruction has to stand.
QByteArray Svg(const QByteArray &inside, const QByteArray &before = {})
{
    return before
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
          "width=\"32\" height=\"32\"><rect width=\"32\" height=\"32\" fill=\"#0000ff\"/>"
        + inside + "</svg>\n";
}

// Covers the whole picture, so a target that loaded would turn the centre red.
QByteArray Image(const QByteArray &href)
{
    return "<image width=\"32\" height=\"32\" xlink:href=\"" + href + "\"/>";
}

// Solid, opaque red, encoded through testsupport::PngBytes.
QByteArray RedPng(int width = 4, int height = 4)
{
    QImage red(width, height, QImage::Format_ARGB32);
    red.fill(Qt::red);
    return testsupport::PngBytes(red);
}

// A PNG header of width x height pixels with a little data: libpng learns its size first.
QByteArray HugePng(int side)
{
    // Starts from a valid 1 x 1 PNG. The 8-byte signature and IHDR's length fill bytes 0 to 11, so
    // the 17 bytes from 12 are the chunk type and its 13 data bytes, and the CRC follows at byte
    // 29.
    QByteArray png = RedPng(1, 1);
    // IHDR's width and height, then its checksum.
    QByteArray header = png.mid(12, 17);
    // Writes `side` big-endian into both the width (header bytes 4 to 7) and the height (bytes 8
    // to 11). For example, 30000 is 0x00007530, which gives 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
        header[8 + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
    }
    // The CRC covers the type and the data, so it is recomputed. A stale CRC would fail as a
    // damaged header rather than as an oversized picture.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(header.constData()), 17);
    png.replace(12, 17, header);
    // Stored big-endian over the old CRC at bytes 29 to 32; the one pixel of image data is left as
    // it was.
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return png;
}

struct Planted
{
    const char *label;
    // The icon, in the theme's scalable or 32-pixel folder by its extension.
    const char *file;
    // Its bytes, given the theme's folder (where other planted files are).
    std::function<QByteArray(const QString &folder)> bytes;
    QRgb centre; // of the picture drawn
    const char *reason; // what standard error says of it; nullptr: nothing
};

class HostilePictureTest : public ::testing::TestWithParam<Planted>
{
protected:
    void SetUp() override
    {
        // Declares two mimetypes folders, one Scalable and one Fixed at 32 pixels, so that both
        // SVG and PNG plants are found as icons.
        m_path.WriteIndex(kTheme,
            { { QStringLiteral("scalable/mimetypes"), 32, QStringLiteral("Scalable"),
                  QStringLiteral("MimeTypes"), 8, 512, 0 },
                { QStringLiteral("32x32/mimetypes"), 32, QStringLiteral("Fixed"),
                    QStringLiteral("MimeTypes"), 0, 0, 0 } });
        // The pipe, the picture and the style sheet sit at the top of the search path, outside the
        // theme. Opening the pipe for reading would wait for a writer that never comes, so
        // touching it shows up as a hang.
        m_path.MakePipe(QStringLiteral("pipe"));
        m_path.WriteText(QStringLiteral("red.png"), RedPng());
        m_path.WriteText(QStringLiteral("red.css"), "rect { fill: #ff0000 }");
        // The theme's one other picture, so that it has one whatever the planted file is.
        m_path.WriteSvg(
            QStringLiteral("%1/scalable/mimetypes/text-x-generic.svg").arg(kTheme), Qt::green);
    }

    // Places the file in the scalable folder when its name contains ".svg" and in 32x32 otherwise.
    // Returns the file's absolute path, which the error message has to end with.
    QString Plant(const Planted &planted)
    {
        const QString name = QString::fromLatin1(planted.file);
        const QString relative
            = QStringLiteral("%1/%2/mimetypes/%3")
                  .arg(kTheme,
                      name.contains(QLatin1String(".svg")) ? QStringLiteral("scalable")
                                                           : QStringLiteral("32x32"),
                      name);
        // The bytes are only made here, from the search path, so that SVGs can name absolute paths
        // inside it.
        m_path.WriteText(relative, planted.bytes(m_path.Path()));
        return m_path.Absolute(relative);
    }

    // The index `list` gives the icon `iconName`, or -1.
    int IndexOf(const CommandRun &run, const QString &iconName) const
    {
        const CommandResult listed
            = run.Run({ QStringLiteral("list"), QStringLiteral("--theme"), kTheme });
        // Each listed line has four tab-separated columns, with the index first and the icon name
        // third; the first line that matches wins.
        for (const QByteArray &line : listed.out.split('\n')) {
            const QList<QByteArray> columns = line.split('\t');
            if (columns.size() == 4 && columns[2] == iconName.toUtf8())
                return columns[0].toInt();
        }
        return -1;
    }

    SearchPath m_path;
};

TEST_P(HostilePictureTest, IsDrawnFromItsOwnBytesAndNamedOnce)
{
    const Planted &planted = GetParam();
    const QString file = Plant(planted);
    const CommandRun run(kProgram, m_path.Path());
    // The icon name is the file name up to its first dot: "image-x-generic.svg" gives
    // "image-x-generic".
    const QString iconName = QString::fromLatin1(planted.file).section(QLatin1Char('.'), 0, 0);
    const int index = IndexOf(run, iconName);
    ASSERT_GE(index, 0) << iconName.toStdString();
    // Each size is drawn in a separate run, so the rule of one line on standard error holds for
    // each run.
    for (const char *size : { "16", "32", "256" }) {
        const CommandResult saved = run.Run(
            { QStringLiteral("save"), QString::number(index), QStringLiteral("-"),
                QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--size"),
                QString::fromLatin1(size), QStringLiteral("--theme"), kTheme },
            20000);
        // A run cut off by its 20-second limit, or one that crashes, counts as not finished; a
        // read that blocks on the pipe would end up here.
        ASSERT_TRUE(saved.finished) << "crashed or hung at " << size;
        EXPECT_EQ(saved.exitCode, 0) << size;
        const QImage picture = QImage::fromData(saved.out, "PNG");
        ASSERT_FALSE(picture.isNull()) << size;
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), planted.centre) << size;
        if (!planted.reason) {
            EXPECT_EQ(saved.err.toStdString(), "") << size;
            continue;
        }
        // One line, naming the file as the program reaches it (through its data folder: the
        // same tail).
        const QByteArray tail = QFile::encodeName(file.mid(m_path.Path().size()));
        EXPECT_EQ(saved.err.count('\n'), 1) << saved.err.toStdString();
        EXPECT_TRUE(saved.err.startsWith("glimmerdeck: cannot read /")) << saved.err.toStdString();
        EXPECT_TRUE(saved.err.endsWith(tail + ": " + planted.reason + "\n"))
            << saved.err.toStdString();
    }
}

// Each case gives the colour expected at the centre and the reason text, or nullptr for a silent
// run. The PNG cases cover a file cut at 60 bytes, one of 30000 a side (over the 4096 limit) and
// one exactly 4096 wide, which has to pass silently. The last case is an SVG that is not XML.
const Planted kPlanted[] = {
    { "SvgNamingItself", "image-x-generic.svg",
        [](const QString &folder) {
            // The picture names its own absolute path.
            return Svg(Image(QFile::encodeName(folder)
                + "/GdCliHostile/scalable/mimetypes/image-x-generic.svg"));
        },
        kBlue, "the files it names are left out of its picture" },
    // Compressed, under the name of a plain one.
    { "CompressedSvgNamingItself", "application-pdf.svg",
        [](const QString &folder) {
            // Gzip bytes stored under a plain .svg name, naming that same file.
            return testsupport::GzipBytes(Svg(Image(QFile::encodeName(folder)
                + "/GdCliHostile/scalable/mimetypes/application-pdf.svg")));
        },
        kBlue, "the files it names are left out of its picture" },
    { "SvgNamingAPipe", "text-html.svg",
        [](const QString &folder) { return Svg(Image(QFile::encodeName(folder) + "/pipe")); },
        kBlue, "the files it names are left out of its picture" },
    { "SvgNamingAPictureElsewhere", "text-x-csrc.svg",
        [](const QString &folder) { return Svg(Image(QFile::encodeName(folder) + "/red.png")); },
        kBlue, "the files it names are left out of its picture" },
    { "SvgNamingAPictureAboveIt", "text-x-python.svg",
        [](const QString &) { return Svg(Image("../../../red.png")); }, kBlue,
        "the files it names are left out of its picture" },
    { "SvgWithAPrefixedImage", "text-x-java.svg",
        [](const QString &folder) {
            // The same image element, but under an svg: prefix bound to the SVG namespace instead
            // of the default namespace.
            return Svg("<svg:image xmlns:svg=\"http://www.w3.org/2000/svg\" width=\"32\" "
                       "height=\"32\" xlink:href=\""
                + QFile::encodeName(folder) + "/red.png\"/>");
        },
        kBlue, "the files it names are left out of its picture" },
    { "SvgNamingAStyleSheet", "text-css.svg",
        [](const QString &folder) {
            // The style sheet, which would fill the rectangle red, is named by a processing
            // instruction placed before the root element.
            return Svg({},
                "<?xml-stylesheet type=\"text/css\" href=\"" + QFile::encodeName(folder)
                    + "/red.css\"?>\n");
        },
        kBlue, "the files it names are left out of its picture" },
    { "SvgNamingAStyleSheetPipe", "text-markdown.svg",
        [](const QString &folder) {
            // Like the style sheet case, but it names the pipe, which would block a reader.
            return Svg({},
                "<?xml-stylesheet type=\"text/css\" href=\"" + QFile::encodeName(folder)
                    + "/pipe\"?>\n");
        },
        kBlue, "the files it names are left out of its picture" },
    { "SvgEmbeddingAnSvgNamingAFile", "text-x-makefile.svg",
        [](const QString &folder) {
            const QByteArray inner = Svg(Image(QFile::encodeName(folder) + "/red.png"));
            // The inner SVG is a data URL rather than a file, yet the file it names must still be
            // left out, so the centre stays blue.
            return Svg(Image("data:image/svg+xml;base64," + inner.toBase64()));
        },
        kBlue, "the files it names are left out of its picture" },
    { "SvgEmbeddingAPicture", "application-x-shellscript.svg",
        [](const QString &) { return Svg(Image("data:image/png;base64," + RedPng().toBase64())); },
        kRed, nullptr },
    { "PngWithADamagedHeader", "image-png.png",
        [](const QString &) {
            // png[29] is the first byte of IHDR's CRC. XOR with 0x55 changes it so the check
            // fails, while the pixel data stays whole.
            QByteArray png = RedPng();
            png[29] = static_cast<char>(png[29] ^ 0x55);
            return png;
        },
        kClear, "IHDR: CRC error" },
    { "PngCutShort", "image-jpeg.png", [](const QString &) { return RedPng().left(60); }, kClear,
        "the file ends before the picture does" },
    { "PngTooLargeForAnIcon", "image-gif.png", [](const QString &) { return HugePng(30000); },
        kClear, "30000 x 30000 pixels is larger than 4096 a side" },
    { "PngAsLargeAsAllowed", "image-bmp.png", [](const QString &) { return RedPng(4096, 1); },
        kClear, nullptr },
    { "SvgThatIsNotXml", "image-tiff.svg", [](const QString &) { return QByteArray("<svg"); },
        kClear, "line 1: Premature end of document." },
};

// Names each test instance after its case's label, for example SvgNamingAPipe.
INSTANTIATE_TEST_SUITE_P(Planted, HostilePictureTest, ::testing::ValuesIn(kPlanted),
    [](const auto &test) { return std::string(test.param.label); });

// A picture its reader may not open: the system's reason, not a library's guess. Root reads
// any file, so as root the program runs as nobody.
TEST_F(HostilePictureTest, UnreadablePictureGivesTheSystemsReason)
{
    // Plants a readable red PNG in the 32x32 folder; its label, centre and reason are not used
    // here.
    const QString file
        = Plant({ "", "image-png.png", [](const QString &) { return RedPng(); }, 0, nullptr });
    // Empty permissions clear every bit, so only root could still read the file.
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    const bool root = geteuid() == 0;
    // As root, the program is started through setpriv with uid and gid 65534 and no supplementary
    // groups. `before` carries those arguments ahead of each command.
    CommandRun run(root ? QStringLiteral("/usr/bin/setpriv") : kProgram, m_path.Path());
    QStringList before;
    if (root) {
        before = { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), kProgram };
        // Nobody must reach the theme and the program's home.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
        // The search path and the folder above the config folder get owner rwx plus other r-x.
        // That lets the unprivileged user walk into them while the icon file itself stays closed.
        for (const QString &folder :
            { m_path.Path(), run.ConfigFolder().section(QLatin1Char('/'), 0, -2) })
            ASSERT_TRUE(QFile::setPermissions(folder, open)) << folder.toStdString();
    }
    const CommandResult listed = run.Run(
        before + QStringList { QStringLiteral("list"), QStringLiteral("--theme"), kTheme });
    int index = -1;
    for (const QByteArray &line : listed.out.split('\n')) {
        // If more than one line names image-png, the last one gives the index.
        if (line.contains("\timage-png\t"))
            index = line.split('\t').first().toInt();
    }
    ASSERT_GE(index, 0) << listed.err.toStdString();
    // An ico holds several sizes, so the file is drawn more than once in this single run.
    const CommandResult saved = run.Run(before
        + QStringList { QStringLiteral("save"), QString::number(index), QStringLiteral("-"),
            QStringLiteral("--format"), QStringLiteral("ico"), QStringLiteral("--theme"), kTheme });
    ASSERT_TRUE(saved.finished);
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_FALSE(saved.out.isEmpty());
    // Once, though the icon draws it at five sizes; nothing from the libraries.
    const QList<QByteArray> lines = saved.err.split('\n');
    // Splitting on '\n' turns one newline-ended line into the line plus an empty tail, so exactly
    // one line gives two parts.
    ASSERT_EQ(lines.size(), 2) << saved.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("glimmerdeck: cannot read /")) << lines[0].toStdString();
    // This is the system's text for EACCES.
    EXPECT_TRUE(lines[0].endsWith("/mimetypes/image-png.png: Permission denied"))
        << lines[0].toStdString();
}

} // namespace
