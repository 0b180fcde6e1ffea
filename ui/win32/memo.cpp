#include "memo.h"

#include "application.h"
#include "control_text.h"
#include "edit_memory.h"
#include "markup/utf16.h"
#include "ui/german_texts.h"
#include "ui/scoped_flag.h"
#include "ui/services.h"
#include "ui/steps.h"
#include "ui/text_box.h"
#include "ui/toolkit_strings.h"
#include "ui/window_error.h"
#include "wide_text.h"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Stops the box from painting while it changes, and paints it once after,
// at once, so that a wait cursor lasts until the box shows the change.
class FrozenView {
public:
    explicit FrozenView(HWND edit)
        : edit_(edit)
    {
        SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
    }
    FrozenView(const FrozenView &) = delete;
    FrozenView &operator=(const FrozenView &) = delete;
    ~FrozenView()
    {
        SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(edit_, nullptr, TRUE);
        UpdateWindow(edit_);
    }

private:
    HWND edit_;
};

// Up to this many tag ends go into the edit control one by one, each in its
// place; a command with more replaces the control's whole text, which costs
// about what pasting the text does. Under Wine, putting one tag end into a
// 1 MB text costs between a thirtieth and a fortieth of replacing the whole
// text (win32_apply_color_bench), wherever it goes.
constexpr std::size_t kTagEndsInPlace = 32;

// The length of the text on the clipboard, at most: what a paste puts in;
// none where another program holds the clipboard.
std::optional<std::size_t> ClipboardTextLength(HWND owner)
{
    if (!OpenClipboardSoon(owner))
        return std::nullopt;
    std::size_t length = 0;
    if (const HANDLE text = GetClipboardData(CF_UNICODETEXT))
        length = GlobalSize(text) / sizeof(wchar_t);
    CloseClipboard();
    return length;
}

// The length of what an input method puts in, at most: what it has composed
// so far, and its result.
std::size_t ComposedLength(HWND edit)
{
    const HIMC context = ImmGetContext(edit);
    if (context == nullptr)
        return 0;
    const LONG bytes = std::max(ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0), 0L)
        + std::max(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0L);
    ImmReleaseContext(edit, context);
    return static_cast<std::size_t>(bytes) / sizeof(wchar_t);
}

} // namespace

// What a message may do to the text: the kind of its edit, for the undo
// history, and, for the messages that edit for certain, the message that
// refuses the edit for want of memory and how much it may take out and put
// in; nothing for a message that never changes the text. What it changes,
// it changes in place of the marking, which goes for certain.
std::optional<TMemo::MessageEdit> TMemo::EditOf(UINT message, WPARAM wParam, LPARAM lParam) const
{
    using Kind = form1::UndoHistory::EditKind;
    // Told apart before the control is asked anything: what the box asks
    // goes through its own window procedure too.
    switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_MBUTTONDOWN:
    case WM_CUT:
    case WM_CLEAR:
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_IME_COMPOSITION:
    case WM_SYSCHAR:
        break;
    default:
        return std::nullopt;
    }
    const MarkedRange marking = MarkedRangeOf(handle_);
    const std::size_t marked = marking.end - marking.start;
    // Without a marking, a key deletes at most a character, or a word of
    // the line; a typed character takes out the one that it overtypes.
    const auto line = static_cast<std::size_t>(SendMessageW(handle_, EM_LINELENGTH, marking.start, 0)) + 2;
    const std::size_t character = marked > 0 ? marked : 2;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Where the box cannot learn what a paste puts in, it cannot ask for the
    // memory for it either; the edit control would paste whatever it finds
    // once it has the clipboard.
    const auto paste = [this, marked] {
        const std::optional<std::size_t> pasted = ClipboardTextLength(handle_);
        if (!pasted)
            throw form1::WindowError(form1::kClipboardBusy);
        return MessageEdit {Kind::Other, form1::kPasteRefused, marked, *pasted, marked};
    };
    const MessageEdit cut {Kind::Other, form1::kCutRefused, marked, 0, marked};
    switch (message) {
    case WM_CHAR:
        switch (wParam) {
        case VK_BACK:
            return MessageEdit {Kind::DeletingBackward, form1::kDeleteRefused, character, 0, marked};
        // Ctrl+V and Ctrl+X.
        case 0x16:
            return paste();
        case 0x18:
            return cut;
        default:
            // Typed characters, with the line break of Enter and that of
            // Ctrl+Enter ('\n'), which the edit control puts in as "\r\n"
            // too; the other control characters of Ctrl and a letter change
            // nothing.
            if (wParam >= L' ' || wParam == L'\r' || wParam == L'\n')
                return MessageEdit {Kind::Typing, form1::kTypingRefused, character, 2, marked};
            return MessageEdit {Kind::Other, {}, 0, 0, 0};
        }
    case WM_KEYDOWN:
        if (wParam == VK_DELETE && shift)
            return cut;
        if (wParam == VK_DELETE)
            return MessageEdit {control ? Kind::Other : Kind::DeletingForward, form1::kDeleteRefused,
                marked > 0 ? marked : (control ? line : 2), 0, marked};
        if (wParam == VK_INSERT && shift && !control)
            return paste();
        return MessageEdit {Kind::Other, {}, 0, 0, 0};
    case WM_PASTE:
    // Wine's edit control pastes the clipboard on a middle button's press
    // (EDIT_WM_MButtonDown); its release is no edit.
    case WM_MBUTTONDOWN:
        return paste();
    case WM_CUT:
        return cut;
    case WM_CLEAR:
        return MessageEdit {Kind::Other, form1::kDeleteRefused, marked, 0, marked};
    case WM_SETTEXT:
    case EM_REPLACESEL: {
        const auto *text = reinterpret_cast<const wchar_t *>(lParam);
        const std::size_t inserted = text != nullptr ? std::wcslen(text) : 0;
        const std::size_t replaced = message == WM_SETTEXT ? text_.size() : marked;
        return MessageEdit {Kind::Other, form1::kPasteRefused, replaced, inserted, replaced};
    }
    case WM_IME_COMPOSITION:
        return MessageEdit {Kind::Other, form1::kTypingRefused, marked, ComposedLength(handle_), marked};
    default:
        return MessageEdit {Kind::Other, {}, 0, 0, 0};
    }
}

