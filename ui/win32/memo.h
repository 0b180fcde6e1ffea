#pragma once

#include "markup/colorize.h"
#include "ui/form1_common.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The mouse buttons that a release over the text box is reported for.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// The text box: a multi-line edit control that wraps long lines, takes Enter
// as a line break and leaves Tab to the dialog keys, and that reports the
// release of any mouse button over it. A double click marks the word under
// the mouse (markup::WordAt), and dragging on from it marks whole words.
// Ctrl+A marks the whole text. Its text is UTF-16, with "\r\n" between lines.
class TMemo {
public:
    // Called when a mouse button is released over the box, after the box has
    // handled the release: `keys` are the MK_* flags, `position` is in the
    // box's client coordinates.
    using MouseUpHandler = std::function<void(TMouseButton button, WPARAM keys, POINT position)>;

    TMemo() = default;
    TMemo(const TMemo &) = delete;
    TMemo &operator=(const TMemo &) = delete;

    // Makes the box as the child `id` of `parent`.
    void Create(HWND parent, int id, MouseUpHandler onMouseUp);

    HWND handle() const { return handle_; }

    std::wstring Text() const;
    // The marked text; empty where nothing is marked.
    std::wstring SelectedText() const;

    // Carries out `command`, made for Text(), as one edit, which the box's
    // undo takes back and a second undo brings again. The marking moves with
    // the text, the text at the top of the box stays there, and the caret
    // stays in sight; undo and redo bring back the marking and the view of
    // either side. Throws a form1::WindowError, with the text as it was,
    // where the box does not take the coloured text: kTextRefused beyond
    // the box's limit, kOutOfMemory where the edit control finds no memory.
    void ApplyColorCommand(const markup::ColorCommand<char16_t> &command);

private:
    // Where the user is: the marking (its anchor and the caret's end) and
    // the first character of the line at the top of the box.
    struct Place {
        std::size_t anchor;
        std::size_t caret;
        std::size_t top;
    };

    // The last colour command, while the box's undo may take it back or
    // bring it again: the place and a fingerprint of the text on either
    // side, and which side the text is on.
    struct LastCommand {
        Place before;
        Place after;
        std::size_t textBefore;
        std::size_t textAfter;
        bool undone;
    };

    static LRESULT CALLBACK SubclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT UndoOrRedo(UINT message, WPARAM wParam, LPARAM lParam);
    markup::Span WordAt(std::size_t position) const;
    void Mark(const form1::Marking &marking);
    Place CurrentPlace() const;
    void ShowPlace(const Place &place);

    HWND handle_ = nullptr;
    MouseUpHandler onMouseUp_;
    std::optional<LastCommand> lastCommand_;
    // The word that the left button double-clicked, while it is held, and
    // the anchor of the marking that the box made of it.
    struct DoubleClick {
        markup::Span word;
        std::size_t anchor;
    };
    std::optional<DoubleClick> doubleClick_;
};
