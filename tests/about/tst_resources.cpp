// The program icon, the button glyphs and the About picture, read back through Qt's own readers.
#include <QColor>
#include <QImage>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The standard 16-colour table.
const QList<QRgb> kStandardColours = {
    qRgb(0, 0, 0),
    qRgb(128, 0, 0),
    qRgb(0, 128, 0),
    qRgb(128, 128, 0),
    qRgb(0, 0, 128),
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    qRgb(128, 128, 128),
    qRgb(192, 192, 192),
    qRgb(255, 0, 0),
    qRgb(0, 255, 0),
    qRgb(255, 255, 0),
    qRgb(0, 0, 255),
    qRgb(255, 0, 255),
    qRgb(0, 255, 255),
    qRgb(255, 255, 255),
};

// Opaque ARGB values matching entries of the table above, so each compares equal to a pixel read
// back in Format_ARGB32; kTransparent stands for any pixel whose alpha is zero, whatever its
// colour bits.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kGreen = 0xff008000;
constexpr QRgb kOlive = 0xff808000;
constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kTeal = 0xff008080;
constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kSilver = 0xffc0c0c0;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kLime = 0xff00ff00;
constexpr QRgb kYellow = 0xffffff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kTransparent = 0;

// Collects the distinct colours in the rectangle and folds every fully transparent pixel into
// kTransparent, so masked pixels whose colour bits differ count as one colour. The area must lie
// inside the image.
QSet<QRgb> coloursIn(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    // QRect bottom() and right() are inclusive, so QRect(0, 0, 30, 9) covers rows 0 to 8 and
    // columns 0 to 29.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(qAlpha(pixel) == 0 ? kTransparent : pixel);
        }
    return colours;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pictures are linked in with the UI library.
    void initTestCase() { Q_INIT_RESOURCE(resources); }
    void glyphs_data();
    void glyphs();
    void aboutPicture();
};

using ColourList = QList<QRgb>;

// Each row gives a resource, its square side, the colour expected at the bottom-left pixel, an
// area with the colours that must appear in it, and colours that must appear nowhere in the
// picture.
void TestResources::glyphs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRgb>("bottomLeft");
    QTest::addColumn<QRect>("required_area");
    QTest::addColumn<ColourList>("required");
    QTest::addColumn<ColourList>("forbidden");

    // The two bands split a 30-pixel glyph at row 9: rows 0 to 8 hold the letters and rows 9 to 29
    // hold the disk.
    const QRect lettersBand(0, 0, 30, 9);
    const QRect diskBand(0, 9, 30, 21);
    QTest::newRow("savebmp letters") << u":/savebmp.xpm"_s << 30 << kOlive << lettersBand
                                     << ColourList { kBlue } << ColourList { kTeal, kTransparent };
    QTest::newRow("savebmp disk") << u":/savebmp.xpm"_s << 30 << kOlive << diskBand
                                  << ColourList { kBlue, kWhite, kGrey, kSilver }
                                  << ColourList { kTeal, kTransparent };
    QTest::newRow("saveico letters") << u":/saveico.xpm"_s << 30 << kOlive << lettersBand
                                     << ColourList { kTeal } << ColourList { kBlue, kTransparent };
    QTest::newRow("saveico disk") << u":/saveico.xpm"_s << 30 << kOlive << diskBand
                                  << ColourList { kTeal, kWhite, kGrey, kSilver }
                                  << ColourList { kBlue, kTransparent };
    QTest::newRow("reload") << u":/reload.xpm"_s << 24 << kSilver << QRect(0, 0, 24, 24)
                            << ColourList { kLime, kGreen, kBlack } << ColourList { kTransparent };
    // With an empty forbidden list, only the palette check and the required colours apply to these
    // rows.
    QTest::newRow("mainicon disc") << u":/mainicon.xpm"_s << 32 << kTransparent
                                   << QRect(2, 16, 10, 10) << ColourList { kNavy } << ColourList {};
    QTest::newRow("mainicon flame")
        << u":/mainicon.xpm"_s << 32 << kTransparent << QRect(16, 0, 16, 16)
        << ColourList { kRed, kYellow } << ColourList {};
    QTest::newRow("mainicon handle")
        << u":/mainicon.xpm"_s << 32 << kTransparent << QRect(0, 16, 16, 16)
        << ColourList { kGrey, kSilver } << ColourList {};
    QTest::newRow("ok") << u":/ok.xpm"_s << 16 << kTransparent << QRect(0, 0, 16, 16)
                        << ColourList { kLime, kGreen } << ColourList { kRed, kBlue };
}