namespace {

// The character of the edit control `edit`, whose text is `text`, whose
// glyph holds `point`, where `caret` is the caret position that the control
// gives a click there; none past the end of a line or below the last.
//
// Found as the control lays out its line and draws it (LineLayout): not
// from the width of a character in the control's font alone, which is not
// the font that draws an emoji; nor from where EM_POSFROMCHAR puts the
// character and the next: it gives, under Wine, the trailing edge of the
// character before the one asked for, which in a line of both directions is
// not where that one starts (the first letter of an Arabic word behind a
// colour code stands at the word's far end), and no message gives a
// character's leading edge.
//
// It sends the control few messages: each goes through the box's subclass,
// which under Wine asks Wine's server for the window's properties, and
// through the box itself.
std::optional<std::size_t> CharacterAt(HWND edit, std::wstring_view text, POINT point, std::size_t caret)
{
    // The caret's line, or the line before it where that wraps at the caret
    // and the point is behind its end.
    LRESULT line = SendMessageW(edit, EM_LINEFROMCHAR, caret, 0);
    LRESULT start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    LRESULT origin = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
    if (line > 0 && origin != -1 && point.y < static_cast<short>(HIWORD(origin))) {
        start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(--line), 0);
        origin = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
    }
    const auto length = static_cast<std::size_t>(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    if (start < 0 || origin == -1 || static_cast<std::size_t>(start) + length > text.size())
        return std::nullopt;
    const LineLayout layout(edit, text.substr(static_cast<std::size_t>(start), length));
    const int top = static_cast<short>(HIWORD(origin));
    if (!layout || point.y < top || point.y >= top + layout.lineHeight())
        return std::nullopt;
    // A glyph holds the pixel columns from its left edge to its right, not
    // the right one; ScriptStringXtoCP gives the column between a glyph
    // that runs right to left and one that runs left to right to the first.
    const int x = point.x - static_cast<short>(LOWORD(origin));
    for (std::size_t character = 0; character < length; ++character) {
        const auto [leading, trailing] = layout.Edges(character);
        if (std::min(leading, trailing) <= x && x < std::max(leading, trailing))
            return static_cast<std::size_t>(start) + character;
    }
    return std::nullopt;
}

} // namespace

