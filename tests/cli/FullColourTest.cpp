// The full-colour formats, --size, --sizes and `which`, through the real executable. Written
// files are read back by Pillow, icotool, ImageMagick and Qt's readers.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::FixtureTheme;

// The program under test, for AdwaitaIconTest, which builds its own CommandRun instead of using
// the suite's.
const QString kProgram = QStringLiteral(GLIMMERDECK_EXECUTABLE);
const QString kThemeName = QStringLiteral("GdSizes");
// Sizes of the fixture's theme files; there is no 256 file, so a 256-pixel picture must be scaled
// from another size (48 in the png_256 case).
const std::vector<int> kThemeSizes { 16, 24, 32, 48 };

// The folder's file of each size has a colour of its own, so that an image tells which file it
// was drawn from: the left quarter clear, the next quarter half transparent, the rest solid.
QColor FolderColour(int size)
{
    // 48 and every other size take yellow, so a picture drawn from the 48 file reads as 255,255,0.
    switch (size) {
    case 16:
        return QColor(255, 0, 0);
    case 24:
        return QColor(0, 255, 0);
    case 32:
        return QColor(0, 0, 255);
    default:
        return QColor(255, 255, 0);
    }
}

// Fills the picture with the size's colour, then rewrites the left half: columns below size/4
// become 0 (transparent black), the rest of that half gets the colour at alpha 96. For 32: columns
// 0-7 clear, 8-15 half, 16-31 solid, so the counts are 256, 256 and 512.
QImage FolderPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(FolderColour(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size / 2; ++x) {
            QColor colour = FolderColour(size);
            colour.setAlpha(x < size / 4 ? 0 : 96);
            image.setPixel(x, y, x < size / 4 ? 0u : colour.rgba());
        }
    }
    return image;
}

// Five icons are flat colours; the folder is drawn per size by FolderPicture, so each of its files
// can be told apart by colour and alpha.
std::vector<FixtureTheme::Icon> FixtureIcons()
{
    const auto plain = [](const char *context, const char *name, QColor colour) {
        return FixtureTheme::Icon { QString::fromLatin1(context), QString::fromLatin1(name),
            colour };
    };
    std::vector<FixtureTheme::Icon> icons {
        plain("mimetypes", "text-x-generic", QColor(128, 128, 128)),
        plain("mimetypes", "application-x-executable", QColor(0, 128, 0)),
        { QStringLiteral("places"), QStringLiteral("folder"), {}, false, FolderPicture },
        plain("mimetypes", "image-png", QColor(0, 0, 128)),
        plain("mimetypes", "application-pdf", QColor(128, 0, 0)),
        plain("mimetypes", "application-x-generic", QColor(128, 128, 0)),
    };
    return icons;
}

