// The flat speed button: a frame only while the mouse is over it, its glyph above its caption,
// pressed by a mouse release over it or by BM_CLICK; it never takes the keyboard focus.
#include "Controls.h"

#include <commctrl.h>

namespace winui::controls {

namespace {

struct ButtonState
{
    HBITMAP glyph = nullptr;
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
    return reinterpret_cast<ButtonState *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Click(HWND window)
{
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
        reinterpret_cast<LPARAM>(window));
}

bool Inside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    const POINT at { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
    return PtInRect(&client, at) != FALSE;
}

void Paint(HWND window, const ButtonState &state, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const bool down = state.pressed && state.inside;
    if (down)
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    else if (state.hot)
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    const int shift = down ? 1 : 0;

    const HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    const int gap = state.glyph ? state.spacing : 0;
    const int block = state.glyphHeight + gap + metrics.tmHeight;
    const int top = (client.bottom - block) / 2 + shift;

    if (state.glyph) {
        const HDC memory = CreateCompatibleDC(dc);
        if (memory) {
            const HGDIOBJ previous = SelectObject(memory, state.glyph);
            TransparentBlt(dc, (client.right - state.glyphWidth) / 2 + shift, top, state.glyphWidth,
                state.glyphHeight, memory, 0, 0, state.glyphWidth, state.glyphHeight,
                state.transparent);
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
    }

    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    RECT text { shift, top + state.glyphHeight + gap, client.right + shift,
        top + state.glyphHeight + gap + metrics.tmHeight };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (oldFont)
        SelectObject(dc, oldFont);
}

} // namespace

LRESULT CALLBACK SpeedButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState *state = State(window);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ButtonState));
        break;
    case WM_NCDESTROY:
        if (state) {
            if (state->glyph)
                DeleteObject(state->glyph);
            delete state;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC; // never a tab stop, never the focus
    case WM_SETFONT:
        if (state)
            state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_MOUSEMOVE:
        if (state && !state->hot) {
            state->hot = true;
            TRACKMOUSEEVENT track { sizeof track, TME_LEAVE, window, 0 };
            TrackMouseEvent(&track);
            InvalidateRect(window, nullptr, TRUE);
        }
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
            SetCapture(window);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state && state->pressed) {
            const bool inside = Inside(window, lParam);
            ReleaseCapture(); // WM_CAPTURECHANGED ends the press
            if (inside)
                Click(window);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state && state->pressed) {
            state->pressed = false;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case BM_CLICK:
        Click(window);
        return 0;
    case BM_GETIMAGE:
        return state && wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state->glyph) : 0;
    case WM_PAINT:
        if (state) {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, *state, dc);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HBITMAP LoadGlyph(HINSTANCE instance, std::wstring_view name)
{
    const std::wstring resource(name);
    return static_cast<HBITMAP>(
        LoadImageW(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void SetSpeedButtonGlyph(HWND button, HBITMAP glyph, int spacing)
{
    ButtonState *state = State(button);
    if (!state) {
        if (glyph)
            DeleteObject(glyph);
        return;
    }
    if (state->glyph)
        DeleteObject(state->glyph);
    state->glyph = glyph;
    state->spacing = spacing;
    state->glyphWidth = 0;
    state->glyphHeight = 0;
    state->transparent = CLR_INVALID;
    BITMAP description {};
    if (glyph && GetObjectW(glyph, sizeof description, &description)) {
        state->glyphWidth = description.bmWidth;
        state->glyphHeight = description.bmHeight;
        if (const HDC memory = CreateCompatibleDC(nullptr)) {
            const HGDIOBJ previous = SelectObject(memory, glyph);
            state->transparent = GetPixel(memory, 0, state->glyphHeight - 1);
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
    }
    InvalidateRect(button, nullptr, TRUE);
}

} // namespace winui::controls
