// The flat speed button: a frame only while the mouse is over it, its glyph above its caption,
// pressed by a mouse release over it or by BM_CLICK; it never takes the keyboard focus.
#include "Controls.h"

#include <commctrl.h>

#include <utility>

namespace winui::controls {

namespace {

// Each button's state is created at WM_NCCREATE, kept in GWLP_USERDATA and deleted at
// WM_NCDESTROY, so every handler checks it for null.
struct ButtonState
{
    BitmapHandle glyph;
    // This stays CLR_INVALID until a glyph's bottom-left pixel has been read.
    COLORREF transparent = CLR_INVALID;
    int glyphWidth = 0;
    int glyphHeight = 0;
    int spacing = 0;
    HFONT font = nullptr;
    bool hot = false;
    bool pressed = false; // the mouse went down on it and has not been released
    bool inside = false; // ... and is over it now
};

ButtonState *State(HWND window)
{
    // This returns null before WM_NCCREATE has run and after WM_NCDESTROY has cleared the slot.
    return reinterpret_cast<ButtonState *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Click(HWND window)
{
    // The parent gets the same BN_CLICKED notification a standard button sends, with this
    // control's ID and handle.
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
        reinterpret_cast<LPARAM>(window));
}

bool Inside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    // The coordinates are taken as signed 16-bit values, so positions left of or above the
    // captured button stay negative and count as outside.
    const POINT at { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
    return PtInRect(&client, at) != FALSE;
}

void Paint(HWND window, const ButtonState &state, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The sunken frame appears only while pressed with the pointer over the button; otherwise the
    // hot state gives a raised frame, and there is no frame when neither applies.
    const bool down = state.pressed && state.inside;
    if (down)
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    else if (state.hot)
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    const int shift = down ? 1 : 0;

    const Selection font(
        dc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    const int gap = state.glyph ? state.spacing : 0;
    const int block = state.glyphHeight + gap + metrics.tmHeight;
    // The glyph and caption are centred vertically as one block; for example, a 16-high glyph,
    // spacing 4 and 13-high text give a block of 33, so a 50-high client puts it at top 8, or 9
    // when pressed.
    const int top = (client.bottom - block) / 2 + shift;

    if (state.glyph) {
        const MemoryDc memory(dc);
        if (memory.Get()) {
            const Selection glyph(memory.Get(), state.glyph.get());
            // The glyph is centred horizontally, and pixels in the transparent colour are not
            // copied.
            TransparentBlt(dc, (client.right - state.glyphWidth) / 2 + shift, top, state.glyphWidth,
                state.glyphHeight, memory.Get(), 0, 0, state.glyphWidth, state.glyphHeight,
                state.transparent);
        }
    }

    wchar_t caption[64] = {};
    // A caption is read up to 63 characters; anything longer is cut.
    GetWindowTextW(window, caption, 64);
    RECT text { shift, top + state.glyphHeight + gap, client.right + shift,
        top + state.glyphHeight + gap + metrics.tmHeight };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

} // namespace

LRESULT CALLBACK SpeedButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState *state = State(window);
    switch (message) {
    case WM_NCCREATE:
        // Creation goes on to DefWindowProcW so the window is still made.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ButtonState));
        break;
    case WM_NCDESTROY:
        if (state) {
            delete state;
            // The slot is cleared so later messages find no freed state.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC; // never a tab stop, never the focus
    case WM_SETFONT:
        if (state)
            state->font = reinterpret_cast<HFONT>(wParam);
        // LOWORD(lParam) is WM_SETFONT's redraw flag.
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETTEXT: {
        // The default handler stores the text; the repaint then shows it, since Paint reads the
        // caption.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_MOUSEMOVE:
        // Leave tracking is requested once per entry; WM_MOUSELEAVE clears hot, so the next move
        // asks for it again.
        if (state && !state->hot) {
            state->hot = true;
            TRACKMOUSEEVENT track { sizeof track, TME_LEAVE, window, 0 };
            TrackMouseEvent(&track);
            InvalidateRect(window, nullptr, TRUE);
        }
        // While captured, the button redraws only when the pointer crosses its border, switching
        // between sunken and flat.
        if (state && state->pressed && state->inside != Inside(window, lParam)) {
            state->inside = !state->inside;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSELEAVE:
        if (state) {
            state->hot = false;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (state) {
            state->pressed = true;
            state->inside = true;
            // The capture makes the release arrive here even when it happens outside the button.
            SetCapture(window);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state && state->pressed) {
            const bool inside = Inside(window, lParam);
            // Capture is released before the click, so the press has ended before the parent
            // handles the command.
            ReleaseCapture(); // WM_CAPTURECHANGED ends the press
            if (inside)
                Click(window);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // This also ends a press when another window takes the capture, and no click is sent then.
        if (state && state->pressed) {
            state->pressed = false;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case BM_CLICK:
        Click(window);
        return 0;
    case BM_GETIMAGE:
        // Only requests for IMAGE_BITMAP are answered; any other type gives 0.
        return state && wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state->glyph.get()) : 0;
    case WM_PAINT:
        if (state) {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, *state, dc);
            EndPaint(window, &paint);
            return 0;
        }
        // Without state, default processing validates the area.
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

BitmapHandle LoadGlyph(HINSTANCE instance, std::wstring_view name)
{
    const std::wstring resource(name);
    // Sizes 0, 0 keep the resource's own size; a missing resource gives an empty handle.
    return BitmapHandle(static_cast<HBITMAP>(
        LoadImageW(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void SetSpeedButtonGlyph(HWND button, BitmapHandle glyph, int spacing)
{
    ButtonState *state = State(button);
    if (!state)
        return;
    state->glyph = std::move(glyph);
    state->spacing = spacing;
    // The size and colour are reset first, so an empty or unreadable glyph leaves zero size and
    // Paint centres the caption alone.
    state->glyphWidth = 0;
    state->glyphHeight = 0;
    state->transparent = CLR_INVALID;
    BITMAP description {};
    if (state->glyph && GetObjectW(state->glyph.get(), sizeof description, &description)) {
        state->glyphWidth = description.bmWidth;
        state->glyphHeight = description.bmHeight;
        // The bottom-left pixel's colour is transparent wherever it occurs.
        const MemoryDc memory(nullptr);
        if (memory.Get()) {
            const Selection selected(memory.Get(), state->glyph.get());
            // Device y grows downward, so column 0 of row height minus 1 is the bottom-left pixel.
            state->transparent = GetPixel(memory.Get(), 0, state->glyphHeight - 1);
        }
    }
    InvalidateRect(button, nullptr, TRUE);
}

} // namespace winui::controls
