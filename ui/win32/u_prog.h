#pragma once

#include "color_dialog.h"
#include "memo.h"
#include "ui/services.h"

#include <windows.h>

#include <string>
#include <string_view>

// The main window on the Win32 API, built from the layout in
// ui/form1_layout.h at 96 dots per inch and scaled to the monitor's.
class TForm1 {
public:
    TForm1();
    // For tests: stand-ins for the services, and a colour dialog that stands
    // in for the desktop's.
    TForm1(form1::Services services, TColorDialog::Chooser chooseColor);
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;
    ~TForm1();

    void show();

    HWND handle() const { return handle_; }
    // The control of the layout with that name.
    HWND control(std::string_view name) const;
    // The text marked at the last mouse release over the box (Selection);
    // the box's SelectedText() is what is marked now.
    const std::wstring &selection() const { return Selection; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void LayOut(UINT dpi);
    using Handler = void (TForm1::*)();
    // The click handler of a button of the window's; nullptr for any other.
    Handler ClickHandler(HWND button) const;
    void Clicked(HWND button);
    void FocusMoved(HWND button, bool focused);
    void FocusMemo();

    void Memo1MouseUp(TMouseButton Button, WPARAM Keys, POINT Position);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button10Click();
    void ApplyColor(std::string_view code);

    HWND handle_ = nullptr;
    TMemo Memo1;
    HWND Button10 = nullptr;
    HWND Label2 = nullptr;
    HWND Label1 = nullptr;
    TColorDialog ColorDialog1;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    HWND Button3 = nullptr;
    HWND Button4 = nullptr;
    HWND Button5 = nullptr;
    HWND Button6 = nullptr;

    form1::OccurrenceFinder findOccurrences_;
    // Handed on to the box when it is made.
    form1::MemoryProbe haveMemory_;
    std::size_t undoByteLimit_;
    HFONT font_ = nullptr;
    // The control that had the focus when the window was last deactivated.
    HWND focus_ = nullptr;
    // Set at each mouse release over the box (Memo1MouseUp), not as the
    // marking changes: the box's SelectedText() is what is marked now.
    std::wstring Selection;
};