std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// A program's standard output, or a failure with its standard error.
QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << Text(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

// Runs python3 with the script path as its first argument and the test's arguments after it.
QByteArray Python(const char *script, const QStringList &arguments)
{
    return RunTool(
        QStringLiteral("/usr/bin/python3"), QStringList { QString::fromUtf8(script) } + arguments);
}

class FullColourTest : public clitest::ThemeSuite<FullColourTest>
{
public:
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        return std::make_unique<FixtureTheme>(kThemeName, FixtureIcons(), kThemeSizes);
    }

protected:
    // Takes the list by value, so appending --theme never changes the caller's list; every run
    // uses the fixture theme.
    CommandResult Run(QStringList arguments) const
    {
        arguments << QStringLiteral("--theme") << kThemeName;
        return m_run.Run(arguments);
    }
    // Runs and expects success with nothing on standard output or error.
    void Succeed(const QStringList &arguments) const
    {
        const CommandResult result = Run(arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << Text(result.err);
        EXPECT_EQ(Text(result.out), "");
        EXPECT_EQ(Text(result.err), "");
    }
    // A negative index from EntryOf is reported as a failure but still returned, so the test goes
    // on and fails at its checks.
    static int IndexOf(const char *iconName)
    {
        const int index = EntryOf(QLatin1String(iconName));
        if (index < 0)
            ADD_FAILURE() << "no entry " << iconName;
        return index;
    }
    // Builds <search path>/<theme>/<size>x<size>/<context>/<name>.png: the first arg fills %1 and
    // %2, the next %3 (both uses), the last %4 and %5. For 32, "places", "folder" this gives
    // .../GdSizes/32x32/places/folder.png.
    static QString ThemeFile(int size, const char *context, const char *name)
    {
        return QStringLiteral("%1/%2/%3x%3/%4/%5.png")
            .arg(s_theme->SearchPaths().first(), kThemeName)
            .arg(size)
            .arg(QLatin1String(context), QLatin1String(name));
    }
    // The tab-separated line expected from which for an entry: index, type name, icon name, file,
    // ending in a newline.
    static QByteArray ListLine(int index)
    {
        const shell::ImageCatalogue::Entry &entry = s_catalogue->At(index);
        return QByteArray::number(index) + '\t' + entry.typeName.toUtf8() + '\t'
            + entry.iconName.toUtf8() + '\t' + s_catalogue->File(index).toUtf8() + '\n';
    }
};

// --- single pictures at a size ---------------------------------------------------------------

struct SizeCase
{
    // Names the instantiated test and is what PrintTo prints.
    const char *label;
    const char *format;
    QStringList options;
    const char *pillow; // Pillow's format and mode
    // The width and height the saved picture must have.
    int side;
    int drawnFrom; // the theme file's size the picture comes from
    bool alpha; // the picture with its alpha (else drawn onto white, or masked)
    bool masked; // an icon's 1-bit mask: clear below alpha 128, solid above
};

// Lets gtest print a case by its label in failure messages instead of dumping the struct's bytes.
void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.label;
}

