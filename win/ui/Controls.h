// The main window's own kinds of control: the bevelled panel, the picture from its top-left
// corner, the flat speed button, and the group box that passes its children's commands on.
#pragma once

#include "GdiHandles.h"

#include "design/MainForm.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace winui::controls {

// The window classes of the panel, the picture and the speed button; registered once.
inline constexpr wchar_t kPanelClass[] = L"GlimmerDeckPanel";
inline constexpr wchar_t kImageClass[] = L"GlimmerDeckImage";
inline constexpr wchar_t kSpeedButtonClass[] = L"GlimmerDeckSpeedButton";
void RegisterClasses();

// A panel draws its bevel; its "fill" child covers it inside the bevel.
void SetPanelBevel(HWND panel, design::Bevel bevel);
void SetPanelFill(HWND panel, HWND child);

// What the picture control shows; it keeps its own copies.
class Picture
{
public:
    Picture() = default;
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    void Clear();
    // The pixels (0xFFRRGGBB, rows top-down) of a picture of `width` x `height`.
    void SetPixels(const std::uint32_t *pixels, int width, int height);
    // A copy of `icon`, shown at its own size.
    void SetIcon(HICON icon, int width, int height);
    void Paint(HDC dc) const;

    bool IsBitmap() const { return m_bitmap != nullptr; }
    bool IsIcon() const { return m_icon != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    struct IconRelease
    {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };

    BitmapHandle m_bitmap;
    std::unique_ptr<std::remove_pointer_t<HICON>, IconRelease> m_icon;
    int m_width = 0;
    int m_height = 0;
};
// The picture control paints `picture`, which outlives it.
void SetImagePicture(HWND image, const Picture *picture);

// Loads the bitmap resource `name`, or null when there is none.
BitmapHandle LoadGlyph(HINSTANCE instance, std::wstring_view name);
// The speed button takes `glyph` (null: none) and the gap below it;
// BM_GETIMAGE gives it back.
void SetSpeedButtonGlyph(HWND button, BitmapHandle glyph, int spacing);
LRESULT CALLBACK SpeedButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A group box whose own click is a BN_CLICKED to its parent, which is also given its
// children's commands.
void MakeClickableGroupBox(HWND groupBox);

// A control's parent passes its children's commands and notifications on to its own parent.
LRESULT ForwardToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Text of the design (ASCII) as the wide API takes it.
std::wstring Wide(std::string_view text);
// Text in the ANSI code page, or in UTF-8, as the wide API takes it.
std::wstring FromAnsi(std::string_view text);
std::wstring FromUtf8(std::string_view text);
// Wide text in UTF-8, as error messages carry it.
std::string ToUtf8(std::wstring_view text);

} // namespace winui::controls
