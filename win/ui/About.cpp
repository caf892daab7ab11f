/*
 * Builds the About window with the Win32 API. It is a top-level window of its own class whose
 * bevel, labels and picture are not child controls but are painted from a fixed design table, plus
 * one OK push button with an optional glyph. The constructor scales the design's positions to the
 * window font's text height once, storing the bounds in m_painted, which Paint reads entry by
 * entry alongside kPainted. ShowModal runs its own message loop and disables the owner until Close
 * sets the flag that ends it. WindowProc ties each window to its TAboutForm through the window's
 * user data.
 */
#include "winui/About.h"

#include "GdiHandles.h"
#include "design/MainForm.h"

#include <commctrl.h>

#include <array>
#include <stdexcept>
#include <string>

namespace winui {

namespace {

constexpr wchar_t kClassName[] = L"TAboutForm";
constexpr wchar_t kCaption[] = L"About GlimmerDeck";
constexpr int kLeft = 249;
constexpr int kTop = 156;
// The client area of the outer 350 x 224 with the design's frame (4 pixels each side and a
// 19-pixel caption); another frame keeps the client area.
constexpr int kClientWidth = 342;
constexpr int kClientHeight = 197;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The layout is designed for the main window's text height; another text height scales positions
// and sizes (not fonts, nor the picture) in proportion.
using design::Scaled;

// Indexes kFonts, so the enumerators' order must match the order of its entries.
enum class Face { Window, Version, Logo, Maker };

struct FontDesign
{
    const wchar_t *family;
    int pixels; // the character height
    bool bold;
    BYTE charset;
};

constexpr std::array<FontDesign, 4> kFonts { {
    { L"MS Sans Serif", 11, false, DEFAULT_CHARSET },
    { L"MS Sans Serif", 11, true, DEFAULT_CHARSET },
    { L"Times New Roman", 21, true, ANSI_CHARSET },
    { L"Arial", 13, true, ANSI_CHARSET },
} };

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// CLR_DEFAULT marks a label that takes the system window-text colour at each paint, so a change of
// system colours shows at the next repaint.
constexpr COLORREF kWindowText = CLR_DEFAULT; // the system's, read when painting

enum class Kind { Bevel, Label, Picture };

struct ControlDesign
{
    const wchar_t *name;
    Kind kind;
    int left;
    int top;
    int width; // labels: from their text
    int height;
    const wchar_t *text = L"";
    Face face = Face::Window;
    COLORREF colour = kWindowText;
    // A transparent label is drawn without its background, letting what was painted before it show
    // around its letters.
    bool transparent = false;
};

// In painting order: a later one is drawn over an earlier one.
constexpr std::array<ControlDesign, 10> kPainted { {
    { L"Bevel1", Kind::Bevel, 16, 12, 309, 133 },
    { L"Label1", Kind::Label, 152, 32, 0, 0, L"GlimmerDeck", Face::Logo, kBlue },
    { L"Label2", Kind::Label, 188, 60, 0, 0, L"Version 1.00", Face::Version, kBlue },
    { L"Label3", Kind::Label, 164, 92, 0, 0, L"GlimmerDeck team, 2026", Face::Maker },
    { L"Label4", Kind::Label, 168, 112, 0, 0, L"Contact: see the README" },
    { L"Image1", Kind::Picture, 36, 32, 94, 97 },
    // The logo: each line in yellow, then in red just below it, over the picture.
    { L"Label5", Kind::Label, 50, 48, 0, 0, L"Glimmer", Face::Logo, kYellow, true },
    { L"Label6", Kind::Label, 50, 50, 0, 0, L"Glimmer", Face::Logo, kRed, true },
    { L"Label7", Kind::Label, 50, 70, 0, 0, L"Deck", Face::Logo, kYellow, true },
    { L"Label8", Kind::Label, 51, 72, 0, 0, L"Deck", Face::Logo, kRed, true },
} };

constexpr int kButtonLeft = 132;
constexpr int kButtonTop = 160;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// GetLastError is read here, so this must be called before any other API call can overwrite the
// code.
std::runtime_error LastError(const char *what)
{
    return std::runtime_error(
        std::string(what) + " (system error " + std::to_string(GetLastError()) + ")");
}

FontHandle MakeFont(const FontDesign &design, int dotsPerInch)
{
    // A negative height asks GDI for a character height rather than a cell height.
    FontHandle font(CreateFontW(-FontPixels(design.pixels, dotsPerInch), 0, 0, 0,
        design.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, design.charset, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design.family));
    if (!font)
        throw LastError("Cannot create the font of the About window");
    return font;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW windowClass {};
    // An already registered class is kept, so building a second About window does not fail at
    // registration.
    if (GetClassInfoExW(instance, kClassName, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass))
        throw LastError("Cannot register the About window's class");
}

// The glyph as the button's image list: square cells of the bitmap's height (the first one is
// the normal look), the colour of the bottom-left pixel transparent.
ImageListHandle MakeGlyphList(HBITMAP glyph)
{
    BITMAP info {};
    if (!GetObjectW(glyph, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    const int height = info.bmHeight;
    // A width that is a whole multiple of the height is cut into square cells: a 36 x 18 glyph
    // gives two 18 x 18 images. Any other width makes one image as wide as the bitmap.
    const int width = info.bmWidth % height == 0 ? height : info.bmWidth;
    COLORREF transparent = CLR_NONE;
    {
        const MemoryDc memory(nullptr);
        const Selection selected(memory.Get(), glyph);
        // The memory DC lives only in this block, around the single GetPixel.
        transparent = GetPixel(memory.Get(), 0, height - 1);
    }
    ImageListHandle list(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0));
    // Any failure yields no list, and the button then shows only its caption.
    if (!list || ImageList_AddMasked(list.get(), glyph, transparent) < 0)
        return nullptr;
    return list;
}

// The owner takes no input while the window is shown; it is given back before the window is
// hidden, so that activation returns to it.
class ModalShowing
{
public:
    ModalShowing(HWND window, HWND owner)
        : m_window(window), m_owner(owner), m_ownerWasEnabled(owner && !EnableWindow(owner, FALSE))
    {
        ShowWindow(m_window, SW_SHOW);
    }
    ~ModalShowing()
    {
        if (m_ownerWasEnabled)
            EnableWindow(m_owner, TRUE);
        if (IsWindow(m_window))
            ShowWindow(m_window, SW_HIDE);
    }
    ModalShowing(const ModalShowing &) = delete;
    ModalShowing &operator=(const ModalShowing &) = delete;

private:
    HWND m_window;
    HWND m_owner;
    bool m_ownerWasEnabled;
};

} // namespace

struct TAboutForm::Looks
{
    // One font per kFonts entry, in the same order, indexed through Face.
    std::array<FontHandle, kFonts.size()> fonts;
    BitmapHandle picture;
    ImageListHandle glyphs;