void TMemo::Create(
    HWND parent, int id, MouseUpHandler onMouseUp, form1::MemoryProbe haveMemory, std::size_t undoByteLimit)
{
    onMouseUp_ = std::move(onMouseUp);
    haveMemory_ = std::move(haveMemory);
    history_ = form1::UndoHistory(undoByteLimit);
    // No ES_AUTOHSCROLL: long lines wrap. ES_AUTOVSCROLL lets the text grow
    // past the visible lines, which a box without it refuses.
    handle_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
    // Without it the box takes no more than 32,767 characters.
    SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

std::wstring TMemo::SelectedText() const
{
    // From the control, which may be ahead of Text() while it handles a
    // message that changes the text.
    const MarkedRange marking = MarkedRangeOf(handle_);
    return WindowText(handle_).substr(marking.start, marking.end - marking.start);
}

void TMemo::ApplyColorCommand(const markup::ColorCommand<char16_t> &command)
{
    if (command.empty())
        return;
    if (text_.size() + command.growth() > static_cast<std::size_t>(SendMessageW(handle_, EM_GETLIMITTEXT, 0, 0)))
        throw form1::WindowError(form1::kTextRefused);
    const form1::Place before = CurrentPlace();
    const form1::Place after = form1::PlaceAfter(command, before);
    const FrozenView frozen(handle_);
    const form1::ScopedFlag inside(insideChange_);
    try {
        // The history's copy is made before the tags go in, so that a copy
        // that fails changes nothing.
        markup::ColorCommand<char16_t> step = command;
        SetTags(command, true);
        try {
            history_.RecordCommand(std::move(step), before, after);
        } catch (...) {
            TApplication::GiveUpReserve();
            try {
                SetTags(command, false);
            } catch (const form1::WindowError &) {
                // Some of the tags are in, and the history is cleared.
                throw;
            } catch (...) {
                // The text has all the tags, which the history does not
                // know of.
                history_.Clear();
                throw form1::WindowError(form1::kColoredWithoutHistory);
            }
            throw;
        }
    } catch (const std::bad_alloc &) {
        // The user's place, before the box is painted again and the error
        // box opens.
        TApplication::GiveUpReserve();
        ShowPlace(before);
        throw form1::WindowError(form1::kColorRefused);
    }
    ShowPlace(after);
}

void TMemo::ReplaceText(std::size_t start, std::size_t length, std::u16string_view with)
{
    const form1::ScopedFlag inside(insideChange_);
    // Made room for first, so that the copy cannot fail once the control
    // has taken the change.
    text_.reserve(text_.size() - length + with.size());
    const std::wstring replacement(form1::FromUtf16<std::wstring_view>(with));
    const std::size_t expected = text_.size() - length + with.size();
    if (!HaveMemory(BlocksForChange(expected, length, expected > text_.size())))
        throw std::bad_alloc();
    SendMessageW(handle_, EM_SETSEL, start, static_cast<LPARAM>(start + length));
    SendMessageW(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
    // An edit control that cannot take a text tells only its parent
    // (EN_ERRSPACE), and leaves the text as it was.
    if (static_cast<std::size_t>(GetWindowTextLengthW(handle_)) != expected)
        throw std::bad_alloc();
    text_.replace(start, length, replacement);
    SendMessageW(handle_, EM_SETMODIFY, FALSE, 0);
}

void TMemo::SetTags(const markup::ColorCommand<char16_t> &command, bool in)
{
    const form1::ScopedFlag inside(insideChange_);
    if (command.tagEndCount() > kTagEndsInPlace) {
        // Made as the text that Text() becomes, so that nothing is left to
        // fail once the control has taken it.
        std::wstring changed = form1::FromUtf16<std::wstring>(
            in ? command.Apply(form1::Utf16(text_)) : command.Revert(form1::Utf16(text_)));
        if (!HaveMemory(BlocksForChange(changed.size(), text_.size(), changed.size() > text_.size())))
            throw std::bad_alloc();
        SetWindowTextW(handle_, changed.c_str());
        const auto length = static_cast<std::size_t>(GetWindowTextLengthW(handle_));
        if (length != changed.size()) {
            // A control that says EN_ERRSPACE keeps its text, and needs it
            // set again, and laid out anew, only where it did not.
            if (length != text_.size())
                SetWindowTextW(handle_, text_.c_str());
            throw std::bad_alloc();
        }
        text_.swap(changed);
        SendMessageW(handle_, EM_SETMODIFY, FALSE, 0);
        return;
    }
    // Put in from the front, or taken out from the back, so that every
    // tag end's place holds while the others move; on failure, the tag ends
    // moved so far go back.
    std::size_t moved = 0;
    const auto move = [&](std::size_t index, bool putIn) {
        const auto end = command.tagEnd(index);
        if (putIn)
            ReplaceText(end.position, 0, end.text);
        else
            ReplaceText(end.position, end.text.size(), {});
    };
    const std::size_t count = command.tagEndCount();
    try {
        for (; moved < count; ++moved)
            move(in ? moved : count - 1 - moved, in);
    } catch (...) {
        TApplication::GiveUpReserve();
        try {
            while (moved > 0) {
                move(in ? moved - 1 : count - moved, !in);
                --moved;
            }
        } catch (...) {
            // Some tag ends are in the text and some are not, which no step of
            // the history knows.
            history_.Clear();
            throw form1::WindowError(form1::kStepPartlyDone);
        }
        throw;
    }
}

bool TMemo::HaveMemory(std::span<const std::size_t> blocks) const
{
    return haveMemory_ ? haveMemory_(blocks) : HeapHasRoom(blocks);
}

form1::Place TMemo::CurrentPlace() const
{
    const form1::Marking marking = MarkingOf(handle_);
    const auto firstLine = SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0);
    return {marking.anchor, marking.caret, static_cast<std::size_t>(SendMessageW(handle_, EM_LINEINDEX, firstLine, 0))};
}

void TMemo::ShowPlace(const form1::Place &place)
{
    SendMessageW(handle_, EM_SETSEL, place.anchor, static_cast<LPARAM>(place.caret));
    const auto topLine = SendMessageW(handle_, EM_LINEFROMCHAR, place.top, 0);
    SendMessageW(handle_, EM_LINESCROLL, 0, topLine - SendMessageW(handle_, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
}

std::size_t TMemo::MessageEdit::LengthAfter(std::size_t length) const
{
    return length - std::min(surelyRemoved, length) + inserted;
}

// Whether the edit control has the memory for an edit of the user's, as for
// a command: for the text at the most that it may become.
bool TMemo::HaveMemoryForEdit(const MessageEdit &edit) const
{
    return HaveMemory(
        BlocksForChange(edit.LengthAfter(text_.size()), edit.removed, edit.inserted > edit.surelyRemoved));
}

LRESULT TMemo::PassEdit(UINT message, WPARAM wParam, LPARAM lParam, MessageEdit edit)
{
    // Asked before the control is touched: where it cannot have the memory
    // that a change takes, it crashes (edit_memory.h). The box's own room is
    // made first, so that once the control has made the change, recording it
    // takes no more memory, which may be what ran out: for the text as it
    // is, which an edit that changes nothing leaves, and at the most that it
    // may become.
    Room room;
    if (!edit.refusal.empty()) {
        try {
            room.text.reserve(std::max(text_.size(), edit.LengthAfter(text_.size())));
            room.edit.removed.reserve(edit.removed);
            room.edit.inserted.reserve(edit.inserted);
        } catch (const std::bad_alloc &) {
            throw form1::WindowError(edit.refusal);
        }
        if (!HaveMemoryForEdit(edit))
            throw form1::WindowError(edit.refusal);
    }
    const form1::ScopedFlag inside(insideChange_);
    const form1::Place before = CurrentPlace();
    // Overtyping: a typed character takes the place of the one behind the
    // caret, as the edit control puts it in place of a marking; never of a
    // line break. A character outside the Basic Multilingual Plane comes as
    // two WM_CHAR, and its second half goes in behind its first.
    const bool secondHalf = markup::IsLowSurrogate(static_cast<char16_t>(wParam)) && before.caret > 0
        && before.caret <= text_.size() && markup::IsHighSurrogate(text_[before.caret - 1]);
    if (overtyping_ && message == WM_CHAR && edit.kind == form1::UndoHistory::EditKind::Typing && wParam != L'\r'
        && wParam != L'\n' && !secondHalf && before.anchor == before.caret && before.caret < text_.size()
        && text_[before.caret] != L'\r') {
        const bool pair = before.caret + 1 < text_.size() && markup::IsHighSurrogate(text_[before.caret])
            && markup::IsLowSurrogate(text_[before.caret + 1]);
        SendMessageW(handle_, EM_SETSEL, before.caret, static_cast<LPARAM>(before.caret + (pair ? 2 : 1)));
        edit.kind = form1::UndoHistory::EditKind::Overtyping;
    }
    // A paste, a cut or a deletion of a marking may take long: the wait
    // cursor shows until the box has painted it.
    std::optional<WaitCursor> waiting;
    std::optional<FrozenView> frozen;
    if (edit.kind == form1::UndoHistory::EditKind::Other && edit.removed + edit.inserted > 0) {
        waiting.emplace();
        frozen.emplace(handle_);
    }
    changeRefused_ = false;
    const LRESULT result = HandleEditControlMessage(message, wParam, lParam);
    RecordUserEdit(form1::KindOfKeyEdit(edit.kind, before.anchor != before.caret), &before, edit.refusal, room);
    // Refused, the control keeps its text, and the keystroke, the paste or
    // the cut would be lost without a word.
    if (changeRefused_) {
        ShowPlace(before);
        throw form1::WindowError(edit.refusal.empty() ? form1::kOutOfMemory : edit.refusal);
    }
    return result;
}

void TMemo::RecordUserEdit(
    form1::UndoHistory::EditKind kind, const form1::Place *placeBefore, std::string_view refusal, Room &room)
{
    // A message not known to edit has changed nothing where the control
    // says so and the length is the same; one known to edit may have all
    // the same: WM_SETTEXT leaves the control unmodified (Wine's
    // EDIT_WM_SetText).
    if (refusal.empty() && !SendMessageW(handle_, EM_GETMODIFY, 0, 0)
        && static_cast<std::size_t>(GetWindowTextLengthW(handle_)) == text_.size())
        return;
    SendMessageW(handle_, EM_SETMODIFY, FALSE, 0);
    const form1::Place after = CurrentPlace();
    const form1::Place &before = placeBefore != nullptr ? *placeBefore : after;
    try {
        // Into the room made for them, where it suffices.
        std::wstring &now = room.text;
        now.resize(static_cast<std::size_t>(GetWindowTextLengthW(handle_)));
        now.resize(static_cast<std::size_t>(GetWindowTextW(handle_, now.data(), static_cast<int>(now.size() + 1))));
        // The change lies at or behind the start of the marking, before and
        // after it, which places it within a run of equal characters.
        const std::u16string_view was = form1::Utf16(text_);
        const std::u16string_view is = form1::Utf16(now);
        const form1::Difference difference
            = form1::DifferenceBetween(was, is, std::min({before.anchor, before.caret, after.anchor, after.caret}));
        if (difference.removed == 0 && difference.inserted == 0)
            return;
        form1::Edit &edit = room.edit;
        edit.start = difference.start;
        edit.removed.assign(was.substr(difference.start, difference.removed));
        edit.inserted.assign(is.substr(difference.start, difference.inserted));
        history_.RecordEdit(std::move(edit), kind, before, after);
        text_.swap(now);
    } catch (const std::bad_alloc &) {
        // Without the memory to record the edit, the box takes it back.
        SetWindowTextW(handle_, text_.c_str());
        ShowPlace(before);
        SendMessageW(handle_, EM_SETMODIFY, FALSE, 0);
        throw form1::WindowError(refusal.empty() ? form1::kOutOfMemory : refusal);
    }
}

// Takes back the newest step of the history, or brings back the one undone
// last, with the marking and the view of its side. Where there is not the
// memory for it, the text stays as it was, and so does the history.
void TMemo::UndoOrRedo(bool undo)
{
    const form1::UndoHistory::Step *step = undo ? history_.ToUndo() : history_.ToRedo();
    if (step == nullptr)
        return;
    const WaitCursor waiting;
    {
        const FrozenView frozen(handle_);
        const form1::Place current = CurrentPlace();
        try {
            if (const auto *edit = std::get_if<form1::Edit>(&step->change)) {
                if (undo)
                    ReplaceText(edit->start, edit->inserted.size(), edit->removed);
                else
                    ReplaceText(edit->start, edit->removed.size(), edit->inserted);
            } else {
                SetTags(std::get<markup::ColorCommand<char16_t>>(step->change), !undo);
            }
        } catch (const std::bad_alloc &) {
            // The user's place, before the box is painted again and the
            // error box opens.
            TApplication::GiveUpReserve();
            ShowPlace(current);
            throw form1::WindowError(undo ? form1::kUndoRefused : form1::kRedoRefused);
        }
        ShowPlace(undo ? step->before : step->after);
    }
    if (undo)
        history_.Undone();
    else
        history_.Redone();
}

// The edit control's own menu would offer only its own single undo step.
void TMemo::ShowContextMenu(LPARAM where)
{
    POINT at {GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    // Opened from the keyboard: at the caret.
    if (where == -1) {
        GetCaretPos(&at);
        ClientToScreen(handle_, &at);
    }
    const MarkedRange marking = MarkedRangeOf(handle_);
    const bool marked = marking.start != marking.end;
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return;
    // The edit control's own messages do what the entries say, but undo and
    // redo; an entry without a caption is a separator.
    const auto send = [this](UINT message, LPARAM lParam = 0) {
        return [this, message, lParam] { SendMessageW(handle_, message, 0, lParam); };
    };
    const struct {
        std::string_view caption;
        bool enabled;
        std::function<void()> choose;
    } entries[] = {
        {form1::kMenuUndo, history_.ToUndo() != nullptr, [this] { UndoOrRedo(true); }},
        {form1::kMenuRedo, history_.ToRedo() != nullptr, [this] { UndoOrRedo(false); }},
        {},
        {form1::kMenuCut, marked, send(WM_CUT)},
        {form1::kMenuCopy, marked, send(WM_COPY)},
        {form1::kMenuPaste, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE, send(WM_PASTE)},
        {form1::kMenuDelete, marked, send(WM_CLEAR)},
        {},
        {form1::kMenuSelectAll, !text_.empty(), send(EM_SETSEL, -1)},
    };
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        if (entries[i].caption.empty())
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (entries[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                Widen(entries[i].caption).c_str());
    }
    // The entry's place in the list and one, where one was chosen.
    const auto chosen = static_cast<std::size_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, handle_, nullptr));
    DestroyMenu(menu);
    if (chosen > 0)
        entries[chosen - 1].choose();
}

// Where the mouse at `point` points: at the character whose glyph holds it;
// or, past the end of a line, beside `caret`, the caret position that the
// edit control gives a click there (the nearest one).
form1::Pointer TMemo::PointerAt(POINT point, std::size_t caret) const
{
    const std::optional<std::size_t> at = CharacterAt(handle_, text_, point, caret);
    return at ? form1::Pointer {*at, true} : form1::Pointer {caret, false};
}

markup::Span TMemo::WordUnder(POINT point, std::size_t caret) const
{
    return form1::WordUnder(form1::Utf16(text_), PointerAt(point, caret));
}

void TMemo::Mark(const form1::Marking &marking)
{
    SendMessageW(handle_, EM_SETSEL, marking.anchor, static_cast<LPARAM>(marking.caret));
}

LRESULT CALLBACK TMemo::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, SubclassProc, 0);
    try {
        return reinterpret_cast<TMemo *>(self)->HandleMessage(message, wParam, lParam);
    } catch (...) {
        TApplication::HandleException();
    }
    return 0;
}

