#include "winshell/ImageList.h"

#include "raster/Win32Handles.h"

#include <shellapi.h>

#include <cstdint>

namespace winshell {

namespace {

// A memory device context with one bitmap selected into it, for one draw; the bitmap is taken
// out again and the context deleted on every path.
class BitmapDC
{
public:
    explicit BitmapDC(HBITMAP bitmap)
        : m_dc(::CreateCompatibleDC(nullptr)), m_old(m_dc ? ::SelectObject(m_dc, bitmap) : nullptr)
    { }
    ~BitmapDC()
    {
        if (Selected())
            ::SelectObject(m_dc, m_old);
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;

    bool Selected() const
    {
        // SelectObject's failure, HGDI_ERROR, has all bits set.
        return m_old && m_old != reinterpret_cast<HGDIOBJ>(~std::uintptr_t { 0 });
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A pointer to a single zero byte: the shell takes a null path for a failure.
constexpr char kEmptyPath[] = "";

} // namespace

void ImageList::AttachShared(HIMAGELIST handle)
{
    if (!handle)
        return;
    int width = 0;
    int height = 0;
    if (::ImageList_GetIconSize(handle, &width, &height)) {
        m_width = width;
        m_height = height;
    }
    m_handle = handle;
    m_share = true;
}

int ImageList::Count() const
{
    return m_handle ? ::ImageList_GetImageCount(m_handle) : 0;
}

raster::Bitmap &ImageList::Draw(int index, raster::Bitmap &bitmap) const
{
    if (!m_handle)
        return bitmap;
    bitmap.SetHeight(m_height);
    bitmap.SetWidth(m_width);
    if (!bitmap.HasStore())
        return bitmap;
    const BitmapDC target(raster::ToWin<HBITMAP>(bitmap.Handle()));
    if (target.Selected())
        ::ImageList_DrawEx(m_handle, index, target.Get(), 0, 0, 0, 0,
            ::ImageList_GetBkColor(m_handle), CLR_NONE, ILD_NORMAL);
    return bitmap;
}

void ImageList::GetIcon(int index, raster::Icon &icon) const
{
    if (!m_handle)
        return;
    const auto made = ::ImageList_GetIcon(m_handle, index, ILD_NORMAL);
    icon.SetHandle(raster::UniqueIcon(raster::AdoptIcon(raster::FromWin<raster::HIcon>(made))));
}

HIMAGELIST SystemImageList(bool small)
{
    SHFILEINFOA info {};
    const UINT flags = SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : 0u);
    return reinterpret_cast<HIMAGELIST>(::SHGetFileInfoA(kEmptyPath, 0, &info, sizeof info, flags));
}

std::string TypeName(int index)
{
    // The call has no argument for an image index; it goes where the file attributes go, the
    // one number the call takes. Without SHGFI_USEFILEATTRIBUTES the shell does not read them,
    // so the name is the one the shell gives the empty path, whatever the index: setting that
    // flag would name the type that the index's bits make as attributes (16, a folder), which
    // has nothing to do with the picture.
    SHFILEINFOA info {};
    ::SHGetFileInfoA(kEmptyPath, static_cast<DWORD>(index), &info, sizeof info, SHGFI_TYPENAME);
    return FieldText(std::string_view(info.szTypeName, sizeof info.szTypeName));
}

std::string FieldText(std::string_view field)
{
    return std::string(field.substr(0, field.find('\0')));
}

} // namespace winshell
