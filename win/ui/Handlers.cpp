// The main window's start and its handlers: filling the list, the preview, the size and depth
// choices and the two save commands.
#include "FormResources.h"

#include "design/MainForm.h"
#include "output/FileOutput.h"

#include <commctrl.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace winui {

namespace {

// The preview panel's bevel and the frame around the picture.
constexpr int kPreviewFrame = 4;
constexpr int kPreviewLeft = 56;

// A window's bounds in its parent's client area.
RECT BoundsInParent(HWND window)
{
    RECT bounds;
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&bounds), 2);
    return bounds;
}

void SetBounds(HWND window, int left, int top, int width, int height)
{
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLeft(HWND window, int left)
{
    const RECT b = BoundsInParent(window);
    SetBounds(window, left, b.top, b.right - b.left, b.bottom - b.top);
}
void SetTop(HWND window, int top)
{
    const RECT b = BoundsInParent(window);
    SetBounds(window, b.left, top, b.right - b.left, b.bottom - b.top);
}
void SetWidth(HWND window, int width)
{
    const RECT b = BoundsInParent(window);
    SetBounds(window, b.left, b.top, width, b.bottom - b.top);
}
void SetHeight(HWND window, int height)
{
    const RECT b = BoundsInParent(window);
    SetBounds(window, b.left, b.top, b.right - b.left, height);
}
int HeightOf(HWND window)
{
    const RECT b = BoundsInParent(window);
    return b.bottom - b.top;
}

// Turns the list's redrawing off for a fill, and on again on every way out.
class RedrawOff
{
public:
    explicit RedrawOff(HWND list) : m_list(list) { SendMessageW(m_list, WM_SETREDRAW, FALSE, 0); }
    ~RedrawOff()
    {
        SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_list, nullptr, TRUE);
    }
    RedrawOff(const RedrawOff &) = delete;
    RedrawOff &operator=(const RedrawOff &) = delete;

private:
    HWND m_list;
};

[[noreturn]] void OutOfResources()
{
    throw std::runtime_error("Out of system resources");
}

} // namespace

void TForm1::FormCreate()
{
    if (m_setup.iconSize) {
        FIconWidth = m_setup.iconSize->cx;
        FIconHeight = m_setup.iconSize->cy;
    } else {
        FIconWidth = GetSystemMetrics(SM_CXICON);
        FIconHeight = GetSystemMetrics(SM_CYICON);
    }
    SetLeft(Panel2, kPreviewLeft);
    SetHeight(Panel2, FIconHeight + kPreviewFrame);
    SetWidth(Panel2, FIconWidth + kPreviewFrame);
    // C++ division truncates toward zero, as the design's arithmetic does.
    SetTop(Panel2, (HeightOf(Panel1) - HeightOf(Panel2)) / 2);
    // Both are checked already: neither changes anything or runs a handler.
    SendMessageW(RBtnLargeIcon, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(RBtn8bit, BM_SETCHECK, BST_CHECKED, 0);
    CreateImages();
    LoadImages();
}

void TForm1::CreateImages()
{
    const auto list = [this](bool small) {
        return m_setup.imageList ? m_setup.imageList(small) : winshell::SystemImageList(small);
    };
    m_large.AttachShared(list(false));
    m_small.AttachShared(list(true));
    // Both are attached even without a handle.
    SendMessageW(
        ListView1, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_large.Handle()));
    SendMessageW(
        ListView1, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small.Handle()));
}

