#include "markup/color_code.h"
#include "markup/colorize.h"
#include "markup/utf16.h"
#include "ui/services.h"
#include "ui/steps.h"
#include "ui/text_box.h"
#include "ui/undo_history.h"
#include "ui/window_error.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

/*
 * What the page's box keeps in the module: its copy of the text, as the
 * text area holds it ("\n" between lines), and its undo history, with the
 * services that the window asks. The page (memo.js) tells it of every edit
 * of the user's, and carries out the changes that a colour command, an undo
 * or a redo make, as this code hands them over.
 *
 * The page calls these functions directly, with numbers and pointers into
 * the module's memory, where it writes and reads texts as UTF-16 code units
 * itself: no text goes through a decoder that would fold an unpaired
 * surrogate, and the module's memory is never taken without being asked for.
 */

namespace {

// The stand-ins that a test gives the page for the window's services, in
// Module.standIns (memo.js); none of them without a test.
//
// The search: the starts of the occurrences, -1 where the stand-in ran out of
// memory, -2 where it failed with a message (FailedStandInMessage).
// clang-format off
EM_JS(std::uint32_t *, SearchStandIn,
    (const char16_t *text, std::size_t length, const char16_t *selection, std::size_t selectionLength), {
    const answer = Module.standIns.findOccurrences(
        Module.StringAt(text, length), Module.StringAt(selection, selectionLength));
    if (answer.outOfMemory)
        return -1;
    if (answer.error !== undefined) {
        Module.standInError = answer.error;
        return -2;
    }
    const starts = _malloc(4 * (answer.starts.length + 1));
    if (starts === 0)
        return -1;
    HEAPU32[starts >> 2] = answer.starts.length;
    HEAPU32.set(answer.starts, (starts >> 2) + 1);
    return starts;
});

EM_JS(void, FailedStandInMessage, (char *buffer, std::size_t size), {
    stringToUTF8(Module.standInError, buffer, size);
});

EM_JS(bool, MemoryStandIn, (const std::size_t *blocks, std::size_t count), {
    return Module.standIns.haveMemory(Array.from(HEAPU32.subarray(blocks >> 2, (blocks >> 2) + count)));
});
// clang-format on

form1::OccurrenceFinder SearchOfStandIn()
{
    return [](std::u16string_view text, std::u16string_view selection) {
        std::uint32_t *answer = SearchStandIn(text.data(), text.size(), selection.data(), selection.size());
        if (answer == reinterpret_cast<std::uint32_t *>(-1))
            throw std::bad_alloc();
        if (answer == reinterpret_cast<std::uint32_t *>(-2)) {
            char message[256];
            FailedStandInMessage(message, sizeof message);
            throw std::runtime_error(message);
        }
        std::vector<std::size_t> starts(answer + 1, answer + 1 + answer[0]);
        std::free(answer);
        return starts;
    };
}

// Whether blocks of these sizes can all be had at once, asked of the
// module's allocator, which cannot go beyond the memory's maximum.
bool HaveMemory(std::span<const std::size_t> blocks)
{
    std::vector<void *> held;
    held.reserve(blocks.size());
    bool all = true;
    for (const std::size_t size : blocks) {
        void *block = std::malloc(size);
        if (block == nullptr) {
            all = false;
            break;
        }
        held.push_back(block);
    }
    for (void *block : held)
        std::free(block);
    return all;
}

// The window's own message that refuses a step for want of memory, by the
// step's number in memo.js (Step).
std::string_view Refusal(int step)
{
    constexpr std::string_view kRefusals[] = {form1::kColorRefused, form1::kPasteRefused, form1::kCutRefused,
        form1::kDeleteRefused, form1::kTypingRefused, form1::kDropRefused, form1::kUndoRefused, form1::kRedoRefused};
    return step >= 0 && static_cast<std::size_t>(step) < std::size(kRefusals) ? kRefusals[step] : form1::kOutOfMemory;
}

// A change of the box's text: it takes out `removed` characters at `start`
// and puts in the `inserted` characters that stand at `start` in the copy.
struct Change {
    std::uint32_t start;
    std::uint32_t removed;
    std::uint32_t inserted;
};

// What a colour command, an undo or a redo hands to the page: an error
// message, or the changes that make the box's text the module's copy,
// applied in order, and the place to show. `whole` where the page takes the
// whole copy instead. Read by memo.js as 32-bit words, in this order.
struct StepResult {
    const char *error;
    std::uint32_t whole;
    std::uint32_t changeCount;
    const Change *changes;
    std::uint32_t anchor;
    std::uint32_t caret;
    std::uint32_t top;
};

// Changes up to which a command goes into the text area one by one; with
// more, the page gives it the whole new text (memo.js says why).
constexpr std::size_t kChangesInPlace = 16;

// Tag ends with at most this many characters between them, none of them a
// control character or a surrogate, make one change, which puts those
// characters in anew: the text area takes one more change on 1 MB in about
// the time it takes 60 more characters in one. Line breaks would go in as
// edits of their own, and an unpaired surrogate is left where it stands.
constexpr std::size_t kJoinedGap = 64;

bool Joinable(std::u16string_view between)
{
    return between.size() <= kJoinedGap && std::none_of(between.begin(), between.end(), [](char16_t unit) {
        return unit < u' ' || markup::IsHighSurrogate(unit) || markup::IsLowSurrogate(unit);
    });
}

class BoxCore {
public:
    using UndoHistory = form1::UndoHistory;

