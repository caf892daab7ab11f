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
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    ASSERT_EQ(image.width(), sample.width);
    ASSERT_EQ(image.height(), sample.height);
    EXPECT_EQ(image.hasAlphaChannel(), icon) << "icons have a mask, bitmaps none";

    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int mismatches = 0;
    for (int y = 0; y < sample.height && mismatches < 5; ++y)
        for (int x = 0; x < sample.width && mismatches < 5; ++x) {
            const auto expected = sample.expected[static_cast<std::size_t>(y * sample.width + x)];
            const QRgb got = argb.pixel(x, y);
            const bool same = (expected >> 24) == 0 ? qAlpha(got) == 0 : got == expected;
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", expected " << expected;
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
