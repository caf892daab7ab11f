// What the encoding tests share: a recorded message box, leak checks, test names and pictures.
#pragma once

#include "encoding/Messages.h"
#include "encoding/Stream.h"
#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace testsupport {

// Records the messages shown and checks that no graphics object outlives the test.
class Recording
{
public:
    Recording()
        : m_before(raster::LiveObjects()),
          m_previous(encoding::SetMessageHandler(
              [this](const std::string &text) { messages.push_back(text); }))
    { }
    ~Recording() { encoding::SetMessageHandler(std::move(m_previous)); }
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    void ExpectNoLeaks() const
    {
        EXPECT_EQ(raster::LiveObjects(), m_before) << "graphics objects leaked";
    }

    std::vector<std::string> messages;

private:
    raster::ObjectCounts m_before;
    encoding::MessageHandler m_previous;
};

template <typename Base> class RecordingTestBase : public Base
{
protected:
    void TearDown() override { recording.ExpectNoLeaks(); }
    Recording recording;
};
using RecordingTest = RecordingTestBase<::testing::Test>;
template <typename Param>
using RecordingParamTest = RecordingTestBase<::testing::TestWithParam<Param>>;

// Test names for a table of plain numbers: "colours16", "colours_minus2".
inline auto NumberNames(std::string prefix)
{
    return [prefix](const auto &test) {
        const auto value = test.param;
        if constexpr (std::is_signed_v<decltype(value)>)
            if (value < 0)
                return prefix + "_minus" + std::to_string(-value);
        return prefix + std::to_string(value);
    };
}

// A picture as non-premultiplied 0xAARRGGBB, row by row from the top.
using Picture = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;

// A varied test picture: colour stripes, a gradient and a transparent border.
inline std::uint32_t SamplePixel(
    std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        return 0x00000000;
    const auto r = static_cast<std::uint32_t>((x * 255) / (width > 1 ? width - 1 : 1));
    const auto g = static_cast<std::uint32_t>((y * 255) / (height > 1 ? height - 1 : 1));
    const auto b = static_cast<std::uint32_t>(((x + y) % 3) * 120);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// An icon the way the image source makes one: a screen-format colour bitmap and a 1-bit mask,
// set where the picture's alpha is below 128, with black colour pixels there.
inline raster::UniqueIcon MakeIcon(std::int32_t width, std::int32_t height, const Picture &picture)
{
    raster::UniqueBitmap colour(raster::CreateCompatibleBitmap(width, height));
    raster::UniqueBitmap mask(raster::CreateBitmap(width, height, 1, 1));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const auto argb = picture(x, y);
            if ((argb >> 24) < 128)
                raster::SetPixel(mask.get(), x, y, 0xFFFFFF);
            else
                raster::SetPixel(colour.get(), x, y, argb & 0xFFFFFF);
        }
    raster::IconInfo info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return raster::UniqueIcon(raster::CreateIconIndirect(info));
}

inline raster::UniqueIcon MakeSampleIcon(std::int32_t width, std::int32_t height)
{
    return MakeIcon(width, height,
        [=](std::int32_t x, std::int32_t y) { return SamplePixel(x, y, width, height); });
}

inline std::uint32_t U32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return std::uint32_t { b.at(at) } | std::uint32_t { b.at(at + 1) } << 8
        | std::uint32_t { b.at(at + 2) } << 16 | std::uint32_t { b.at(at + 3) } << 24;
}
inline std::uint16_t U16(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline std::int32_t S32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return static_cast<std::int32_t>(U32(b, at));
}

// Stores at most `capacity` bytes in all, like a full disk.
class ShortStream final : public encoding::OutputStream
{
public:
    explicit ShortStream(std::size_t capacity) : m_capacity(capacity) { }
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        const auto n = std::min(bytes.size(), m_capacity - stored.size());
        stored.insert(stored.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    std::vector<std::uint8_t> stored;

private:
    std::size_t m_capacity;
};

} // namespace testsupport