    BoxCore(bool searchStandIn, bool memoryStandIn, std::size_t undoByteLimit)
        : history_(undoByteLimit)
    {
        if (searchStandIn)
            services_.findOccurrences = SearchOfStandIn();
        if (memoryStandIn)
            services_.haveMemory
                = [](std::span<const std::size_t> blocks) { return MemoryStandIn(blocks.data(), blocks.size()); };
    }

    char16_t *Room(std::u16string &buffer, std::size_t length)
    {
        try {
            buffer.resize(length);
            return buffer.data();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }

    std::u16string &incoming() { return incoming_; }
    std::u16string &selection() { return selection_; }
    const std::u16string &text() const { return text_; }

    bool Ask(std::span<const std::size_t> blocks) const
    {
        return services_.haveMemory ? services_.haveMemory(blocks) : HaveMemory(blocks);
    }

    // The text area now holds `incoming_`, after an edit of the user's;
    // where it cannot be recorded, the copy and the history stay as they
    // were, and the page takes the edit back.
    const char *Edited(UndoHistory::EditKind kind, bool marked, std::size_t startLimit, const form1::Place &before,
        const form1::Place &after, std::string_view refusal)
    {
        try {
            form1::Edit edit = form1::EditBetween(text_, incoming_, startLimit);
            if (!edit.removed.empty() || !edit.inserted.empty())
                history_.RecordEdit(std::move(edit), form1::KindOfKeyEdit(kind, marked), before, after);
            text_.swap(incoming_);
            return nullptr;
        } catch (const std::bad_alloc &) {
            return refusal.data();
        } catch (...) {
            return Kept(form1::CurrentErrorMessage());
        }
    }

    const StepResult &ApplyColor(const char *code, const form1::Place &before)
    {
        result_ = {nullptr, 0, 0, nullptr, static_cast<std::uint32_t>(before.anchor),
            static_cast<std::uint32_t>(before.caret), static_cast<std::uint32_t>(before.top)};
        try {
            markup::ColorCommand<char16_t> command
                = form1::MakeColorCommand(services_.findOccurrences, text_, selection_, code);
            if (command.empty())
                return result_;
            const std::size_t grown = (text_.size() + command.growth()) * sizeof(char16_t);
            if (!Ask(std::span(&grown, 1)))
                throw form1::WindowError(form1::kColorRefused);
            const form1::Place after = form1::PlaceAfter(command, before);
            try {
                changes_.reserve(kChangesInPlace + 1);
                text_.reserve(text_.size() + command.growth());
                history_.RecordCommand(std::move(command), before, after);
            } catch (const std::bad_alloc &) {
                throw form1::WindowError(form1::kColorRefused);
            }
            SetTags(history_.ToUndo()->change, true);
            Show(after);
        } catch (...) {
            result_.error = Kept(form1::CurrentErrorMessage());
        }
        return result_;
    }

    // Takes back the newest step, or brings back the one undone last. Where
    // there is not the memory for it, the text and the history stay as they
    // were.
    const StepResult &UndoOrRedo(bool undo, const form1::Place &here)
    {
        result_ = {nullptr, 0, 0, nullptr, static_cast<std::uint32_t>(here.anchor),
            static_cast<std::uint32_t>(here.caret), static_cast<std::uint32_t>(here.top)};
        const UndoHistory::Step *step = undo ? history_.ToUndo() : history_.ToRedo();
        if (step == nullptr)
            return result_;
        try {
            const std::size_t length = form1::LengthAfter(*step, undo, text_.size()) * sizeof(char16_t);
            if (!Ask(std::span(&length, 1)))
                throw std::bad_alloc();
            text_.reserve(form1::LengthAfter(*step, undo, text_.size()));
            changes_.reserve(kChangesInPlace + 1);
            SetTags(step->change, !undo);
        } catch (const std::bad_alloc &) {
            result_.error = (undo ? form1::kUndoRefused : form1::kRedoRefused).data();
            return result_;
        } catch (...) {
            result_.error = Kept(form1::CurrentErrorMessage());
            return result_;
        }
        Show(undo ? step->before : step->after);
        if (undo)
            history_.Undone();
        else
            history_.Redone();
        return result_;
    }

    const UndoHistory &history() const { return history_; }
    UndoHistory &history() { return history_; }

private:
    // The message of the error being handled, kept beyond its catch block
    // without taking memory.
    const char *Kept(const form1::ErrorMessage &message)
    {
        const std::size_t length = std::min(message.text.size(), sizeof errorText_ - 1);
        std::copy_n(message.text.data(), length, errorText_);
        errorText_[length] = '\0';
        return errorText_;
    }

    void Add(std::size_t start, std::size_t removed, std::size_t inserted)
    {
        changes_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(removed),
            static_cast<std::uint32_t>(inserted)});
    }

