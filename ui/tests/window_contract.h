#pragma once

#include "ui/form1_layout.h"
#include "ui/services.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/*
 * What the window does for its user, written once for every window: what a
 * colour command and the palette do to the text, the caret, the marking, the
 * view and the keyboard; what a double click marks; the undo history's
 * steps; the controls' places, names, tab order and keys; and the errors,
 * running out of memory included, that leave the text as it was. Each
 * toolkit's tests give a WindowDriver that works their window as a user
 * does, and run every case of Cases() through it. window_contract.cpp lists
 * the cases, theme by theme; contract_<theme>.cpp holds the code of each
 * theme's cases.
 *
 * Texts are UTF-16 with "\n" between lines, and positions count UTF-16 code
 * units from 0. A driver whose box has "\r\n" between lines translates both
 * ways, so no case holds a lone "\r" or "\n" of its own.
 */

namespace contract {

enum class MouseButton { Left, Right, Middle, Back, Forward };
// The character on one side of a caret position.
enum class Side { Before, After };
enum class Key { Space, Return };
// A key with the keys held with it, as the users' read-mes name them
// ("Ctrl+Shift+Z"): a letter, "A" to "Z", or one of the named keys.
enum class NamedKey { Letter, Insert, Backspace, Delete, Enter, Space, Tab, Left, Right };
struct Chord {
    NamedKey key;
    char letter = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb &) const = default;
};

// What the user sees of the box.
struct BoxState {
    // The marking: where it was started, and the caret at its other end
    // (the same place where nothing is marked).
    std::size_t anchor;
    std::size_t caret;
    // The line at the top of the box: its first character, and that of the
    // line after it (the text's length plus one where there is none).
    std::size_t topLineStart;
    std::size_t topLineEnd;
    // Where that line stands: the top of its characters, in pixels below
    // the top of the box's text area.
    int topLineY;
    // Whether the caret's line is wholly in sight, and whether it is the
    // last line that is.
    bool caretVisible;
    bool caretOnLastLine;
    // Whether the keyboard is in the box.
    bool focused;
};

// Whether undo and redo are offered (enabled) or greyed.
struct UndoEntries {
    bool undo;
    bool redo;
    bool operator==(const UndoEntries &) const = default;
};

// What the window shows of one control of the layout.
struct ControlView {
    // Its place in the window's client area, in pixels at the layout's dots
    // per inch.
    form1::Rect bounds;
    // UTF-8, as the layout has it, like the font's name and the name that
    // screen readers read.
    std::string caption;
    // The width of the caption in the control's font, in the same pixels.
    int captionWidth;
    std::string fontName;
    int fontPixelHeight;
    // The name that screen readers read for it.
    std::string accessibleName;
};