LRESULT TMemo::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (insideChange_)
        return HandleEditControlMessage(message, wParam, lParam);
    // The edit control leaves a character that an input method composed to
    // DefWindowProc, which posts it again as a typed one; the box puts it in
    // at once, as what the input method composed.
    if (message == WM_IME_CHAR) {
        MessageEdit edit = *EditOf(WM_CHAR, wParam, lParam);
        edit.kind = form1::UndoHistory::EditKind::InputMethod;
        return PassEdit(WM_CHAR, wParam, lParam, edit);
    }
    if (const auto edit = EditOf(message, wParam, lParam))
        return PassEdit(message, wParam, lParam, *edit);
    const LRESULT result = HandleEditControlMessage(message, wParam, lParam);
    // A change that came some other way, taken as it is.
    if (!insideChange_ && message != WM_NCDESTROY) {
        const form1::ScopedFlag inside(insideChange_);
        Room room;
        RecordUserEdit(form1::UndoHistory::EditKind::Other, nullptr, {}, room);
    }
    return result;
}

LRESULT TMemo::HandleEditControlMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit asks for every key (DLGC_WANTALLKEYS), so the
        // dialog keys would never see Tab; without WantTabs, Tab moves on.
        // Escape, which the edit answers by closing its parent as if it were
        // a dialog, goes to the dialog keys too, which do nothing with it.
        LRESULT code = DefSubclassProc(handle_, message, wParam, lParam);
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        return code;
    }
    case WM_KEYDOWN:
        // Insert alone switches between inserting and overtyping, which the
        // edit control does not have; with Shift it pastes, with Ctrl it
        // copies.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0
            && GetKeyState(VK_MENU) >= 0) {
            overtyping_ = !overtyping_;
            return 0;
        }
        // The keyboard's state is asked for the keys that need it only: under
        // Wine each question goes to its server, and the box passes on every
        // message here, its own too.
        if ((wParam == 'A' || wParam == 'Z' || wParam == 'Y') && GetKeyState(VK_CONTROL) < 0
            && GetKeyState(VK_MENU) >= 0) {
            // Older multi-line edit controls ignore Ctrl+A.
            if (wParam == 'A')
                SendMessageW(handle_, EM_SETSEL, 0, -1);
            else
                UndoOrRedo(wParam == 'Z' && GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters that Ctrl+A, Ctrl+Y and Ctrl+Z make, which the
        // control would take for text or for its own undo.
        if (wParam == 0x01 || wParam == 0x19 || wParam == 0x1A)
            return 0;
        break;
    case WM_SYSKEYDOWN:
        // Alt+Backspace, the old key for undo.
        if (wParam == VK_BACK) {
            UndoOrRedo(true);
            return 0;
        }
        break;
    case WM_SYSCHAR:
        if (wParam == VK_BACK)
            return 0;
        break;
    case WM_UNDO:
    case EM_UNDO:
        UndoOrRedo(true);
        return TRUE;
    case EM_CANUNDO:
        return history_.ToUndo() != nullptr;
    case EM_EMPTYUNDOBUFFER:
        history_.Clear();
        break;
    case WM_CONTEXTMENU:
        ShowContextMenu(lParam);
        return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        history_.EndRun();
        break;
    case WM_LBUTTONDOWN:
        doubleClick_.reset();
        break;
    case WM_LBUTTONDBLCLK: {
        // The click before put the caret where the word is. The edit
        // control's own double click marks a run of anything but blanks,
        // with the blank behind it ("damage " and "|cffffcc00damage|r."
        // alike), and only its part on one line of a word that it wraps;
        // the box marks its own word in place of it. The control's word
        // breaks still decide where it wraps lines and where Ctrl+Left and
        // Ctrl+Right go, so that a line never breaks inside "don't" or a tag.
        const std::size_t clicked = MarkedRangeOf(handle_).end;
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        const markup::Span word = WordUnder({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, clicked);
        doubleClick_ = DoubleClick {word, word.start};
        Mark({word.start, word.end});
        return result;
    }
    case WM_MOUSEMOVE: {
        if (!doubleClick_ || (wParam & MK_LBUTTON) == 0)
            break;
        // The edit control, which holds the mouse since the double click,
        // moves the caret to the character under it, from the anchor that
        // the box gave it; the box makes whole words of that.
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        const MarkedRange moved = MarkedRangeOf(handle_);
        const std::size_t pointed = moved.start == doubleClick_->anchor ? moved.end : moved.start;
        const form1::Marking marking = form1::WordwiseMarking(
            doubleClick_->word, WordUnder({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, pointed));
        doubleClick_->anchor = marking.anchor;
        Mark(marking);
        return result;
    }
    case WM_CAPTURECHANGED:
        doubleClick_.reset();
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP: {
        // The right button's release opens the context menu; the release is
        // reported when the box is done with it, menu and all.
        const LRESULT result = DefSubclassProc(handle_, message, wParam, lParam);
        TMouseButton button = TMouseButton::mbMiddle;
        if (message == WM_LBUTTONUP)
            button = TMouseButton::mbLeft;
        else if (message == WM_RBUTTONUP)
            button = TMouseButton::mbRight;
        else if (message == WM_XBUTTONUP)
            button = GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? TMouseButton::mbExtra1 : TMouseButton::mbExtra2;
        onMouseUp_(button, GET_KEYSTATE_WPARAM(wParam), POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // An application that handles WM_XBUTTONUP returns TRUE.
        return message == WM_XBUTTONUP ? TRUE : result;
    }
    }
    return DefSubclassProc(handle_, message, wParam, lParam);
}