class SizeTest : public FullColourTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(SizeTest, DrawsThePictureOfThatSizeFromTheThemesBestFile)
{
    const SizeCase &c = GetParam();
    const QString path = PathOf("picture");
    Succeed(QStringList { QStringLiteral("save"), QString::number(IndexOf("folder")), path,
                QStringLiteral("--format"), QString::fromLatin1(c.format) }
        + c.options);
    // The solid right edge, the half-transparent second quarter and the clear left edge.
    const int solidX = c.side - 1;
    const int halfX = c.side / 4 + c.side / 8;
    // The read-back script gets the path and three x,y pairs; the test expects four lines back:
    // format and size, then one R,G,B,A line for each point.
    const QByteArray read = Python(READ_BACK_SCRIPT,
        { path, QString::number(solidX), QString::number(c.side / 2), QString::number(halfX),
            QString::number(c.side / 2), QStringLiteral("0"), QString::number(c.side / 2) });
    const QList<QByteArray> lines = read.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << Text(read);
    EXPECT_EQ(Text(lines[0]),
        std::string(c.pillow) + " " + std::to_string(c.side) + "x" + std::to_string(c.side));
    // The colour comes from drawnFrom, not side: png_256 is scaled from the 48 file, so its solid
    // pixel must be yellow.
    const QColor colour = FolderColour(c.drawnFrom);
    const std::string rgb = std::to_string(colour.red()) + "," + std::to_string(colour.green())
        + "," + std::to_string(colour.blue());
    EXPECT_EQ(Text(lines[1]), rgb + ",255");
    // With alpha, the half point keeps alpha 96 and the clear point is all zero. A masked icon
    // checks only the clear point, which is below the mask's threshold of 128. Without alpha or
    // mask, the clear pixel comes out as the white it was drawn onto.
    if (c.alpha) {
        EXPECT_EQ(Text(lines[2]), rgb + ",96");
        EXPECT_EQ(Text(lines[3]), "0,0,0,0");
    } else if (c.masked) {
        EXPECT_EQ(Text(lines[3]), "0,0,0,0");
    } else {
        EXPECT_EQ(Text(lines[3]), "255,255,255,255"); // drawn onto white
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SizeTest,
    ::testing::Values(
        SizeCase { "bmp4_48", "bmp4", { QStringLiteral("--size"), QStringLiteral("48") }, "BMP", 48,
            48, false, false },
        SizeCase { "bmp8_24", "bmp8", { QStringLiteral("--size"), QStringLiteral("24") }, "BMP", 24,
            24, false, false },
        SizeCase { "bmp24_16", "bmp24", { QStringLiteral("--size"), QStringLiteral("16") }, "BMP",
            16, 16, false, false },
        SizeCase { "bmp32", "bmp32", {}, "BMP", 32, 32, true, false },
        SizeCase {
            "bmp32_small", "bmp32", { QStringLiteral("--small") }, "BMP", 16, 16, true, false },
        SizeCase { "bmp32_24", "bmp32", { QStringLiteral("--size"), QStringLiteral("24") }, "BMP",
            24, 24, true, false },
        SizeCase { "png", "png", {}, "PNG", 32, 32, true, false },
        SizeCase { "png_small", "png", { QStringLiteral("--small") }, "PNG", 16, 16, true, false },
        SizeCase { "png_48", "png", { QStringLiteral("--size"), QStringLiteral("48") }, "PNG", 48,
            48, true, false },
        // No file of 256: the nearest, 48, scaled.
        SizeCase { "png_256", "png", { QStringLiteral("--size"), QStringLiteral("256") }, "PNG",
            256, 48, true, false },
        SizeCase { "ico16_48", "ico16", { QStringLiteral("--size"), QStringLiteral("48") }, "ICO",
            48, 48, false, true },
        SizeCase { "ico256_24", "ico256", { QStringLiteral("--size"), QStringLiteral("24") }, "ICO",
            24, 24, false, true }),
    [](const auto &test) { return std::string(test.param.label); });

// The full-colour single pictures are the theme's own files, pixel for pixel, colour and alpha
// (PNG data compared decoded: its bytes change with zlib and Qt).
class OwnFileTest : public FullColourTest,
                    public ::testing::WithParamInterface<std::tuple<const char *, int>>
{
};

TEST_P(OwnFileTest, EqualsTheThemesFileOfThatSize)
{
    // Saves the folder at one theme size, then Pillow decodes both files to RGBA and prints True
    // only if size and pixel bytes are equal.
    const auto [format, size] = GetParam();
    const QString path = PathOf("picture");
    Succeed({ QStringLiteral("save"), QString::number(IndexOf("folder")), path,
        QStringLiteral("--format"), QString::fromLatin1(format), QStringLiteral("--size"),
        QString::number(size) });
    const QByteArray same = RunTool(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys\nfrom PIL import Image\n"
                           "a, b = (Image.open(p).convert('RGBA') for p in sys.argv[1:])\n"
                           "print(a.size == b.size and a.tobytes() == b.tobytes())"),
            path, ThemeFile(size, "places", "folder") });
    EXPECT_EQ(Text(same), "True\n");
}

// png and bmp32 at each of the four theme sizes: eight cases, named e.g. png_16 and bmp32_48.
INSTANTIATE_TEST_SUITE_P(Sizes, OwnFileTest,
    ::testing::Combine(::testing::Values("png", "bmp32"), ::testing::ValuesIn(kThemeSizes)),
    [](const auto &test) {
        return std::string(std::get<0>(test.param)) + "_" + std::to_string(std::get<1>(test.param));
    });

TEST_F(FullColourTest, SizeOneIsOnePixel)
{
    // Only the reported size is checked, from the line ending " 1x1".
    for (const char *format : { "png", "bmp32", "bmp24", "ico256" }) {
        SCOPED_TRACE(format);
        const QString path = PathOf(format);
        Succeed({ QStringLiteral("save"), QString::number(IndexOf("folder")), path,
            QStringLiteral("--format"), QString::fromLatin1(format), QStringLiteral("--size"),
            QStringLiteral("1") });
        const QByteArray read = Python(READ_BACK_SCRIPT, { path });
        EXPECT_TRUE(read.endsWith(" 1x1\n")) << Text(read);
    }
}

// --- bmp32: the alpha readers keep -----------------------------------------------------------

