// Reading picture files for their bytes: every byte whatever the size told, and nothing for
// what is no readable file.
#include "DistinctPictures.h"
#include "SearchPath.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace shell {
namespace {

using testsupport::SearchPath;

QByteArray Pattern(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST(ReadPictureBytes, ReadsEveryByteWhateverSizeIsTold)
{
    SearchPath path;
    // Around the first read's room, and a size told too small, too large or not at all.
    for (const qsizetype length : { 0, 1, 16383, 16384, 16385, 100000 }) {
        const QString name = QStringLiteral("f%1.png").arg(length);
        path.WriteText(name, Pattern(length));
        QFile reference(path.Absolute(name));
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
        const QByteArray expected = reference.readAll();
        ASSERT_EQ(expected.size(), length);
        const auto told = static_cast<std::uintmax_t>(length);
        const std::vector<std::optional<std::uintmax_t>> sizes { std::nullopt, told, told + 1,
            told / 2, std::uintmax_t { 0 }, ~std::uintmax_t { 0 } };
        for (const auto &size : sizes) {
            SCOPED_TRACE(testing::Message()
                << length << " bytes, told " << (size ? std::to_string(*size) : "nothing"));
            const std::optional<QByteArray> bytes = ReadPictureBytes(path.Absolute(name), size);
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(*bytes, expected);
        }
    }
}

TEST(ReadPictureBytes, GivesNothingForWhatCannotBeRead)
{
    SearchPath path;
    path.MakePipe(QStringLiteral("pipe.png")); // no writer: must not wait for one
    path.MakeFolder(QStringLiteral("folder.png"));
    for (const char *name : { "pipe.png", "folder.png", "missing.png" }) {
        const auto bytes = ReadPictureBytes(path.Absolute(QLatin1String(name)));
        EXPECT_FALSE(bytes.has_value()) << name;
    }
}

} // namespace
} // namespace shell