// Conversion to ARGB32 comes first so that pixel() returns values comparable with the constants.
// The size check comes before the corner read, since pixel(0, side - 1) would fall outside a
// smaller image.
void TestResources::glyphs()
{
    QFETCH(QString, path);
    QFETCH(int, side);
    QFETCH(QRgb, bottomLeft);
    QFETCH(QRect, required_area);
    QFETCH(ColourList, required);
    QFETCH(ColourList, forbidden);

    // A missing or unreadable resource gives a null QImage, which the next check reports with its
    // path.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(side, side));

    const QRgb corner = image.pixel(0, side - 1);
    // A transparent corner is folded to kTransparent here in the same way as in coloursIn.
    QCOMPARE(qAlpha(corner) == 0 ? kTransparent : corner, bottomLeft);

    // Only the standard 16 colours (and, for the masked pictures, transparency).
    const QSet<QRgb> all = coloursIn(image, image.rect());
    for (QRgb colour : all)
        QVERIFY2(colour == kTransparent || kStandardColours.contains(colour),
            qPrintable(u"%1: #%2"_s.arg(path).arg(colour, 8, 16)));

    const QSet<QRgb> inArea = coloursIn(image, required_area);
    for (QRgb colour : required)
        QVERIFY2(inArea.contains(colour), qPrintable(u"missing #%1"_s.arg(colour, 8, 16)));
    // Forbidden colours are checked against the whole picture, not only the required area, so a
    // forbidden colour anywhere fails the row.
    for (QRgb colour : forbidden)
        QVERIFY2(!all.contains(colour), qPrintable(u"unexpected #%1"_s.arg(colour, 8, 16)));
}

// Checks the About picture by sampling a few pixels against colour ranges rather than exact
// values.
void TestResources::aboutPicture()
{
    const QImage image(u":/about.png"_s);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(94, 97));
    QVERIFY(!image.hasAlphaChannel());

    // A dark blue frame on all four sides.
    for (const QPoint &p : { QPoint(47, 1), QPoint(47, 95), QPoint(1, 48), QPoint(92, 48) }) {
        const QColor c = image.pixelColor(p);
        // Blue must exceed twice red and twice green, with HSV value below 230. For example,
        // #20208f passes: 143 > 64 and 143 < 230.
        QVERIFY2(c.blue() > 2 * c.red() && c.blue() > 2 * c.green() && c.value() < 230,
            qPrintable(c.name()));
    }

    // Nine brightly coloured cells: the colour at each cell's corner differs from the others.
    QSet<QRgb> cellBackgrounds;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Cells are sampled one pixel inside their corner, starting from offset 4, with a
            // pitch of 29 across and 30 down. For row 2, column 2 that gives (63, 65).
            const QColor c = image.pixelColor(4 + col * 29 + 1, 4 + row * 30 + 1);
            QVERIFY2(c.saturation() > 60 && c.value() > 150, qPrintable(c.name()));
            cellBackgrounds.insert(c.rgb());
        }
    // Nine distinct rgb() values means no two cell corners share a colour; any duplicate makes the
    // set smaller.
    QCOMPARE(cellBackgrounds.size(), 9);
}

// QTEST_GUILESS_MAIN builds only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