TEST_F(FullColourTest, Bitmap32KeepsItsAlphaForEveryReader)
{
    const QString path = PathOf("alpha.bmp");
    Succeed({ QStringLiteral("save"), QString::number(IndexOf("folder")), path,
        QStringLiteral("--format"), QStringLiteral("bmp32") });
    const QByteArray bytes = testsupport::ReadFile(path);
    // At least a 14-byte file header, a 124-byte info header and 32 x 32 pixels of 4 bytes: 4234
    // bytes for the default 32-pixel picture.
    ASSERT_GE(bytes.size(), 14 + 124 + 32 * 32 * 4);
    // Byte 14 is the low byte of the info header's size field; 124 is the size of a
    // BITMAPV5HEADER.
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(14)), 124); // BITMAPV5HEADER

    // Qt.
    QImageReader reader(path, "bmp");
    const QImage qt = reader.read();
    ASSERT_FALSE(qt.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(qt.hasAlphaChannel());
    // At 32 pixels, column 31 is solid blue, column 12 lies in the half quarter (8-15) and column
    // 0 in the clear quarter.
    EXPECT_EQ(qt.pixelColor(31, 16).rgba(), FolderColour(32).rgba());
    EXPECT_EQ(qAlpha(qt.pixel(12, 16)), 96);
    EXPECT_EQ(qAlpha(qt.pixel(0, 16)), 0);

    // ImageMagick: the alpha channel and the same three pixels.
    const QByteArray magick = RunTool(QStringLiteral("convert"),
        { path, QStringLiteral("-format"),
            QStringLiteral("%[channels] %[fx:int(255*p{31,16}.a)] %[fx:int(255*p{12,16}.a+0.5)] "
                           "%[fx:int(255*p{0,16}.a)] %[fx:int(255*p{31,16}.b)]"),
            QStringLiteral("info:") });
    EXPECT_EQ(Text(magick), "srgba 255 96 0 255");
}

// --- ico: every size from its own file -------------------------------------------------------

TEST_F(FullColourTest, IconHoldsEverySizeDrawnFromItsOwnFile)
{
    const QString path = PathOf("folder.ico");
    Succeed({ QStringLiteral("save"), QString::number(IndexOf("folder")), path,
        QStringLiteral("--format"), QStringLiteral("ico") });

    QStringList comparisons;
    // Each argument "size=file" asks the check script to compare that image in the icon with the
    // theme's file.
    for (int size : kThemeSizes)
        comparisons << QStringLiteral("%1=%2").arg(size).arg(ThemeFile(size, "places", "folder"));
    const QByteArray read = Python(CHECK_ICON_SCRIPT, QStringList { path } + comparisons);
    const QList<QByteArray> lines = read.trimmed().split('\n');
    // Eleven lines: the size list, five per-size lines, the PNG line and four SAME lines.
    ASSERT_EQ(lines.size(), 11) << Text(read);
    EXPECT_EQ(Text(lines[0]), "ICO 16,24,32,48,256");
    // A quarter of each picture clear, a quarter half transparent, as in the theme's files.
    EXPECT_EQ(Text(lines[1]), "16 RGBA clear=64 half=64 solid=128");
    EXPECT_EQ(Text(lines[2]), "24 RGBA clear=144 half=144 solid=288");
    EXPECT_EQ(Text(lines[3]), "32 RGBA clear=256 half=256 solid=512");
    EXPECT_EQ(Text(lines[4]), "48 RGBA clear=576 half=576 solid=1152");
    // There is no 256 theme file, so that image is scaled and its counts depend on scaling; only
    // its start is checked.
    EXPECT_TRUE(lines[5].startsWith("256 RGBA clear=")) << Text(lines[5]);
    EXPECT_EQ(Text(lines[6]), "PNG 256"); // only the 256 one, and it is one
    for (std::size_t i = 0; i < kThemeSizes.size(); ++i)
        EXPECT_EQ(
            Text(lines[7 + static_cast<qsizetype>(i)]), "SAME " + std::to_string(kThemeSizes[i]));

    // icotool: five images, each 32 bits, listed in the order of their data: the PNG image's
    // first, then the bitmaps' ascending.
    const QByteArray icotool = RunTool(QStringLiteral("icotool"), { QStringLiteral("-l"), path });
    const QList<QByteArray> entries = icotool.trimmed().split('\n');
    ASSERT_EQ(entries.size(), 5) << Text(icotool);
    const std::vector<int> sizes { 256, 16, 24, 32, 48 };
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray &entry = entries[static_cast<qsizetype>(i)];
        // The space after the width keeps 16 from also matching a width such as 160.
        EXPECT_TRUE(entry.contains("--width=" + QByteArray::number(sizes[i]) + " ")) << Text(entry);
        EXPECT_TRUE(entry.contains("--bit-depth=32")) << Text(entry);
    }

    // ImageMagick: the same five sizes.
    EXPECT_EQ(Text(RunTool(QStringLiteral("identify"),
                  { QStringLiteral("-format"), QStringLiteral("%w:%h "), path })),
        "16:16 24:24 32:32 48:48 256:256 ");
}