void TForm1::LoadImages()
{
    const bool large = IsChecked(RBtnLargeIcon);
    const int count = (large ? m_large : m_small).Count();

    const RedrawOff redraw(ListView1);
    SendMessageW(ListView1, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < count; ++i) {
        FTypeName = m_setup.typeName ? m_setup.typeName(i) : winshell::TypeName(i);
        LVITEMW item {};
        item.iItem = i;
        const auto position = static_cast<int>(
            SendMessageW(ListView1, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        if (position < 0)
            OutOfResources();
        std::wstring caption = std::to_wstring(i);
        if (large)
            caption += L'\r' + controls::FromAnsi(FTypeName);
        item.iItem = position;
        item.pszText = caption.data();
        SendMessageW(ListView1, LVM_SETITEMTEXTW, static_cast<WPARAM>(position),
            reinterpret_cast<LPARAM>(&item));
        item.mask = LVIF_IMAGE;
        item.iImage = i;
        SendMessageW(ListView1, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void TForm1::SBtnReloadClick()
{
    SendMessageW(ListView1, LVM_DELETEALLITEMS, 0, 0);
    const LONG_PTR style = GetWindowLongPtrW(ListView1, GWL_STYLE);
    const LONG_PTR view = IsChecked(RBtnLargeIcon) ? LVS_ICON : LVS_LIST;
    if ((style & LVS_TYPEMASK) != view)
        SetWindowLongPtrW(ListView1, GWL_STYLE, (style & ~LONG_PTR { LVS_TYPEMASK }) | view);
    LoadImages();
    ClearPreview();
}

void TForm1::SBtnSaveIconClick()
{
    const int selected = SelectedItem();
    if (selected < 0) {
        m_dialogs->ShowErrorBox(L"No image selected !");
        return;
    }
    ClearPreview();
    std::int32_t colours = 0;
    raster::Icon icon;
    // On an icon that holds no image yet these only record the size asked for.
    icon.SetWidth(FIconWidth);
    icon.SetHeight(FIconHeight);
    // The large picture, whatever size the list shows.
    m_large.GetIcon(ImageIndexOf(selected), icon);
    ShowPreview(icon);

    SaveDialog1.Title = L"Save slected image to Icon File";
    SaveDialog1.DefaultExt = L".ico";
    SaveDialog1.Filter = L"Icon Files(*.ico)|*.ico";
    if (!m_dialogs->ExecuteSave(SaveDialog1, m_window))
        return;
    // Read after the dialog: the depth the user sees when the file is written.
    if (IsChecked(RBtn4bit))
        colours = 16;
    else if (IsChecked(RBtn8bit) || IsChecked(RBtn24bit))
        colours = 256;
    // False when the icon cannot be taken apart: the writer has said so.
    [[maybe_unused]] const bool written = output::WriteIconFile(
        icon.Handle(), colours, std::filesystem::path(SaveDialog1.FileName));
}

void TForm1::SBtnSaveBmpClick()
{
    const int selected = SelectedItem();
    if (selected < 0) {
        m_dialogs->ShowErrorBox(L"No image selected !");
        return;
    }
    raster::Bitmap bitmap;
    // The depth is fixed while the bitmap is still empty, so the picture is drawn at it.
    if (IsChecked(RBtn4bit))
        bitmap.SetPixelFormat(raster::PixelFormat::Bits4);
    else if (IsChecked(RBtn8bit))
        bitmap.SetPixelFormat(raster::PixelFormat::Bits8);
    else if (IsChecked(RBtn24bit))
        bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    GetImage(ImageIndexOf(selected), bitmap);

    SaveDialog1.Title = L"Save slected image to Bitmap File";
    SaveDialog1.DefaultExt = L".bmp";
    SaveDialog1.Filter = L"Bitmap Files(*.bmp)|*.bmp";
    if (!m_dialogs->ExecuteSave(SaveDialog1, m_window))
        return;
    output::WriteBitmapFile(bitmap, std::filesystem::path(SaveDialog1.FileName));
}

raster::Bitmap &TForm1::GetImage(int index, raster::Bitmap &bitmap)
{
    return (IsChecked(RBtnLargeIcon) ? m_large : m_small).Draw(index, bitmap);
}

void TForm1::GroupBox2Click()
{
    ClearPreview();
    LVITEMW item {};
    item.stateMask = LVIS_SELECTED;
    SendMessageW(
        ListView1, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void TForm1::ListView1MouseDown(MouseButton button)
{
    if (button == MouseButton::Right) {
        m_dialogs->ShowAbout(m_window);
        return;
    }
    if (button != MouseButton::Left)
        return;
    const int selected = SelectedItem();
    if (selected < 0)
        return;

    ClearPreview();
    raster::Bitmap bitmap; // the screen's own format, white until drawn into
    GetImage(ImageIndexOf(selected), bitmap);
    ShowPreview(bitmap);

    // The preview panel grows to a picture larger than the system icon and never shrinks,
    // also when a smaller one of those follows a larger one.
    const RECT panel = BoundsInParent(Panel2);
    if (bitmap.Width() > FIconWidth && bitmap.Width() + kPreviewFrame > panel.right - panel.left)
        SetWidth(Panel2, bitmap.Width() + kPreviewFrame);
    if (bitmap.Height() > FIconHeight
        && bitmap.Height() + kPreviewFrame > panel.bottom - panel.top) {
        SetHeight(Panel2, bitmap.Height() + kPreviewFrame);
        SetTop(Panel2, (HeightOf(Panel1) - HeightOf(Panel2)) / 2);
    }
}

void TForm1::RadioClicked(HWND radio)
{
    HWND *checked = nullptr;
    if (radio == RBtnLargeIcon || radio == RBtnSmallIcon)
        checked = &m_checkedSize;
    else if (radio == RBtn4bit || radio == RBtn8bit || radio == RBtn24bit)
        checked = &m_checkedDepth;
    // A click on the button already checked runs nothing.
    if (!checked || *checked == radio || !IsChecked(radio))
        return;
    // Only the checked button of a group is a tab stop.
    SetWindowLongPtrW(*checked, GWL_STYLE, GetWindowLongPtrW(*checked, GWL_STYLE) & ~WS_TABSTOP);
    SetWindowLongPtrW(radio, GWL_STYLE, GetWindowLongPtrW(radio, GWL_STYLE) | WS_TABSTOP);
    *checked = radio;
    if (checked == &m_checkedSize)
        RunHandler([this] { SBtnReloadClick(); });
    else
        RunHandler([this] { GroupBox2Click(); });
}

bool TForm1::IsChecked(HWND radio) const
{
    return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TForm1::SelectedItem() const
{
    return static_cast<int>(SendMessageW(
        ListView1, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

int TForm1::ImageIndexOf(int item) const
{
    LVITEMW row {};
    row.mask = LVIF_IMAGE;
    row.iItem = item;
    SendMessageW(ListView1, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    return row.iImage;
}

void TForm1::ClearPreview()
{
    m_resources->preview.Clear();
    InvalidateRect(Image1, nullptr, TRUE);
}

void TForm1::ShowPreview(const raster::Bitmap &bitmap)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(
        static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()));
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.HasStore() ? bitmap.Pixel(x, y) : 0xFFFFFFFFu);
    }
    m_resources->preview.SetPixels(pixels.data(), bitmap.Width(), bitmap.Height());
    InvalidateRect(Image1, nullptr, TRUE);
}

void TForm1::ShowPreview(const raster::Icon &icon)
{
    const auto handle = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon.Handle()));
    int width = 0;
    int height = 0;
    ICONINFO info {};
    if (handle && GetIconInfo(handle, &info)) {
        // GetIconInfo hands its caller the two bitmaps.
        const BitmapHandle colour(info.hbmColor);
        const BitmapHandle maskBitmap(info.hbmMask);
        BITMAP mask {};
        if (GetObjectW(maskBitmap.get(), sizeof mask, &mask)) {
            width = mask.bmWidth;
            // A monochrome icon's mask holds both halves.
            height = colour ? mask.bmHeight : mask.bmHeight / 2;
        }
    }
    m_resources->preview.SetIcon(handle, width, height);
    InvalidateRect(Image1, nullptr, TRUE);
}

Preview TForm1::PreviewShown() const
{
    const controls::Picture &picture = m_resources->preview;
    const Preview::Kind kind = picture.IsBitmap() ? Preview::Kind::Bitmap
        : picture.IsIcon()                        ? Preview::Kind::Icon
                                                  : Preview::Kind::Empty;
    return { kind, picture.Width(), picture.Height() };
}

} // namespace winui
