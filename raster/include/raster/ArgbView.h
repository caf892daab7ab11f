// A picture of non-premultiplied 0xAARRGGBB pixels that its owner keeps (a QImage's bits, a
// vector): rows from the top, a whole number of pixels apart. The full-colour encoders take one,
// and it decides which pixels an icon's 1-bit mask marks transparent and how a clear pixel is
// stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace raster {

// An icon's mask marks a pixel transparent where its alpha is below this.
inline constexpr std::uint32_t kMaskOpaqueFromAlpha = 128;
constexpr bool MaskedOut(std::uint32_t argb)
{
    return (argb >> 24) < kMaskOpaqueFromAlpha;
}

// A pixel as the full-colour writers store it: one of alpha 0 black, as the 16- and 256-colour
// icons are black under their mask, so that a reader that draws by the mask alone or drops the
// alpha shows no colour there; any other pixel as it is.
constexpr std::uint32_t StoredArgb(std::uint32_t argb)
{
    return (argb >> 24) == 0 ? 0 : argb;
}

class ArgbView
{
public:
    ArgbView() = default; // empty: no pixels
    // Throws std::invalid_argument unless width and height are positive, strideBytes is a whole
    // number of pixels, at least `width` of them, and `pixels` holds every row.
    ArgbView(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height,
        std::int32_t strideBytes);
    // Rows packed without a gap.
    ArgbView(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool Empty() const { return m_width == 0; }
    // Row y, 0 the top: Width() pixels.
    std::span<const std::uint32_t> Row(std::int32_t y) const
    {
        return m_pixels.subspan(
            static_cast<std::size_t>(y) * m_pitch, static_cast<std::size_t>(m_width));
    }

private:
    std::span<const std::uint32_t> m_pixels;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::size_t m_pitch = 0; // pixels from one row to the next
};

} // namespace raster
