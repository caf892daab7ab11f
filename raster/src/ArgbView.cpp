/*
 * Checks and records a view of 32-bit pixels in rows a stride apart; every check throws
 * std::invalid_argument before any member is set, so a refused picture leaves nothing half-made.
 */
#include "raster/ArgbView.h"

#include <stdexcept>

namespace raster {

ArgbView::ArgbView(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    constexpr auto kPixelSize = static_cast<std::int32_t>(sizeof(std::uint32_t));
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("A picture needs a positive width and height");
    if (strideBytes % kPixelSize != 0 || strideBytes / kPixelSize < width)
        throw std::invalid_argument("A picture's rows must be whole pixels, at least its width");
    const auto pitch = static_cast<std::size_t>(strideBytes / kPixelSize);
    // The last row needs only its own pixels, not a whole stride.
    const auto needed
        = pitch * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width);
    // Example: a stride of 40 bytes is a pitch of 10 pixels, so 3 rows of width 8 need 10 * 2 + 8
    // = 28 pixels.
    if (pixels.size() < needed)
        throw std::invalid_argument("A picture's pixels do not hold all of its rows");
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_pitch = pitch;
}

// Rows packed without gaps, width * 4 bytes apart.
ArgbView::ArgbView(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height)
    : ArgbView(pixels, width, height,
        width > 0 && width <= INT32_MAX / 4 ? width * 4 : 0) // a bad width is refused above
{ }

} // namespace raster
