#include "u_prog.h"

#include "application.h"
#include "control_text.h"
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "resource.h"
#include "ui/form1_layout.h"
#include "wide_text.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

constexpr wchar_t kWindowClass[] = L"Glintmark.TForm1";
// A single fixed border: no sizing frame and no maximize box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// The controls' IDs are their places in the layout from here on, clear of
// IDOK and IDCANCEL, which the dialog keys send for Enter and Escape.
constexpr int kFirstControlId = 100;

int ControlId(std::string_view name)
{
    const form1::Control &control = form1::Named(name);
    return kFirstControlId + static_cast<int>(&control - form1::kControls.data());
}

int Scaled(int value, UINT dpi)
{
    return MulDiv(value, static_cast<int>(dpi), form1::kLayoutDpi);
}

HICON LoadProgramIcon(int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GLINTMARK), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void RegisterWindowClass(WNDPROC windowProc)
{
    static const ATOM atom = [windowProc] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadProgramIcon(SM_CXICON);
        windowClass.hIconSm = LoadProgramIcon(SM_CXSMICON);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    if (atom == 0)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "RegisterClassExW");
}

HWND MakeChild(HWND parent, const wchar_t *windowClass, const form1::Control &control, DWORD style)
{
    const HWND child = CreateWindowExW(0, windowClass, Widen(control.caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
        0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(control.name))),
        GetModuleHandleW(nullptr), nullptr);
    if (child == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    return child;
}

} // namespace

TForm1::TForm1()
    : TForm1({}, TColorDialog::ShowDesktopDialog)
{ }