class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // Opens a new window with those services, in place of the one open
    // before, if any. A driver opens none of its own.
    virtual void StartWindow(form1::Services services = {}) = 0;

    virtual std::u16string Text() const = 0;
    // The selection that the window remembers.
    virtual std::u16string Selection() const = 0;
    virtual BoxState State() const = 0;
    // Whether the wait cursor shows, for a search to ask.
    virtual bool WaitCursorShown() const = 0;
    // Whether the box has painted while the wait cursor showed, since the
    // last call.
    virtual bool BoxPaintedUnderWaitCursor() = 0;
    // The longest line without breaks that a test may give the box: where
    // the box lays out a line in time that grows with the square of its
    // length, a shorter one than elsewhere.
    virtual std::size_t LongLineLength() const = 0;

    // What the window shows of the control of the layout with that name.
    virtual ControlView Control(std::string_view name) const = 0;
    // The name of the control of the layout that has the keyboard focus;
    // empty where none has.
    virtual std::string FocusedControl() const = 0;
    // Presses Tab, or Shift+Tab, wherever the focus is.
    virtual void PressTab(bool shift) = 0;

    // Pastes `text` over the whole text of the box.
    virtual void Paste(std::u16string_view text) = 0;
    // Types `text` into the box, character by character.
    virtual void Type(std::u16string_view text) = 0;
    // Scrolls the box so that the line with `position` is at its top, and
    // puts the caret there.
    virtual void ScrollTo(std::size_t position) = 0;
    // Drags with the left button from `from` to `to`, which are in sight.
    virtual void MarkWithMouse(std::size_t from, std::size_t to) = 0;
    // Marks from `anchor` to `caret` as the keyboard does.
    virtual void MarkWithKeyboard(std::size_t anchor, std::size_t caret) = 0;
    // Presses and releases `button` in the middle of the box, and closes the
    // context menu that the right button opens.
    virtual void ClickInBox(MouseButton button) = 0;
    // Double-clicks with the left button on a character of the text, which
    // is in sight: the one on `side` of the caret position `position`, on its
    // half next to that position.
    virtual void DoubleClickInBox(std::size_t position, Side side) = 0;
    // Double-clicks on the character before `position` and, with the button
    // still held, moves the mouse onto the character before `to` before it
    // lets go; both are in sight.
    virtual void DoubleClickAndDrag(std::size_t position, std::size_t to) = 0;
    // How many pixel columns wide the glyph that starts at `position` is,
    // as the box draws it: 0 where none starts there (the character is
    // drawn with the glyph before it, as a joiner or the second letter of a
    // ligature may be, or not at all). A glyph that starts or ends inside a
    // pixel takes the column where it starts and leaves the one where it
    // ends to the glyph after it. The glyph is in sight.
    virtual int GlyphWidth(std::size_t position) const = 0;
    // Double-clicks with the left button on the pixel column `column` (0 to
    // GlyphWidth(position) - 1, from the left) of the glyph that starts at
    // `position`, in the middle of its line.
    virtual void DoubleClickOnGlyph(std::size_t position, int column) = 0;
    // Ctrl+A in the box.
    virtual void SelectAllWithKeys() = 0;
    // Puts `text` on the clipboard, as another program does.
    virtual void PutOnClipboard(std::u16string_view text) = 0;
    // Clicks the button of the layout with that name.
    virtual void Click(std::string_view button) = 0;
    // Double-clicks that button.
    virtual void DoubleClick(std::string_view button) = 0;
    // Gives that button the focus and presses `key` on it.
    virtual void Press(std::string_view button, Key key) = 0;
    // Gives the control of the layout with that name the focus, where it
    // has not got it, and presses `chord` there as the keyboard does.
    virtual void PressOn(std::string_view control, const Chord &chord) = 0;
    // Ctrl+Z in the box; redo is Ctrl+Shift+Z in Qt, Ctrl+Y in Windows.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Insert in the box, which switches between inserting and overtyping.
    virtual void PressInsert() = 0;
    // Puts `text` into the box as an input method does once the user has
    // composed it there.
    virtual void CommitThroughInputMethod(std::u16string_view text) = 0;
    // Whether the box's context menu offers its undo and redo entries, or
    // greys them; the menu is closed again.
    virtual UndoEntries ContextMenuUndoEntries() = 0;
    // Clicks "Farbe aus Palette" and, in the colour dialog, confirms
    // `answer`, or cancels where there is none. Returns the colour that the
    // dialog started from.
    virtual Rgb UsePalette(std::optional<Rgb> answer) = 0;
    // The messages of the error boxes shown since the last call, which the
    // driver closed as a user would.
    virtual std::vector<std::string> DrainErrors() = 0;
};

// What a case found wrong.
class Checks {
public:
    void Expect(bool condition, std::string_view what);
    void Equal(std::u16string_view actual, std::u16string_view expected, std::string_view what);
    void Equal(std::string_view actual, std::string_view expected, std::string_view what);
    void Equal(std::size_t actual, std::size_t expected, std::string_view what);
    void Equal(const std::vector<std::string> &actual, const std::vector<std::string> &expected, std::string_view what);

    const std::vector<std::string> &failures() const { return failures_; }

private:
    std::vector<std::string> failures_;
};

struct Case {
    // A name that serves as a test's name in either toolkit's tests.
    std::string name;
    std::function<void(WindowDriver &driver, Checks &checks)> run;
    // Whether the case starts its window itself, with services of its own;
    // Run starts the window of every other case, with the program's.
    bool startsItsWindow = false;
};

std::span<const Case> Cases();

// Runs a case on the one window that it starts, or that Run starts for it;
// returns what it found wrong, none where the window kept the contract.
std::vector<std::string> Run(const Case &contractCase, WindowDriver &driver);

// A text as the failure messages show it: UTF-8, with the characters beyond
// ASCII and the line breaks as escapes, long texts shortened.
std::string Printable(std::u16string_view text);

} // namespace contract