TEST_F(FullColourTest, IconOfChosenSizesHoldsThoseAscending)
{
    const QString path = PathOf("three.ico");
    // Sizes are given out of order and without 256; the icon must list them ascending, and its PNG
    // line stays empty because no 256 image exists.
    Succeed({ QStringLiteral("save"), QString::number(IndexOf("folder")), path,
        QStringLiteral("--format"), QStringLiteral("ico"), QStringLiteral("--sizes"),
        QStringLiteral("48,16,32") });
    const QByteArray read = Python(CHECK_ICON_SCRIPT,
        { path, QStringLiteral("16=") + ThemeFile(16, "places", "folder"),
            QStringLiteral("48=") + ThemeFile(48, "places", "folder") });
    EXPECT_EQ(Text(read),
        "ICO 16,32,48\n"
        "16 RGBA clear=64 half=64 solid=128\n"
        "32 RGBA clear=256 half=256 solid=512\n"
        "48 RGBA clear=576 half=576 solid=1152\n"
        "PNG \n"
        "SAME 16\nSAME 48\n");
}

TEST_F(FullColourTest, ExportWritesAnIconOfEverySizeForEachPicture)
{
    const QString folder = PathOf("icons");
    Succeed({ QStringLiteral("export"), folder, QStringLiteral("--format"), QStringLiteral("ico"),
        QStringLiteral("--sizes"), QStringLiteral("16,256") });
    // Hidden files are listed too, so a stray dot file would break the count; each entry i must be
    // i.ico, with 16 and 256 in it and 256 as its only PNG image.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(names.size(), s_catalogue->Count());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], QStringLiteral("%1.ico").arg(i));
        const QByteArray read = Python(CHECK_ICON_SCRIPT, { QDir(folder).filePath(names[i]) });
        EXPECT_TRUE(read.startsWith("ICO 16,256\n")) << Text(read);
        EXPECT_TRUE(read.endsWith("PNG 256\n")) << Text(read);
    }
}

// Adwaita keeps PNG files of 16, 24, 32 and 48 pixels, and its 256-pixel pictures in a scalable
// folder of 512-pixel files.
const QString kAdwaita = QStringLiteral("/usr/share/icons/Adwaita");

// Runs against the installed Adwaita theme instead of a fixture, and skips when it is missing.
class AdwaitaIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kAdwaita + QStringLiteral("/index.theme")))
            GTEST_SKIP() << "Adwaita (adwaita-icon-theme) is not installed";
        // list --json gives each entry's iconName and index; the folder entry's index is kept, and
        // if several match, the last one wins.
        const CommandResult list = m_run.Run({ QStringLiteral("list"), QStringLiteral("--json"),
            QStringLiteral("--theme"), QStringLiteral("Adwaita") });
        ASSERT_EQ(list.exitCode, 0) << Text(list.err);
        for (const QJsonValue entry : QJsonDocument::fromJson(list.out).array()) {
            if (entry[QStringLiteral("iconName")].toString() == QLatin1String("folder"))
                m_folder = entry[QStringLiteral("index")].toInt();
        }
        ASSERT_GE(m_folder, 0);
    }
    // Saves Adwaita's folder picture as an icon of the default sizes, or of `sizes`.
    QString SaveFolderIcon(const QString &sizes = {}) const
    {
        // The sizes go into the file name, so icons of different sizes in one test never overwrite
        // each other.
        const QString path = m_saved.PathOf(QStringLiteral("folder%1.ico").arg(sizes));
        QStringList arguments { QStringLiteral("save"), QString::number(m_folder), path,
            QStringLiteral("--format"), QStringLiteral("ico"), QStringLiteral("--theme"),
            QStringLiteral("Adwaita") };
        if (!sizes.isEmpty())
            arguments << QStringLiteral("--sizes") << sizes;
        const CommandResult save = m_run.Run(arguments);
        EXPECT_EQ(save.exitCode, 0) << Text(save.err);
        return path;
    }

    // The second argument points the program at the system's icon folder, so --theme Adwaita
    // resolves there.
    const CommandRun m_run { kProgram, QStringLiteral("/usr/share/icons") };
    const testsupport::SaveFolder m_saved;
    // Stays -1 until SetUp finds the folder entry; the ASSERT_GE in SetUp rejects a theme without
    // one.
    int m_folder = -1;
};

