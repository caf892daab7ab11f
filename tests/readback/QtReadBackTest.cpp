// The encoders' files as Qt's own ICO and BMP readers see them.
#include "Samples.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace readback {
// Test names and failure output show the file name rather than the bytes.
void PrintTo(const Sample &sample, std::ostream *out)
{
    *out << sample.name;
}
} // namespace readback

namespace {

class QtReadBack : public ::testing::TestWithParam<readback::Sample>
{
};

std::string SampleName(const ::testing::TestParamInfo<readback::Sample> &info)
{
    auto name = info.param.name;
    for (auto &c : name)
        if (c == '.')
            c = '_';
    return name;
}

} // namespace

TEST_P(QtReadBack, DecodesToThePictureMappedToTheTable)
{
    const auto &sample = GetParam();
    const bool icon = sample.name.ends_with(".ico");
    QByteArray bytes(reinterpret_cast<const char *>(sample.file.data()),
        static_cast<qsizetype>(sample.file.size()));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, icon ? QByteArrayLiteral("ico") : QByteArrayLiteral("bmp"));
    ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
    if (icon) {
        ASSERT_EQ(reader.imageCount(), static_cast<int>(sample.images.size()));
    }
    for (std::size_t i = 0; i < sample.images.size(); ++i) {
        const auto &expected = sample.images[i];
        SCOPED_TRACE("image " + std::to_string(i) + ", " + std::to_string(expected.width) + " x "
            + std::to_string(expected.height));
        if (i > 0) {
            ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
        }
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        ASSERT_EQ(image.width(), expected.width);
        ASSERT_EQ(image.height(), expected.height);
        EXPECT_EQ(image.hasAlphaChannel(), sample.alpha)
            << "icons have a mask or alpha, 32-bit bitmaps alpha, the other bitmaps neither";

        // A reader that premultiplies keeps a half-transparent colour only as exactly as that
        // allows: there the expected colour goes through the same round trip, within Qt's
        // rounding. Opaque pixels must be exact.
        const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
        int mismatches = 0;
        for (int y = 0; y < expected.height && mismatches < 5; ++y)
            for (int x = 0; x < expected.width && mismatches < 5; ++x) {
                const QRgb want
                    = expected.expected[static_cast<std::size_t>(y * expected.width + x)];
                const QRgb got = argb.pixel(x, y);
                bool same = got == want;
                if (qAlpha(want) == 0) {
                    same = qAlpha(got) == 0;
                } else if (premultiplied && qAlpha(want) < 255) {
                    const QRgb kept = qUnpremultiply(qPremultiply(want));
                    same = qAlpha(got) == qAlpha(want) && near(qRed(got), qRed(kept))
                        && near(qGreen(got), qGreen(kept)) && near(qBlue(got), qBlue(kept));
                }
                if (!same) {
                    ++mismatches;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", expected " << want;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, QtReadBack, ::testing::ValuesIn(readback::MakeSamples()), SampleName);

int main(int argc, char **argv)
{
    // The image format plugins (ICO) are found through the application's library paths.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
