#pragma once

#include "control_text.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/tests/window_contract.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

/*
 * The window as the tests use it: typing, marking with the mouse, clicking,
 * keys, all as the messages that Windows sends or posts for them. Posted
 * messages go through the program's own message dispatch (IsDialogMessage
 * and all). The colour dialog is a stand-in that answers as the contract
 * asks; error boxes are closed as they open, and their messages kept for
 * DrainErrors().
 *
 * The contract's positions count a line break as one character; the
 * driver's own helpers (marking, pointAt) count the box's "\r\n" as two.
 */
class FormDriver : public contract::WindowDriver {
public:
    FormDriver();
    ~FormDriver() override;
    FormDriver(const FormDriver &) = delete;
    FormDriver &operator=(const FormDriver &) = delete;

    void StartWindow(form1::Services services = {}) override;
    std::u16string Text() const override;
    std::u16string Selection() const override;
    contract::BoxState State() const override;
    bool WaitCursorShown() const override;
    bool BoxPaintedUnderWaitCursor() override;
    std::size_t LongLineLength() const override;
    contract::ControlView Control(std::string_view name) const override;
    std::string FocusedControl() const override;
    void PressTab(bool shift) override;
    void Paste(std::u16string_view text) override;
    void Type(std::u16string_view text) override;
    void ScrollTo(std::size_t position) override;
    void MarkWithMouse(std::size_t from, std::size_t to) override;
    void MarkWithKeyboard(std::size_t anchor, std::size_t caret) override;
    void ClickInBox(contract::MouseButton button) override;
    void DoubleClickInBox(std::size_t position, contract::Side side) override;
    void DoubleClickAndDrag(std::size_t position, std::size_t to) override;
    int GlyphWidth(std::size_t position) const override;
    void DoubleClickOnGlyph(std::size_t position, int column) override;
    void SelectAllWithKeys() override;
    void PutOnClipboard(std::u16string_view text) override;
    void Click(std::string_view button) override;
    void DoubleClick(std::string_view button) override;
    void Press(std::string_view button, contract::Key key) override;
    void PressOn(std::string_view control, const contract::Chord &chord) override;
    void Undo() override;
    void Redo() override;
    void PressInsert() override;
    void CommitThroughInputMethod(std::u16string_view text) override;
    contract::UndoEntries ContextMenuUndoEntries() override;
    contract::Rgb UsePalette(std::optional<contract::Rgb> answer) override;
    std::vector<std::string> DrainErrors() override;

    HWND memo() const { return form->control("Memo1"); }
    // The marked characters of the box, [start, end).
    MarkedRange marking() const;
    // A key pressed and released on the control with the focus, with the
    // Shift, Ctrl or Alt key held where asked.
    void key(UINT virtualKey, bool shift = false, bool control = false, bool alt = false);
    // The point in the box where the caret goes for a click at `position`.
    POINT pointAt(std::size_t position) const;
    // A glyph as the edit control draws it: `width` pixel columns from
    // `left`, on the line whose middle is at `middle`, and whether its text
    // runs right to left.
    struct Glyph {
        int left;
        int width;
        int middle;
        bool rightToLeft;
    };
    // The glyph drawn for the box's character `position`, where it draws
    // one.
    std::optional<Glyph> glyphAt(std::size_t position) const;
    // A point on the character on `side` of the box's position `position`,
    // on its half next to that position.
    POINT pointOn(std::size_t position, contract::Side side) const;
    // Presses and releases `button` over the box at `where`. The context
    // menu that the right button opens is closed again.
    void clickWith(contract::MouseButton button, POINT where);

    std::unique_ptr<TForm1> form;

private:
    static LRESULT CALLBACK WatchPaint(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    std::size_t ToBox(std::size_t position) const;
    std::size_t FromBox(std::size_t position) const;

    // What the stand-in colour dialog answers, and where it last started.
    std::optional<contract::Rgb> answer_;
    COLORREF start_ = 0;
    bool paintedUnderWaitCursor_ = false;
};

// The colour dialog's and the error box's stand-in for the user: runs
// `action` on the next dialog box that the thread opens, once it is shown.
// A dialog that the action leaves open is cancelled, so that a test fails
// rather than waits.
void WhenDialogOpens(std::function<void(HWND dialog)> action);

// Puts `text`, with a NUL behind it, on the clipboard as `owner`'s.
void PutTextOnClipboard(HWND owner, std::wstring_view text);

// A child's place in its parent's client area, in pixels.
RECT BoundsIn(HWND parent, HWND child);

// The font that a control was given.
LOGFONTW FontOf(HWND control);

// The face that the font mapper really takes for a control's font, and the
// width of the control's text in it, in pixels.
std::pair<std::wstring, int> RenderedFont(HWND control);

// A dialog item's text.
std::wstring ItemText(HWND dialog, int item);

// Whether the tests run under Wine.
bool UnderWine();