    // Lists the tag ends of `command` in the coloured text `colored` as the
    // changes that put them in (`forward`) or take them out, those close
    // together joined; none where there are more than kChangesInPlace. They
    // go from the front, each at its place in the text that the step
    // leaves, which the changes before it have made of the text before it.
    void ListTagEnds(const markup::ColorCommand<char16_t> &command, std::u16string_view colored, bool forward)
    {
        const std::size_t count = command.tagEndCount();
        // The characters of the tag ends taken out before the change.
        std::size_t takenOut = 0;
        for (std::size_t first = 0; first < count && changes_.size() <= kChangesInPlace;) {
            const auto start = command.tagEnd(first);
            std::size_t end = start.position + start.text.size();
            std::size_t tags = start.text.size();
            for (++first; first < count; ++first) {
                const auto next = command.tagEnd(first);
                if (!Joinable(colored.substr(end, next.position - end)))
                    break;
                tags += next.text.size();
                end = next.position + next.text.size();
            }
            const std::size_t span = end - start.position;
            if (forward) {
                Add(start.position, span - tags, span);
            } else {
                Add(start.position - takenOut, span, span - tags);
                takenOut += tags;
            }
        }
        result_.whole = changes_.size() > kChangesInPlace;
        if (result_.whole)
            changes_.clear();
    }

    // Carries out a step's change on the copy, forward (`forward`) or back,
    // in room made before, and lists it for the page: as changes where there
    // are few, else as a whole text.
    void SetTags(const std::variant<form1::Edit, markup::ColorCommand<char16_t>> &change, bool forward)
    {
        changes_.clear();
        if (const auto *edit = std::get_if<form1::Edit>(&change)) {
            const std::u16string &out = forward ? edit->removed : edit->inserted;
            const std::u16string &in = forward ? edit->inserted : edit->removed;
            text_.replace(edit->start, out.size(), in);
            Add(edit->start, out.size(), in.size());
        } else {
            const auto &command = std::get<markup::ColorCommand<char16_t>>(change);
            if (forward) {
                text_.resize(text_.size() + command.growth());
                command.ColorInPlace(text_);
                ListTagEnds(command, text_, true);
            } else {
                ListTagEnds(command, text_, false);
                command.UncolorInPlace(text_);
                text_.resize(text_.size() - command.growth());
            }
        }
        result_.changeCount = static_cast<std::uint32_t>(changes_.size());
        result_.changes = changes_.data();
    }

    void Show(const form1::Place &place)
    {
        result_.anchor = static_cast<std::uint32_t>(place.anchor);
        result_.caret = static_cast<std::uint32_t>(place.caret);
        result_.top = static_cast<std::uint32_t>(place.top);
    }

    form1::Services services_;
    UndoHistory history_;
    std::u16string text_;
    // What the text area holds after an edit, written by the page.
    std::u16string incoming_;
    std::u16string selection_;
    std::vector<Change> changes_;
    StepResult result_ {};
    char errorText_[512] {};
};

