// Until the image list object is built beside the window: just enough of it, on the common
// controls, for the window's tests to link and run. Left out of the build once it is there.
#include "winshell/ImageList.h"

#include <cstdint>

namespace winshell {

void ImageList::AttachShared(HIMAGELIST handle)
{
    if (!handle || m_handle)
        return;
    m_handle = handle;
    ImageList_GetIconSize(handle, &m_width, &m_height);
    m_share = true;
}

int ImageList::Count() const
{
    return m_handle ? ImageList_GetImageCount(m_handle) : 0;
}

raster::Bitmap &ImageList::Draw(int index, raster::Bitmap &bitmap) const
{
    if (!m_handle)
        return bitmap;
    bitmap.SetHeight(m_height);
    bitmap.SetWidth(m_width);
    const ::HDC dc = CreateCompatibleDC(nullptr);
    const auto target = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(bitmap.Handle()));
    const HGDIOBJ previous = SelectObject(dc, target);
    ImageList_DrawEx(
        m_handle, index, dc, 0, 0, 0, 0, ImageList_GetBkColor(m_handle), CLR_NONE, ILD_NORMAL);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

void ImageList::GetIcon(int index, raster::Icon &icon) const
{
    if (!m_handle)
        return;
    const HICON made = ImageList_GetIcon(m_handle, index, ILD_NORMAL);
    icon.SetHandle(
        raster::UniqueIcon(static_cast<raster::HIcon>(reinterpret_cast<std::uintptr_t>(made))));
}

HIMAGELIST SystemImageList(bool)
{
    return nullptr;
}

std::string TypeName(int)
{
    return {};
}

} // namespace winshell
