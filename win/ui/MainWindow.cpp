/*
 * Builds the main window and its controls from the design table, and routes window messages to the
 * form's handlers. The constructor registers the classes, creates the font, then the top window,
 * then each row's control depth first (ChildrenOf, RecipeOf). It then attaches the panel fill, the
 * picture, the clickable group boxes, the list subclass and the tooltips, lays everything out and
 * runs FormCreate. If any step throws, the window is destroyed and the previous message handler
 * restored before the exception is rethrown. FormEvents::Procedure finds the form through
 * GWLP_USERDATA, set at WM_NCCREATE, and every handler runs through RunHandler, which turns
 * exceptions into an error box.
 */
#include "winui/MainWindow.h"

#include "Controls.h"
#include "FormResources.h"
#include "winui/Boxes.h"

#include "design/MainForm.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace winui {

// The constructor sets Form1, and both teardown paths clear it only while it still points at that
// form.
TForm1 *Form1 = nullptr;
TAboutForm *AboutForm = nullptr;

namespace {

constexpr wchar_t kFormClass[] = L"GlimmerDeckMain";
// WS_CLIPCHILDREN keeps the form's background erase from painting over its children.
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets IsDialogMessageW tab into controls held by nested panels and group
// boxes.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// Wide enough for the widest hint line, so that only its carriage returns break it.
constexpr int kToolTipWidth = 400;

// "Cannot create window <name>", with the system's reason when it gives one.
[[noreturn]] void CannotCreate(std::string_view name)
{
    // The last error is read first, before building the strings below can change it.
    const DWORD code = GetLastError();
    std::string message = "Cannot create window " + std::string(name);
    wchar_t reason[256] = {};
    if (code
        && FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
            0, reason, 256, nullptr)) {
        std::wstring text(reason);
        // System messages end in a full stop and CR LF, which are trimmed so the reason can follow
        // a colon: "Access is denied.\r\n" becomes "Access is denied".
        while (
            !text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
            text.pop_back();
        message += ": " + controls::ToUtf8(text);
    }
    throw std::runtime_error(message);
}

// Styles and class of each kind of control.
struct Recipe
{
    const wchar_t *windowClass;
    DWORD style;
    DWORD exStyle;
};

// A kind not listed in the switch falls through to a plain STATIC child.
Recipe RecipeOf(const design::Control &row)
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (row.kind) {
    case design::Kind::Panel:
        return { controls::kPanelClass, child | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT };
    case design::Kind::ListView:
        // LVS_SHAREIMAGELISTS means the list does not destroy the image lists it is given, so
        // their owner keeps them.
        return { WC_LISTVIEWW,
            child | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHAREIMAGELISTS,
            WS_EX_CLIENTEDGE };
    case design::Kind::StatusBar:
        // Laid out by the window, at the design's height.
        return { STATUSCLASSNAMEW, child | SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, 0 };
    case design::Kind::Label:
        return { L"STATIC", child | SS_LEFT, 0 };
    case design::Kind::Image:
        return { controls::kImageClass, child, 0 };
    case design::Kind::GroupBox:
        return { L"BUTTON", child | BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT };
    case design::Kind::RadioButton:
        // The first of a group starts it; the checked one is the group's tab stop.
        return { L"BUTTON",
            child | BS_AUTORADIOBUTTON | (row.tabOrder == 0 ? WS_GROUP : 0)
                | (row.checked ? WS_TABSTOP : 0),
            0 };
    case design::Kind::SpeedButton:
        return { controls::kSpeedButtonClass, child, 0 };
    }
    return { L"STATIC", child, 0 };
}

// The rows of `parent`'s children in the order they are made: the tab order, then the rest.
std::vector<const design::Control *> ChildrenOf(std::string_view parent)
{
    std::vector<const design::Control *> rows;
    for (const design::Control &row : design::kControls) {
        if (row.parent == parent)
            rows.push_back(&row);
    }
    // Rows without a tab order count as INT32_MAX and go last; stable_sort keeps equal keys in
    // table order, so tab orders {2, none, 0} come out as 0, 2, none.
    std::stable_sort(rows.begin(), rows.end(), [](const auto *a, const auto *b) {
        const int left = a->tabOrder.value_or(INT32_MAX);
        const int right = b->tabOrder.value_or(INT32_MAX);
        return left < right;
    });
    return rows;
}

} // namespace

// The window procedures' way into the form.
struct FormEvents
{
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ListProcedure(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR form);
    static void Command(TForm1 &form, HWND control, WORD code);
};