form1::Place PlaceOf(std::size_t anchor, std::size_t caret, std::size_t top)
{
    return {anchor, caret, top};
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE BoxCore *BoxCreate(bool searchStandIn, bool memoryStandIn, double undoByteLimit)
{
    return new (std::nothrow) BoxCore(searchStandIn, memoryStandIn,
        undoByteLimit > 0 ? static_cast<std::size_t>(undoByteLimit) : form1::UndoHistory::kByteLimit);
}

EMSCRIPTEN_KEEPALIVE void BoxDelete(BoxCore *box)
{
    delete box;
}

// Room for the text area's text after an edit, or for the selection, of
// `length` code units, which the page writes there; null where there is not
// the memory for it.
EMSCRIPTEN_KEEPALIVE char16_t *BoxTextRoom(BoxCore *box, std::size_t length)
{
    return box->Room(box->incoming(), length);
}

EMSCRIPTEN_KEEPALIVE char16_t *BoxSelectionRoom(BoxCore *box, std::size_t length)
{
    return box->Room(box->selection(), length);
}

// Whether there is the memory to hold a text of `length` code units twice
// over and an edit of `editLength` code units, as an edit that the user is
// about to make takes.
EMSCRIPTEN_KEEPALIVE bool BoxHaveMemoryForEdit(BoxCore *box, std::size_t length, std::size_t editLength)
{
    const std::size_t blocks[] = {length * sizeof(char16_t), length * sizeof(char16_t), editLength * sizeof(char16_t)};
    return box->Ask(blocks);
}

EMSCRIPTEN_KEEPALIVE const char16_t *BoxText(BoxCore *box)
{
    return box->text().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t BoxLength(BoxCore *box)
{
    return box->text().size();
}

// The text area holds the `length` code units written to BoxTextRoom now,
// after an edit of the kind `kind` (UndoHistory::EditKind), which the step
// `step` (RefusalOf) made; returns the message of an error, or null, and
// where it refuses the edit, the page takes it back.
EMSCRIPTEN_KEEPALIVE const char *BoxEdited(BoxCore *box, std::size_t length, int kind, bool marked, int step,
    std::size_t startLimit, std::size_t anchorBefore, std::size_t caretBefore, std::size_t topBefore,
    std::size_t anchorAfter, std::size_t caretAfter, std::size_t topAfter)
{
    box->incoming().resize(length);
    return box->Edited(static_cast<form1::UndoHistory::EditKind>(kind), marked, startLimit,
        PlaceOf(anchorBefore, caretBefore, topBefore), PlaceOf(anchorAfter, caretAfter, topAfter), Refusal(step));
}

// A colour command with `code` on the selection written to BoxSelectionRoom.
EMSCRIPTEN_KEEPALIVE const StepResult *BoxApplyColor(
    BoxCore *box, const char *code, std::size_t anchor, std::size_t caret, std::size_t top)
{
    return &box->ApplyColor(code, PlaceOf(anchor, caret, top));
}

EMSCRIPTEN_KEEPALIVE const StepResult *BoxUndo(BoxCore *box, std::size_t anchor, std::size_t caret, std::size_t top)
{
    return &box->UndoOrRedo(true, PlaceOf(anchor, caret, top));
}

EMSCRIPTEN_KEEPALIVE const StepResult *BoxRedo(BoxCore *box, std::size_t anchor, std::size_t caret, std::size_t top)
{
    return &box->UndoOrRedo(false, PlaceOf(anchor, caret, top));
}

EMSCRIPTEN_KEEPALIVE bool BoxCanUndo(BoxCore *box)
{
    return box->history().ToUndo() != nullptr;
}

EMSCRIPTEN_KEEPALIVE bool BoxCanRedo(BoxCore *box)
{
    return box->history().ToRedo() != nullptr;
}

// An input method has begun or ended composing.
EMSCRIPTEN_KEEPALIVE void BoxEndRun(BoxCore *box)
{
    box->history().EndRun();
}

// What a double click marks where the mouse points (form1::WordUnder), and,
// with the mouse still held over the word [pointedStart, pointedEnd), the
// marking (form1::WordwiseMarking), as [start, end] and [anchor, caret].
EMSCRIPTEN_KEEPALIVE const std::uint32_t *BoxWordUnder(BoxCore *box, std::size_t index, bool onCharacter)
{
    static std::uint32_t span[2];
    const markup::Span word = form1::WordUnder(box->text(), {index, onCharacter});
    span[0] = static_cast<std::uint32_t>(word.start);
    span[1] = static_cast<std::uint32_t>(word.end);
    return span;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t *WordwiseMarking(
    std::size_t clickedStart, std::size_t clickedEnd, std::size_t pointedStart, std::size_t pointedEnd)
{
    static std::uint32_t marking[2];
    const form1::Marking marked = form1::WordwiseMarking({clickedStart, clickedEnd}, {pointedStart, pointedEnd});
    marking[0] = static_cast<std::uint32_t>(marked.anchor);
    marking[1] = static_cast<std::uint32_t>(marked.caret);
    return marking;
}

// The colour code of a colour that the colour chooser gave.
EMSCRIPTEN_KEEPALIVE const char *ColorCode(int red, int green, int blue)
{
    static std::string code;
    code = markup::ColorToCode(static_cast<markup::TColor>(red | green << 8 | blue << 16));
    return code.c_str();
}

// The message that refuses the step `step` for want of memory: the steps as
// memo.js numbers them (Step), each named in its own.
EMSCRIPTEN_KEEPALIVE const char *RefusalOf(int step)
{
    return Refusal(step).data();
}

EMSCRIPTEN_KEEPALIVE const char *UnknownErrorMessage()
{
    return form1::kUnknownError.data();
}

} // extern "C"