TEST_F(AdwaitaIconTest, EachImageIsTheThemesOwnPictureOfThatSize)
{
    const QString &folder = kAdwaita;
    const QString path = SaveFolderIcon();
    const auto file = [&](int size) {
        return QStringLiteral("%1/%2x%2/places/folder.png").arg(folder).arg(size);
    };
    // "size=file" pairs give SAME lines; "256~file" pairs give a NEAR line with a distance,
    // compared here for the 512 and the 48 file.
    const QByteArray read = Python(CHECK_ICON_SCRIPT,
        { path, QStringLiteral("16=") + file(16), QStringLiteral("24=") + file(24),
            QStringLiteral("32=") + file(32), QStringLiteral("48=") + file(48),
            QStringLiteral("256~") + file(512), QStringLiteral("256~") + file(48) });
    const QList<QByteArray> lines = read.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 13) << Text(read);
    EXPECT_EQ(Text(lines[0]), "ICO 16,24,32,48,256");
    EXPECT_EQ(Text(lines[6]), "PNG 256");
    EXPECT_EQ(Text(lines[7]), "SAME 16");
    EXPECT_EQ(Text(lines[8]), "SAME 24");
    EXPECT_EQ(Text(lines[9]), "SAME 32");
    EXPECT_EQ(Text(lines[10]), "SAME 48");
    // The 256 image is the 512 file made smaller, not the 48 one made larger.
    ASSERT_TRUE(lines[11].startsWith("NEAR 256 ") && lines[12].startsWith("NEAR 256 "))
        << Text(read);
    // mid(9) skips "NEAR 256 " to reach the number; the 256 image must be close to the 512 file
    // and at least four times closer to it than to the 48 file.
    const double from512 = lines[11].mid(9).toDouble();
    const double from48 = lines[12].mid(9).toDouble();
    EXPECT_LT(from512, 2.0) << Text(read);
    EXPECT_LT(from512 * 4, from48) << Text(read);
}

// GNOME's thumbnails come from gdk-pixbuf, which decodes an icon's largest bitmap image (it cannot
// decode a PNG image) in one pass through the file: each size read as Pillow reads it, beside the
// theme's own 256-pixel picture as PNG, and in an icon without one.
class AdwaitaGdkPixbufTest : public AdwaitaIconTest,
                             public ::testing::WithParamInterface<const char *>
{
};