    HFONT Font(Face face) const { return fonts[static_cast<std::size_t>(face)].get(); }
};

TAboutForm::TAboutForm(HINSTANCE instance, int dotsPerInch) : m_looks(std::make_unique<Looks>())
{
    RegisterWindowClass(instance, &TAboutForm::WindowProc);
    if (dotsPerInch <= 0)
        dotsPerInch = ScreenDotsPerInch();
    for (std::size_t i = 0; i < kFonts.size(); ++i)
        m_looks->fonts[i] = MakeFont(kFonts[i], dotsPerInch);
    // A missing picture leaves this null; Paint then skips it, and its scaled design size is used
    // for its bounds.
    m_looks->picture.reset(static_cast<HBITMAP>(
        LoadImageW(instance, L"ABOUT", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    const int textHeight = TextSize(m_looks->Font(Face::Window), L"").cy;
    RECT outer { 0, 0, Scaled(kClientWidth, textHeight), Scaled(kClientHeight, textHeight) };
    // The client size is scaled first, then grown by kStyle's frame and caption, so the client
    // area keeps the scaled size whatever frame the system draws.
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    // Passing this lets WindowProc attach the object at WM_NCCREATE, so m_window is already set
    // when this call returns.
    m_window = CreateWindowExW(0, kClassName, kCaption, kStyle, kLeft, kTop,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
    if (!m_window)
        throw LastError("Cannot create the About window");

    // One m_painted entry is pushed per kPainted entry, in order, so Paint can use the same index
    // into both.
    for (const ControlDesign &design : kPainted) {
        const int left = Scaled(design.left, textHeight);
        const int top = Scaled(design.top, textHeight);
        SIZE size { Scaled(design.width, textHeight), Scaled(design.height, textHeight) };
        if (design.kind == Kind::Label) {
            // A label takes its size from its text in its own font, unscaled. A loaded picture
            // takes its bitmap's size, also unscaled. The bevel keeps its scaled design size.
            size = TextSize(m_looks->Font(design.face), design.text);
        } else if (design.kind == Kind::Picture && m_looks->picture) {
            BITMAP picture {};
            if (GetObjectW(m_looks->picture.get(), sizeof picture, &picture))
                size = { picture.bmWidth, picture.bmHeight };
        }
        m_painted.push_back(
            { design.name, design.text, { left, top, left + size.cx, top + size.cy } });
    }

    m_okButton = CreateWindowExW(0, WC_BUTTONW, L"OK",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, Scaled(kButtonLeft, textHeight),
        Scaled(kButtonTop, textHeight), Scaled(kButtonWidth, textHeight),
        Scaled(kButtonHeight, textHeight), m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    if (!m_okButton) {
        const std::runtime_error error = LastError("Cannot create the About window's OK button");
        // The destructor does not run when a constructor throws, so the window is destroyed here;
        // the error is built first so that DestroyWindow cannot change its system error code.
        DestroyWindow(m_window);
        throw error;
    }
    SendMessageW(
        m_okButton, WM_SETFONT, reinterpret_cast<WPARAM>(m_looks->Font(Face::Window)), FALSE);
    const BitmapHandle glyph(static_cast<HBITMAP>(
        LoadImageW(instance, L"OKGLYPH", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (glyph)
        m_looks->glyphs = MakeGlyphList(glyph.get());
    if (m_looks->glyphs) {
        // Shown by the common controls' button (version 6); the classic one shows the caption.
        BUTTON_IMAGELIST images { m_looks->glyphs.get(), { 2, 0, 2, 0 },
            BUTTON_IMAGELIST_ALIGN_LEFT };
        SendMessageW(m_okButton, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    }
}

TAboutForm::~TAboutForm()
{
    // m_window is null once the window has been destroyed elsewhere, because WM_NCDESTROY clears
    // it.
    if (m_window)
        DestroyWindow(m_window);
}

int TAboutForm::ShowModal(HWND owner)
{
    if (!m_window)
        throw std::runtime_error("The About window no longer exists");
    // Setting the owner on each call lets the window be shown over a different owner each time.
    SetWindowLongPtrW(m_window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    m_closing = false;
    m_shownModally = true;
    bool quit = false;
    WPARAM quitCode = 0;
    {
        const ModalShowing showing(m_window, owner);
        SetFocus(m_okButton);
        // The loop also ends when the window is destroyed meanwhile, for example together with its
        // owner.
        while (!m_closing && m_window) {
            MSG message {};
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == -1) {
                m_shownModally = false;
                // Throwing here still runs ModalShowing's destructor, which re-enables the owner
                // and hides the window.
                throw LastError("The About window's message loop failed");
            }
            if (got == 0) {
                quit = true;
                quitCode = message.wParam;
                break;
            }
            // IsDialogMessageW gives Tab, Enter and Esc their dialog meaning, with Enter choosing
            // the default reported through DM_GETDEFID.
            if (!IsDialogMessageW(m_window, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    m_shownModally = false;
    // The program was told to end while the window was shown: the outer loop ends too.
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    // Every way out returns IDCANCEL; pressing OK does not change the result.
    return IDCANCEL;
}

void TAboutForm::BitBtn1Click()
{
    Close();
}

void TAboutForm::Close()
{
    // During ShowModal only the flag is set: the loop ends, and ModalShowing re-enables the owner
    // and then hides the window.
    if (m_shownModally)
        m_closing = true;
    else if (m_window)
        ShowWindow(m_window, SW_HIDE);
}

LRESULT CALLBACK TAboutForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object and go straight to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        auto *form = static_cast<TAboutForm *>(creation->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<TAboutForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes with its owner, the main window, when that is destroyed first.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Clearing the handles lets the destructor and ShowModal see that the window is gone.
        form->m_window = nullptr;
        form->m_okButton = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->Receive(message, wParam, lParam);
}

LRESULT TAboutForm::Receive(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The dialog manager turns Esc into IDCANCEL, which does nothing here; the close box,
        // the system menu and Alt+F4 arrive as WM_CLOSE.
        if (LOWORD(wParam) == IDOK)
            BitBtn1Click();
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ACTIVATE:
        // Each activation puts the focus on the OK button, so Enter and Space press it.
        if (LOWORD(wParam) != WA_INACTIVE && m_okButton) {
            SetFocus(m_okButton);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1; // Paint fills the background
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        if (HDC dc = BeginPaint(m_window, &paint)) {
            Paint(dc);
            EndPaint(m_window, &paint);
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        // WM_PRINTCLIENT supplies its device context in wParam, and the same painting draws into
        // it.
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void TAboutForm::Paint(HDC dc) const
{
    RECT client {};
    GetClientRect(m_window, &client);
    // The whole client area is filled first, because WM_ERASEBKGND erases nothing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const Selection keepFont(dc, GetCurrentObject(dc, OBJ_FONT));
    for (std::size_t i = 0; i < kPainted.size(); ++i) {
        const ControlDesign &design = kPainted[i];
        RECT bounds = m_painted[i].Bounds;
        switch (design.kind) {
        case Kind::Bevel:
            DrawEdge(dc, &bounds, BDR_SUNKENOUTER, BF_RECT);
            break;
        case Kind::Label: {
            SelectObject(dc, m_looks->Font(design.face));
            SetTextColor(
                dc, design.colour == kWindowText ? GetSysColor(COLOR_WINDOWTEXT) : design.colour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // Opaque labels fill their whole bounds with the button face through ETO_OPAQUE.
            // Transparent ones draw only their letters, which lets each red logo line sit just
            // below its yellow one.
            SetBkMode(dc, design.transparent ? TRANSPARENT : OPAQUE);
            const std::wstring &text = m_painted[i].Text;
            ExtTextOutW(dc, bounds.left, bounds.top, design.transparent ? 0 : ETO_OPAQUE, &bounds,
                text.c_str(), static_cast<UINT>(text.size()), nullptr);
            break;
        }
        case Kind::Picture:
            if (m_looks->picture) {
                // Drawn at its own size, neither stretched nor centred.
                const MemoryDc memory(dc);
                const Selection selected(memory.Get(), m_looks->picture.get());
                // The blit is clipped to the bounds, which for a loaded picture are the bitmap's
                // own size.
                BitBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, memory.Get(), 0, 0, SRCCOPY);
            }
            break;
        }
    }
}

} // namespace winui
