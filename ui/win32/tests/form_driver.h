#pragma once

#include "memo.h"
#include "u_prog.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

/*
 * The window as the tests use it: typing, marking with the mouse, clicking,
 * keys, all as the messages that Windows sends or posts for them. Posted
 * messages go through the program's own message dispatch (IsDialogMessage
 * and all).
 */
class FormDriver {
public:
    explicit FormDriver(std::unique_ptr<TForm1> window = std::make_unique<TForm1>());

    HWND memo() const { return form->control("Memo1"); }
    std::wstring text() const;
    // The marked characters of the box, [start, end).
    std::pair<std::size_t, std::size_t> marking() const;

    // Typing, character by character, into the control with the focus.
    void type(std::wstring_view text);
    // What a paste does, without going through the clipboard.
    void paste(std::wstring_view text);
    // A key pressed and released on the control with the focus, with the
    // Shift or Ctrl key held where asked.
    void key(UINT virtualKey, bool shift = false, bool control = false);

    // The point in the box where the caret goes for a click at `position`.
    POINT pointAt(std::size_t position) const;
    // Drags with the left button from the character position `from` to `to`.
    void markWithMouse(std::size_t from, std::size_t to);
    // Presses and releases `button` over the box at `where`. The context
    // menu that the right button opens is closed again.
    void clickWith(TMouseButton button, POINT where);
    // Marks [from, to) as the keyboard would, and takes it with a right
    // click, which leaves the marking as it is.
    void markAndTake(std::size_t from, std::size_t to);
    // Clicks the button of the layout with that name.
    void click(std::string_view button);

    std::unique_ptr<TForm1> form;
};

// The colour dialog's and the error box's stand-in for the user: runs
// `action` on the next dialog box that the thread opens, once it is shown.
// A dialog that the action leaves open is cancelled, so that a test fails
// rather than waits.
void WhenDialogOpens(std::function<void(HWND dialog)> action);

// A dialog item's text.
std::wstring ItemText(HWND dialog, int item);

// The text of a window or control.
std::wstring WindowText(HWND window);

// ColorizeText on the text as the box holds it.
std::wstring Colorized(std::wstring_view text, std::wstring_view selection, std::wstring_view code);
