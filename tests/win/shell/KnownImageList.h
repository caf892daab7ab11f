// An image list of the test's own, destroyed with it: image i is `width` x `height`, its left
// half in KnownColour(i), its right half masked out.
#pragma once

#include "winshell/ImageList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

inline constexpr std::array<COLORREF, 4> kKnownColours { RGB(200, 0, 0), RGB(0, 150, 0),
    RGB(10, 20, 230), RGB(90, 90, 0) };

inline COLORREF KnownColour(int index)
{
    return kKnownColours[static_cast<std::size_t>(index) % kKnownColours.size()];
}

// 0xFFRRGGBB, as raster::Bitmap::Pixel answers.
inline std::uint32_t Argb(COLORREF colour)
{
    return 0xFF000000u | std::uint32_t { GetRValue(colour) } << 16
        | std::uint32_t { GetGValue(colour) } << 8 | GetBValue(colour);
}

class KnownImageList
{
public:
    KnownImageList(int width, int height, int count)
        : m_list(::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, count, 1))
    {
        for (int i = 0; m_list && i < count; ++i)
            Add(width, height, KnownColour(i));
    }
    ~KnownImageList()
    {
        if (m_list)
            ::ImageList_Destroy(m_list);
    }
    KnownImageList(const KnownImageList &) = delete;
    KnownImageList &operator=(const KnownImageList &) = delete;

    HIMAGELIST Get() const { return m_list; }

private:
    class Gdi
    {
    public:
        explicit Gdi(HBITMAP bitmap) : m_bitmap(bitmap) { }
        ~Gdi()
        {
            if (m_bitmap)
                ::DeleteObject(m_bitmap);
        }
        Gdi(const Gdi &) = delete;
        Gdi &operator=(const Gdi &) = delete;
        HBITMAP Get() const { return m_bitmap; }

    private:
        HBITMAP m_bitmap;
    };

    void Add(int width, int height, COLORREF colour)
    {
        const auto w = static_cast<std::size_t>(width);
        const auto h = static_cast<std::size_t>(height);
        // 32-bit pixels, blue first, black where masked, as in an icon; the mask's rows end on
        // 16-bit words, a set bit masks.
        std::vector<std::uint32_t> pixels(w * h, 0);
        const auto maskStride = (w + 15) / 16 * 2;
        std::vector<std::uint8_t> mask(maskStride * h, 0);
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) {
                if (x < w / 2)
                    pixels[y * w + x] = Argb(colour) & 0x00FFFFFFu;
                else
                    mask[y * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        const Gdi colourBitmap(::CreateBitmap(width, height, 1, 32, pixels.data()));
        const Gdi maskBitmap(::CreateBitmap(width, height, 1, 1, mask.data()));
        ::ImageList_Add(m_list, colourBitmap.Get(), maskBitmap.Get());
    }

    HIMAGELIST m_list;
};

// A list of known pictures and an image list object that shares it.
struct SharedKnownList
{
    SharedKnownList(int width, int height, int count = 3) : list(width, height, count)
    {
        images.AttachShared(list.Get());
    }
    KnownImageList list;
    winshell::ImageList images;
};

} // namespace testsupport
