#pragma once

#include "markup/colorize.h"
#include "ui/german_texts.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/undo_history.h"
#include "ui/window_error.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The mouse buttons that a release over the text box is reported for.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

/*
 * The text box: a multi-line edit control that wraps long lines, takes Enter
 * as a line break and leaves Tab to the dialog keys, and that reports the
 * release of any mouse button over it. A double click marks the word under
 * the mouse (markup::WordAt), and dragging on from it marks whole words.
 * Ctrl+A marks the whole text, and Insert switches between inserting and
 * overtyping. Its text is UTF-16, with "\r\n" between lines.
 *
 * The box keeps its own undo history (form1::UndoHistory) in place of the edit
 * control's single step: Ctrl+Z, Alt+Backspace and the context menu's
 * "Rückgängig" take back one step after another, and Ctrl+Y, Ctrl+Shift+Z
 * and "Wiederherstellen" bring them again. To learn what each of the user's
 * edits changed, the box keeps the text that the edit control holds, and
 * compares it with the control's after every message that may change it.
 */
class TMemo {
public:
    // Called when a mouse button is released over the box, after the box has
    // handled the release: `keys` are the MK_* flags, `position` is in the
    // box's client coordinates.
    using MouseUpHandler = std::function<void(TMouseButton button, WPARAM keys, POINT position)>;

    TMemo() = default;
    TMemo(const TMemo &) = delete;
    TMemo &operator=(const TMemo &) = delete;

    // Makes the box as the child `id` of `parent`. Before it changes the
    // text it asks `haveMemory` whether there is the memory for it, where a
    // test gives a stand-in for its own check; its history holds up to
    // `undoByteLimit` bytes.
    void Create(
        HWND parent, int id, MouseUpHandler onMouseUp, form1::MemoryProbe haveMemory, std::size_t undoByteLimit);

    HWND handle() const { return handle_; }

    // As form1::TextBox has them.
    const std::wstring &Text() const { return text_; }
    std::wstring SelectedText() const;
    void ApplyColorCommand(const markup::ColorCommand<char16_t> &command);

    // Told by the parent that the edit control has refused a change for
    // want of memory (EN_ERRSPACE), which it tells no one else.
    void ChangeRefused() { changeRefused_ = true; }

private:
    // The word that the left button double-clicked, while it is held, and
    // the anchor of the marking that the box made of it.
    struct DoubleClick {
        markup::Span word;
        std::size_t anchor;
    };

    static LRESULT CALLBACK SubclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleEditControlMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // What a message does to the text (EditOf).
    struct MessageEdit {
        form1::UndoHistory::EditKind kind;
        // The message that refuses it for want of memory; empty where it
        // is not known to edit.
        std::string_view refusal;
        // How many characters it takes out and puts in at most, and how many
        // it takes out at least where it changes the text.
        std::size_t removed;
        std::size_t inserted;
        std::size_t surelyRemoved;
        // The length of the text after it, at most.
        std::size_t LengthAfter(std::size_t length) const;
    };
    std::optional<MessageEdit> EditOf(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool HaveMemoryForEdit(const MessageEdit &edit) const;
    // Room made before a change for what the box keeps of it: the control's
    // text after it, and the edit for the history.
    struct Room {
        std::wstring text;
        form1::Edit edit;
    };
    // Passes on a message that may change the text, where there is the
    // memory for it, and records what it changed as the user's edit;
    // otherwise throws a WindowError with the edit's refusal.
    LRESULT PassEdit(UINT message, WPARAM wParam, LPARAM lParam, MessageEdit edit);
    // Records what the edit control's text has become since Text() as the
    // user's edit, in `room` where that suffices: in the history, and in
    // Text(). `before` is where the user was before the edit, if known;
    // `refusal` names the edit where memory runs out.
    void RecordUserEdit(
        form1::UndoHistory::EditKind kind, const form1::Place *before, std::string_view refusal, Room &room);
    void UndoOrRedo(bool undo);
    void ShowContextMenu(LPARAM where);

    // Replaces `length` characters at `start` of the text with `with`, in
    // the edit control and in Text(); where the memory for it cannot be
    // had, or the control does not take it, throws std::bad_alloc with the
    // text as it was.
    void ReplaceText(std::size_t start, std::size_t length, std::u16string_view with);
    // Puts the tags of `command` into the text, or takes them out, with the
    // same guarantee; where some are in and the memory to take them out
    // again cannot be had, clears the history and throws a WindowError with
    // kStepPartlyDone.
    void SetTags(const markup::ColorCommand<char16_t> &command, bool in);
    // Whether blocks of these sizes can all be had at once, as the box asks
    // before it changes the text.
    bool HaveMemory(std::span<const std::size_t> blocks) const;

    form1::Pointer PointerAt(POINT point, std::size_t caret) const;
    markup::Span WordUnder(POINT point, std::size_t caret) const;
    void Mark(const form1::Marking &marking);
    form1::Place CurrentPlace() const;
    void ShowPlace(const form1::Place &place);

    HWND handle_ = nullptr;
    MouseUpHandler onMouseUp_;
    form1::MemoryProbe haveMemory_;
    // The edit control's text as the box last took it.
    std::wstring text_;
    form1::UndoHistory history_;
    // Whether the box is passing on a message that may change the text, or
    // changing the text itself: what the control's text becomes meanwhile
    // is taken once that is done.
    bool insideChange_ = false;
    std::optional<DoubleClick> doubleClick_;
    // Whether typed characters take the place of those behind the caret.
    bool overtyping_ = false;
    // Whether the edit control has refused a change since the box passed
    // on the user's edit.
    bool changeRefused_ = false;
};

static_assert(form1::TextBox<TMemo>);