TForm1::TForm1(form1::Services services, TColorDialog::Chooser chooseColor)
    : ColorDialog1(std::move(chooseColor))
    , findOccurrences_(std::move(services.findOccurrences))
    , haveMemory_(std::move(services.haveMemory))
    , undoByteLimit_(services.undoByteLimit)
{
    RegisterWindowClass(WindowProc);
    if (CreateWindowExW(kExStyle, kWindowClass, Widen(form1::kCaption).c_str(), kStyle, 0, 0, 0, 0, nullptr, nullptr,
            GetModuleHandleW(nullptr), this)
        == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    CreateControls();

    const UINT dpi = GetDpiForWindow(handle_);
    const form1::Rect &client = form1::kClientArea;
    RECT frame {Scaled(client.left, dpi), Scaled(client.top, dpi), 0, 0};
    frame.right = frame.left + Scaled(client.width, dpi);
    frame.bottom = frame.top + Scaled(client.height, dpi);
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, dpi);
    SetWindowPos(handle_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    // Placed, the window may have moved to a monitor of other dots per inch.
    LayOut(GetDpiForWindow(handle_));
}

TForm1::~TForm1()
{
    if (handle_ != nullptr)
        DestroyWindow(handle_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

void TForm1::show()
{
    ShowWindow(handle_, SW_SHOWDEFAULT);
    UpdateWindow(handle_);
}

HWND TForm1::control(std::string_view name) const
{
    return GetDlgItem(handle_, ControlId(name));
}

void TForm1::CreateControls()
{
    // Made in the layout's order, which is the tab order that the dialog keys
    // follow. Each label comes right before the control that it names, where
    // screen readers look for the name of an edit control.
    for (const form1::Control &control : form1::kControls) {
        switch (control.kind) {
        case form1::Kind::Label:
            MakeChild(handle_, L"STATIC", control, SS_LEFTNOWORDWRAP | SS_NOPREFIX);
            break;
        case form1::Kind::Button:
            // BS_NOTIFY: the window hears when a button gets the focus.
            MakeChild(handle_, L"BUTTON", control, WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
            break;
        case form1::Kind::Memo:
            Memo1.Create(
                handle_, ControlId(control.name),
                [this](TMouseButton button, WPARAM keys, POINT position) { Memo1MouseUp(button, keys, position); },
                std::move(haveMemory_), undoByteLimit_);
            break;
        }
    }
    Label2 = control("Label2");
    Button10 = control("Button10");
    Button1 = control("Button1");
    Button2 = control("Button2");
    Button3 = control("Button3");
    Button4 = control("Button4");
    Button5 = control("Button5");
    Button6 = control("Button6");
    Label1 = control("Label1");
}

// Places the controls and sets their font for `dpi` dots per inch.
void TForm1::LayOut(UINT dpi)
{
    const HFONT font = CreateFontW(-form1::FontPixelHeight(static_cast<int>(dpi)), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
        Widen(form1::kFontName).c_str());
    for (const form1::Control &control : form1::kControls) {
        const HWND child = this->control(control.name);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int width = Scaled(control.bounds.width, dpi);
        // A label takes the width its text needs, as labels that size
        // themselves to their text do.
        if (control.kind == form1::Kind::Label)
            width = std::max(width, static_cast<int>(TextExtent(child, WindowText(child)).cx));
        SetWindowPos(child, nullptr, Scaled(control.bounds.left, dpi), Scaled(control.bounds.top, dpi), width,
            Scaled(control.bounds.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    InvalidateRect(handle_, nullptr, TRUE);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *created = static_cast<TForm1 *>(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams);
        created->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // No error may leave a window procedure: the code that called it is not
    // C++ and knows nothing of exceptions.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        TApplication::HandleException();
    }
    return 0;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (HIWORD(wParam)) {
        case BN_CLICKED:
        // With BS_NOTIFY, the second click of a double click comes as
        // BN_DOUBLECLICKED alone, on the press rather than the release; it
        // is a click all the same.
        case BN_DOUBLECLICKED:
            Clicked(reinterpret_cast<HWND>(lParam));
            return 0;
        case BN_SETFOCUS:
        case BN_KILLFOCUS:
            FocusMoved(reinterpret_cast<HWND>(lParam), HIWORD(wParam) == BN_SETFOCUS);
            return 0;
        case EN_ERRSPACE:
            if (reinterpret_cast<HWND>(lParam) == Memo1.handle())
                Memo1.ChangeRefused();
            return 0;
        }
        break;
    case DM_GETDEFID:
        // Enter presses the button that has the focus, as in a dialog; the
        // dialog keys ask for it when that button is not the default one
        // by its style.
        if (const HWND focus = GetFocus(); ClickHandler(focus) != nullptr)
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to where it was;
        // the first time, to the text box.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(handle_, focus))
                focus_ = focus;
        } else {
            SetFocus(focus_ != nullptr ? focus_ : Memo1.handle());
        }
        return 0;
    case WM_DPICHANGED: {
        const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        LayOut(HIWORD(wParam));
        return 0;
    }
    case WM_CLOSE:
        // The user's closing of the window (its close button, Alt+F4) ends
        // the program, not the window's end as such: a TForm1 that goes out
        // of scope destroys its window too, as the tests' windows do one
        // after another, and their message loop goes on.
        DestroyWindow(handle_);
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        const HWND window = std::exchange(handle_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

TForm1::Handler TForm1::ClickHandler(HWND button) const
{
    const std::pair<HWND, Handler> clickHandlers[] = {
        {Button1, &TForm1::Button1Click},
        {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},
        {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},
        {Button6, &TForm1::Button6Click},
        {Button10, &TForm1::Button10Click},
    };
    for (const auto &[handle, handler] : clickHandlers) {
        if (handle == button)
            return handler;
    }
    return nullptr;
}

void TForm1::Clicked(HWND button)
{
    if (const Handler handler = ClickHandler(button))
        (this->*handler)();
}

// A button with the focus is the default one, which Enter presses, as in a
// dialog.
void TForm1::FocusMoved(HWND button, bool focused)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
    const DWORD type = focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    SendMessageW(button, BM_SETSTYLE, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | type, TRUE);
}

void TForm1::Memo1MouseUp(TMouseButton, WPARAM, POINT)
{
    Selection = Memo1.SelectedText();
}

void TForm1::Button1Click()
{
    ApplyColor(form1::PresetCode("Button1"));
}

void TForm1::Button2Click()
{
    ApplyColor(form1::PresetCode("Button2"));
}

void TForm1::Button3Click()
{
    ApplyColor(form1::PresetCode("Button3"));
}

void TForm1::Button4Click()
{
    ApplyColor(form1::PresetCode("Button4"));
}

void TForm1::Button5Click()
{
    ApplyColor(form1::PresetCode("Button5"));
}

void TForm1::Button6Click()
{
    ApplyColor(form1::PresetCode("Button6"));
}

void TForm1::Button10Click()
{
    const bool confirmed = ColorDialog1.Execute(handle_);
    // Also where the user cancels, the keyboard goes back to the box.
    FocusMemo();
    if (confirmed)
        ApplyColor(markup::ColorToCode(ToTColor(ColorDialog1.Color), DesktopSystemColor));
}

void TForm1::ApplyColor(std::string_view code)
{
    // The keyboard goes back to the box, so that undo, select all and copy
    // act on it at once, also after an error.
    FocusMemo();
    const WaitCursor waiting;
    const auto command
        = form1::MakeColorCommand(findOccurrences_, form1::Utf16(Memo1.Text()), form1::Utf16(Selection), code);
    Memo1.ApplyColorCommand(command);
}

// The box gets the focus, and gets it back when the window is activated
// again, as after a dialog.
void TForm1::FocusMemo()
{
    focus_ = Memo1.handle();
    SetFocus(Memo1.handle());
}