// m_dialogs falls back to the form's own Dialogs when the setup supplies none.
TForm1::TForm1(FormSetup setup)
    : m_setup(std::move(setup)),
      m_dialogs(m_setup.dialogs ? m_setup.dialogs : &m_ownDialogs),
      m_resources(std::make_unique<Resources>())
{
    Form1 = this;
    if (!m_setup.instance)
        m_setup.instance = GetModuleHandleW(nullptr);
    // While the form lives, output messages appear in a message box; the previous handler is kept
    // and put back on every way out.
    m_resources->previousMessages = output::SetMessageHandler(
        [this](const std::string &text) { m_dialogs->ShowMessage(controls::FromUtf8(text)); });
    try {
        CreateWindowAndControls();
        FormCreate();
    } catch (...) {
        // Destroying the window runs WM_NCDESTROY, which clears m_window and m_toolTip; the
        // rethrow then ensures the half-built form is never used.
        if (m_window)
            DestroyWindow(m_window);
        output::SetMessageHandler(std::move(m_resources->previousMessages));
        if (Form1 == this)
            Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1()
{
    // The tooltip window, owned by the window, goes with it.
    if (m_window)
        DestroyWindow(m_window);
    output::SetMessageHandler(std::move(m_resources->previousMessages));
    if (Form1 == this)
        Form1 = nullptr;
}

int TForm1::Scaled(int designValue) const
{
    // Meaningful only after CreateWindowAndControls has set m_textHeight, which it does before the
    // first Scaled call.
    return design::Scaled(designValue, m_textHeight);
}

void TForm1::CreateWindowAndControls()
{
    INITCOMMONCONTROLSEX classes { sizeof classes,
        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES };
    // The list view, status bar and tooltip classes must be initialised before any of them is
    // created.
    InitCommonControlsEx(&classes);
    controls::RegisterClasses();

    WNDCLASSEXW formClass {};
    formClass.cbSize = sizeof formClass;
    // CS_DBLCLKS lets the form receive double-click messages.
    formClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    formClass.lpfnWndProc = FormEvents::Procedure;
    formClass.hInstance = GetModuleHandleW(nullptr);
    // The icon is loaded from the setup's instance, which may differ from the module that
    // registers the class.
    formClass.hIcon = LoadIconW(m_setup.instance, L"MAINICON");
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    formClass.lpszClassName = kFormClass;
    RegisterClassExW(&formClass); // a second window finds it registered

    const int dotsPerInch = m_setup.dotsPerInch > 0 ? m_setup.dotsPerInch : ScreenDotsPerInch();
    // A negative height requests the character height rather than the cell height; for example, 12
    // design pixels at 120 dpi gives MulDiv(12, 120, 96) = 15.
    m_resources->font.reset(CreateFontW(-FontPixels(design::kFontPixelHeight, dotsPerInch), 0, 0, 0,
        FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, controls::Wide(design::kFontName).c_str()));
    // Measuring the empty string still yields the font's tmHeight, which becomes the unit that
    // Scaled uses.
    m_textHeight
        = m_setup.textHeight > 0 ? m_setup.textHeight : TextSize(m_resources->font.get(), L"").cy;

    RECT outer { 0, 0, Scaled(design::kClientWidth), Scaled(design::kClientHeight) };
    // The design gives the client size; AdjustWindowRectEx grows it to the outer size that
    // CreateWindowExW expects.
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    // `this` travels as the create parameter and is stored at WM_NCCREATE; messages that arrive
    // before that get default handling.
    m_window = CreateWindowExW(kFormExStyle, kFormClass, controls::Wide(design::kCaption).c_str(),
        kFormStyle, design::kLeft, design::kTop, outer.right - outer.left, outer.bottom - outer.top,
        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!m_window)
        CannotCreate(design::kFormName);

    // This fills the HWND members by row name, and every call after it uses those members, so it
    // must come first.
    CreateChildren(design::kFormName, m_window);
    // SetPanelFill sends a WM_SIZE, so Image1 fills Panel2 inside its bevel at once.
    controls::SetPanelFill(Panel2, Image1);
    controls::SetImagePicture(Image1, &m_resources->preview);
    controls::MakeClickableGroupBox(GroupBox1);
    controls::MakeClickableGroupBox(GroupBox2);
    // The reference data is the form, which ListProcedure uses; the destructor destroys the
    // window, and with it the list, before the form goes away.
    SetWindowSubclass(ListView1, FormEvents::ListProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    // These start as the large-icon and 8-bit buttons, which FormCreate also checks; RadioClicked
    // compares each click against them.
    m_checkedSize = RBtnLargeIcon;
    m_checkedDepth = RBtn8bit;
    CreateToolTips();
    // The WM_SIZE sent during window creation came before ListView1 existed and was skipped, so
    // the first layout happens here.
    Layout();
}

void TForm1::CreateChildren(std::string_view parentName, HWND parent)
{
    for (const design::Control *row : ChildrenOf(parentName)) {
        const Recipe recipe = RecipeOf(*row);
        // The id is the row's 1-based position in design::kControls, so every row gets a distinct
        // nonzero id.
        const auto id = static_cast<INT_PTR>(row - design::kControls.data()) + 1;
        const HWND control = CreateWindowExW(recipe.exStyle, recipe.windowClass,
            controls::Wide(row->text).c_str(), recipe.style, Scaled(row->left), Scaled(row->top),
            Scaled(row->width), Scaled(row->height), parent, reinterpret_cast<HMENU>(id),
            GetModuleHandleW(nullptr), nullptr);
        if (!control)
            CannotCreate(row->name);
        // The status bar keeps the system's status font.
        if (row->kind != design::Kind::StatusBar)
            SendMessageW(
                control, WM_SETFONT, reinterpret_cast<WPARAM>(m_resources->font.get()), FALSE);
        if (row->kind == design::Kind::Panel)
            controls::SetPanelBevel(control, row->bevel);
        // Radio buttons start unchecked, so a checked row must be checked explicitly.
        if (row->kind == design::Kind::RadioButton && row->checked)
            SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        if (row->kind == design::Kind::SpeedButton)
            controls::SetSpeedButtonGlyph(control,
                controls::LoadGlyph(m_setup.instance, controls::Wide(row->glyph)),
                Scaled(row->glyphSpacing));
        *MemberOf(*this, row->name) = control;
        // Depth-first recursion means a row's parent window always exists before the row is
        // created under it.
        CreateChildren(row->name, control);
    }
}

HWND TForm1::Control(std::string_view name) const
{
    // The const_cast only reuses the lookup; the member is read here, never written.
    HWND *member = MemberOf(const_cast<TForm1 &>(*this), name);
    return member ? *member : nullptr;
}

void TForm1::CreateToolTips()
{
    // Owned by m_window, so the tooltip is destroyed along with it.
    m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, m_window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_toolTip)
        CannotCreate("ToolTip");
    SendMessageW(m_toolTip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(design::kHintPauseMs, 0));
    SendMessageW(
        m_toolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(design::kHintHidePauseMs, 0));
    // A maximum width enables multiline tips, so the "\r\n" breaks below take effect.
    SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, kToolTipWidth);
    for (const design::Control &row : design::kControls) {
        // A radio button shows its group's hint.
        const std::string_view hint
            = row.kind == design::Kind::RadioButton ? design::Find(row.parent).hint : row.hint;
        if (hint.empty())
            continue;
        std::wstring text;
        // Each byte is widened on its own, and a lone CR becomes CR LF so the tooltip starts a new
        // line there.
        for (const char c : design::ToolTipPart(hint)) {
            if (c == '\r')
                text += L"\r\n";
            else
                text += static_cast<wchar_t>(c);
        }
        TTTOOLINFOW tool {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip watch
        // that control's mouse messages itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(row.name));
        tool.lpszText = text.data();
        // A tool that cannot be added throws under the row's name.
        if (!SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
            CannotCreate(row.name);
    }
}

void TForm1::Layout()
{
    RECT client;
    GetClientRect(m_window, &client);
    // Heights come from the design, scaled, while widths follow the client area.
    const int panelHeight = Scaled(design::Find("Panel1").height);
    const int statusHeight = Scaled(design::Find("StatusBar1").height);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(Panel1, nullptr, 0, 0, client.right, panelHeight, flags);
    SetWindowPos(
        StatusBar1, nullptr, 0, client.bottom - statusHeight, client.right, statusHeight, flags);
    // std::max stops the list height going negative on a short window: a client 50 high with a 41
    // panel and a 19 status bar gives 0.
    SetWindowPos(ListView1, nullptr, 0, panelHeight, client.right,
        std::max(0L, client.bottom - panelHeight - statusHeight), flags);
}

void TForm1::RestoreFocus()
{
    HWND target = m_focused;
    // A remembered control that is gone, hidden or disabled is replaced by the first tab stop.
    if (!target || !IsWindow(target) || !IsChild(m_window, target) || !IsWindowVisible(target)
        || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(m_window, nullptr, FALSE);
    if (target && target != m_window)
        SetFocus(target);
}

bool TForm1::PreTranslateMessage(MSG &message)
{
    // Only messages for this window or its descendants are examined.
    if (!m_window || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return false;
    // Alt+R: the Reload button's mnemonic, which presses it without giving it the focus.
    if (message.message == WM_SYSCHAR && (message.wParam == L'r' || message.wParam == L'R')) {
        SendMessageW(SBtnReload, BM_CLICK, 0, 0);
        return true;
    }
    // IsDialogMessageW handles Tab and arrow navigation; true means the message was consumed and
    // must not be dispatched.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

// Because of noexcept, no exception can leave into a window procedure; a failure is shown in an
// error box instead.
void TForm1::RunHandler(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            m_dialogs->ShowApplicationError(ErrorText(std::current_exception()));
        } catch (...) {
            // The error box itself failed: nothing is left to show it with.
        }
    }
}

std::wstring ErrorText(std::exception_ptr error)
{
    std::wstring message;
    // bad_alloc is caught before std::exception, from which it derives; other what() text is read
    // as UTF-8, with ANSI as the fallback.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        message = L"Out of memory";
    } catch (const std::exception &e) {
        message = controls::FromUtf8(e.what());
    } catch (...) {
        message = L"Unknown error";
    }
    return WithFullStop(std::move(message));
}

LRESULT CALLBACK FormEvents::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until WM_NCCREATE the user data is zero and the form is not found, so earlier messages go to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(
            window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // Layout runs only once ListView1 exists.
        if (form->ListView1)
            form->Layout();
        return 0;
    case WM_COMMAND:
        // Only commands from controls carry a window in lParam; commands with lParam 0 are
        // ignored.
        if (lParam)
            Command(*form, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    // As a form does: the control that had the focus has it again when the window comes back,
    // the first in the tab order when none had it yet.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focused = GetFocus();
            if (focused && IsChild(window, focused))
                form->m_focused = focused;
            return 0;
        }
        form->RestoreFocus();
        return 0;
    case WM_SETFOCUS:
        form->RestoreFocus();
        return 0;
    case WM_NOTIFY: {
        // A null pszText means the edit was cancelled, and the comparison then returns FALSE.
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        // An edited caption is kept.
        if (header->hwndFrom == form->ListView1 && header->code == LVN_ENDLABELEDITW)
            return reinterpret_cast<const NMLVDISPINFOW *>(lParam)->item.pszText != nullptr;
        return 0;
    }
    case WM_NCDESTROY:
        // Clearing the user data first means later messages get default handling, and the form no
        // longer refers to a destroyed window.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->m_window = nullptr;
        form->m_toolTip = nullptr; // destroyed before its owner
        if (form->m_setup.quitOnClose)
            PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormEvents::ListProcedure(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR form)
{
    // A double click reports its button like a press, so each click of a pair runs the handler.
    std::optional<MouseButton> button;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        button = MouseButton::Left;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        button = MouseButton::Right;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        button = MouseButton::Middle;
        break;
    case WM_NCDESTROY:
        // The subclass is removed before the list is gone; the message still reaches
        // DefSubclassProc below.
        RemoveWindowSubclass(window, ListProcedure, id);
        break;
    default:
        break;
    }
    // The list handles the press first, so that a left press has selected the item under it.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (button) {
        auto &owner = *reinterpret_cast<TForm1 *>(form);
        // `button` is captured by value while `owner` is captured by reference, which holds
        // because RunHandler calls the lambda immediately.
        owner.RunHandler([&owner, button] { owner.ListView1MouseDown(*button); });
    }
    return result;
}

void FormEvents::Command(TForm1 &form, HWND control, WORD code)
{
    // Only BN_CLICKED notifications run a handler.
    if (code != BN_CLICKED)
        return;
    // Every other control goes to RadioClicked, which ignores any window that is not a radio
    // button of the size or depth group.
    if (control == form.SBtnReload)
        form.RunHandler([&form] { form.SBtnReloadClick(); });
    else if (control == form.SBtnSaveBmp)
        form.RunHandler([&form] { form.SBtnSaveBmpClick(); });
    else if (control == form.SBtnSaveIcon)
        form.RunHandler([&form] { form.SBtnSaveIconClick(); });
    else if (control == form.GroupBox2)
        form.RunHandler([&form] { form.GroupBox2Click(); });
    else
        form.RadioClicked(control);
}

} // namespace winui
