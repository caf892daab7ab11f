// The shell's two system image lists, and the image list object that shares one of them.
// The lists belong to the shell: nothing here destroys one or changes its images.
#pragma once

#include "raster/Bitmap.h"

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>
#undef GetObject

#include <string>
#include <string_view>

namespace winshell {

// An image list object: a handle it shares (never destroys), the image size read when the
// handle was attached, and the three operations the window uses.
class ImageList
{
public:
    ImageList() = default; // no handle; images 16 x 16
    ImageList(const ImageList &) = delete;
    ImageList &operator=(const ImageList &) = delete;
    ~ImageList() = default; // a shared list is left to its owner

    // Attaches `handle` and shares it, reading its image size now: a later change of the list's
    // size is not picked up. A null handle attaches nothing.
    void AttachShared(HIMAGELIST handle);
    HIMAGELIST Handle() const { return m_handle; }
    bool ShareImages() const { return m_share; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // ImageList_GetImageCount, read anew each call; 0 without a handle.
    int Count() const;
    // Sizes `bitmap` to the list's image size (height, then width) and draws image `index` at
    // (0, 0) with the list's own background colour, ILD_NORMAL. Without a handle the bitmap is
    // left alone; an index outside the list draws nothing.
    raster::Bitmap &Draw(int index, raster::Bitmap &bitmap) const;
    // Gives `icon` ImageList_GetIcon(index, ILD_NORMAL), of the list's size whatever size `icon`
    // was asked for; an index outside the list leaves it without an icon. Without a handle
    // `icon` is left alone.
    void GetIcon(int index, raster::Icon &icon) const;

private:
    HIMAGELIST m_handle = nullptr;
    bool m_share = false;
    int m_width = 16;
    int m_height = 16;
};

// SHGetFileInfoA with an empty path: the large list, or the small one; null when the shell
// gives none.
HIMAGELIST SystemImageList(bool small);

// The shell's type name for image `index`: the record's 80-character field up to its first
// zero (all 80 without one), in the ANSI code page.
std::string TypeName(int index);

// A fixed-length text field of the shell's records: up to its first zero, all of it without one.
std::string FieldText(std::string_view field);

} // namespace winshell