TEST_P(AdwaitaGdkPixbufTest, ReadsTheLargestBitmapAsPillowDoes)
{
    const QString sizes = QString::fromLatin1(GetParam());
    const QString path = SaveFolderIcon(sizes);
    // The 256 image is stored as PNG, so it never counts as a bitmap: for "24,256" the largest
    // bitmap is 24, and with no sizes it is the default 48.
    int largest = 48; // the default sizes' largest bitmap
    if (!sizes.isEmpty()) {
        largest = 0;
        for (const QString &size : sizes.split(QLatin1Char(',')))
            largest = size.toInt() == 256 ? largest : std::max(largest, size.toInt());
    }
    EXPECT_EQ(Text(Python(GDK_PIXBUF_SCRIPT, { path })),
        "GDK " + std::to_string(largest) + "x" + std::to_string(largest) + " SAME\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdwaitaGdkPixbufTest,
    ::testing::Values("16,256", "24,256", "32,256", "", "16,24,32,48"), [](const auto &test) {
        std::string name = *test.param ? std::string("sizes_") + test.param : "default";
        std::ranges::replace(name, ',', '_');
        return name;
    });

// --- which -------------------------------------------------------------------------------------

TEST_F(FullColourTest, WhichAnswersWithTheListLineOfEachFilesPicture)
{
    // Files of every kind are made inside the suite's folder, so each which answer can be checked
    // against a known entry.
    const QDir files(FolderPath());
    ASSERT_TRUE(files.mkdir(QStringLiteral("Documents")));
    QImage png(4, 4, QImage::Format_ARGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(files.filePath(QStringLiteral("photo.png")), "png"));
    // No extension, so the entry must come from the PNG content alone.
    ASSERT_TRUE(png.save(files.filePath(QStringLiteral("picture")), "png")); // told by content
    testsupport::WriteFile(files.filePath(QStringLiteral("report.pdf")), "%PDF-1.5\n%\xe2\xe3\n");
    testsupport::WriteFile(files.filePath(QStringLiteral("notes")), "hello\n");
    // The explicit length keeps the embedded zero byte that a plain string literal would cut off.
    testsupport::WriteFile(files.filePath(QStringLiteral("blob")), QByteArray("\0\1\2\3\xff", 5));
    // A copy of /bin/true made executable for its owner, so it counts as an executable.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), files.filePath(QStringLiteral("tool"))));
    ASSERT_TRUE(QFile::setPermissions(files.filePath(QStringLiteral("tool")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    struct Case
    {
        const char *file;
        const char *iconName; // the entry expected; null: the file is missing
    };
    const std::vector<Case> cases { { "Documents", "folder" }, { "photo.png", "image-png" },
        { "report.pdf", "application-pdf" }, { "missing.txt", nullptr },
        { "tool", "application-x-executable" }, { "notes", "text-x-generic" },
        { "picture", "image-png" }, { "blob", "application-x-generic" } };
    // All paths go into one run, so the order of the lines and the mix of found and missing files
    // are tested together.
    QStringList arguments { QStringLiteral("which") };
    QByteArray lines;
    std::string err;
    QJsonArray objects;
    for (const Case &c : cases) {
        const QString path = files.filePath(QString::fromLatin1(c.file));
        arguments << path;
        if (!c.iconName) {
            // A missing file only adds this message to standard error; it gives no line and no
            // JSON object, and the others are still answered.
            err += "glimmerdeck: There is no file or folder " + path.toStdString() + ".\n";
            continue;
        }
        const int index = IndexOf(c.iconName);
        lines += ListLine(index);
        const shell::ImageCatalogue::Entry &entry = s_catalogue->At(index);
        objects.append(QJsonObject { { QStringLiteral("index"), index },
            { QStringLiteral("typeName"), entry.typeName },
            { QStringLiteral("iconName"), entry.iconName },
            { QStringLiteral("file"), s_catalogue->File(index) },
            { QStringLiteral("path"), path } });
    }
    const CommandResult result = Run(arguments);
    ASSERT_TRUE(result.finished);
    // Exit code 1 because one path is missing, while the other lines are still printed in order.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Text(result.out), Text(lines));
    EXPECT_EQ(Text(result.err), err);

    // The same arguments with --json appended (Run adds --theme after it); each object must carry
    // index, typeName, iconName, file and the path asked about.
    const CommandResult json = Run(arguments << QStringLiteral("--json"));
    ASSERT_TRUE(json.finished);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(Text(json.err), err);
    EXPECT_EQ(QJsonDocument::fromJson(json.out).array(), objects) << Text(json.out);
}

TEST_F(FullColourTest, WhichOfFilesThatAllExistSucceeds)
{
    // The suite's folder is itself a directory, so which answers with the folder entry's line and
    // exits 0.
    const CommandResult result = Run({ QStringLiteral("which"), FolderPath() });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_EQ(Text(result.out), Text(ListLine(IndexOf("folder"))));
    EXPECT_EQ(Text(result.err), "");
}

} // namespace
