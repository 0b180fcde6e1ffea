#pragma once

#include "markup/colorize.h"
#include "markup/words.h"
#include "ui/undo_history.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/*
 * What both windows share besides their layout: the messages of their error
 * boxes, the colour command as ApplyColor makes it, what a double click
 * marks, and a toolkit's string seen as the UTF-16 that the colour markup
 * works on.
 *
 * The words of this code, in both windows and their tests:
 * - box: the text box, Memo1 (TMemo), the edit control of either toolkit.
 * - marking: the text marked in the box now, from its anchor to the caret;
 *   SelectedText() is its text. The window's `Selection` is the text that
 *   was marked when a mouse button was last released over the box: what a
 *   colour button colours, though the marking may have changed since.
 * - place: the marking and the line at the top of the box, which a command,
 *   its undo and its redo keep or bring back.
 * - tag: an opening |cAARRGGBB or a closing |r; piece: one tag as a command
 *   puts it in or takes it out (markup::ColorCommand::piece).
 * - step: one entry of the box's undo history.
 * - dialog keys: Tab, Space, Enter and Escape as a dialog takes them
 *   (IsDialogMessageW in Windows, Qt's focus chain and auto-default buttons).
 * - stand-in: what a test gives the window in place of the real search or
 *   colour dialog.
 * - floor: in the benchmarks, what the toolkit itself costs for the same
 *   result (setPlainText of it, the bare widgets' start-up).
 */

namespace form1 {

// The error boxes' caption and the window's own messages, in UTF-8.
inline constexpr std::string_view kErrorCaption = "Glintmark";
inline constexpr std::string_view kOutOfMemory
    = "Für diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kTextRefused
    = "Das Textfeld nimmt den gefärbten Text nicht auf. Der Text bleibt, wie er war.";
inline constexpr std::string_view kUndoRefused
    = "Für Rückgängig reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kRedoRefused
    = "Für Wiederherstellen reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kStepPartlyDone
    = "Der Arbeitsspeicher reichte nur für einen Teil der Farbtags: Einige stehen im Text, andere nicht. "
      "Der Verlauf für Rückgängig ist gelöscht.";
inline constexpr std::string_view kUnknownError = "Unbekannter Fehler";
// All of the messages above.
inline constexpr std::string_view kOwnMessages[]
    = {kOutOfMemory, kTextRefused, kUndoRefused, kRedoRefused, kStepPartlyDone, kUnknownError};

// An error with one of the window's own messages, which the application's
// error handler shows as it is. Made without allocating, so that it can be
// thrown when memory is short.
class WindowError : public std::exception {
public:
    // `message` is one of the messages above.
    explicit WindowError(std::string_view message)
        : message_(message)
    { }

    const char *what() const noexcept override { return message_.data(); }

private:
    std::string_view message_;
};

// Of an error being handled, the message that the error box shows, in UTF-8
// where `own` says so (the window's own messages, and where the error knows
// no better, kUnknownError and kOutOfMemory), else in the system's encoding
// of what an error from elsewhere says. Call it from a catch block; it
// takes no memory, which may be what ran out, and the message lives as long
// as that catch block.
struct ErrorMessage {
    std::string_view text;
    bool own;
};

inline ErrorMessage CurrentErrorMessage() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return {kOutOfMemory, true};
    } catch (const WindowError &error) {
        return {error.what(), true};
    } catch (const std::exception &error) {
        return {error.what(), false};
    } catch (...) {
        return {kUnknownError, true};
    }
}

// A toolkit's string of 16-bit code units (QString, or std::wstring on
// Windows) as the UTF-16 that it holds, and back.
template <typename String> std::u16string_view Utf16(const String &text)
{
    static_assert(sizeof(*std::data(text)) == sizeof(char16_t), "a string of 16-bit code units");
    return {reinterpret_cast<const char16_t *>(std::data(text)), static_cast<std::size_t>(std::size(text))};
}

template <typename String> String FromUtf16(std::u16string_view text)
{
    using Unit = std::remove_cvref_t<decltype(*std::data(std::declval<const String &>()))>;
    using Size = decltype(std::size(std::declval<const String &>()));
    static_assert(sizeof(Unit) == sizeof(char16_t), "a string of 16-bit code units");
    return String(reinterpret_cast<const Unit *>(text.data()), static_cast<Size>(text.size()));
}

// The starts of the occurrences of a selection in a text.
using OccurrenceFinder
    = std::function<std::vector<std::size_t>(std::u16string_view text, std::u16string_view selection)>;

// markup::FindOccurrences, which the window searches with unless a test
// gives it a stand-in.
inline OccurrenceFinder DefaultOccurrenceFinder()
{
    return [](std::u16string_view text, std::u16string_view selection) {
        return markup::FindOccurrences(text, selection);
    };
}

// Whether blocks of these sizes can all be had at once, asked (and given
// back at once) before a step that would not survive running out half-way.
using MemoryProbe = std::function<bool(std::span<const std::size_t> blocks)>;

// What the window asks of the system besides the toolkit: where a selection
// occurs, and whether there is the memory for a step. The program's own, or
// a test's stand-ins.
struct Services {
    OccurrenceFinder findOccurrences = DefaultOccurrenceFinder();
    // A stand-in for the box's own check of memory; none for the box's own.
    MemoryProbe haveMemory;
    // How much the box's undo history may hold.
    std::size_t undoByteLimit = UndoHistory::kByteLimit;
};

// The colour command of ApplyColor: the occurrences of `selection` in the
// box's `text`, as `find` gives them, coloured with `code`.
inline markup::ColorCommand<char16_t> MakeColorCommand(
    const OccurrenceFinder &find, std::u16string_view text, std::u16string_view selection, std::string_view code)
{
    return {find(text, selection), selection.size(), std::u16string(code.begin(), code.end())};
}

/*
 * The text box (TMemo) as the window uses it, in either toolkit:
 * - Text() and SelectedText(): the whole text and the marked text (empty
 *   where nothing is marked), as the toolkit's string of UTF-16 code units.
 * - ApplyColorCommand(command): carries out a colour command made for Text()
 *   as one undo step. The marking moves with the text, the line at the top
 *   of the box stays there, and the caret stays in sight; undo and redo
 *   bring back the marking and the view of either side. Where it cannot,
 *   it throws a WindowError with the text as it was: kOutOfMemory, or
 *   kTextRefused where the box takes no text that long; or, where memory ran
 *   out half-way and not even the old text could be had back,
 *   kStepPartlyDone.
 */
template <typename Box>
concept TextBox = requires(Box &box, const Box &shown, const markup::ColorCommand<char16_t> &command)
{
    {
        Utf16(shown.Text())
        } -> std::same_as<std::u16string_view>;
    {
        Utf16(shown.SelectedText())
        } -> std::same_as<std::u16string_view>;
    box.ApplyColorCommand(command);
};

// Where the mouse points in a text: at the character `index`, the one whose
// glyph holds the mouse; or, where it is over no character (past the end of
// a line), beside the caret position `index` that a click there gives.
struct Pointer {
    std::size_t index;
    bool onCharacter;
};

// What a double click marks where the mouse points.
inline markup::Span WordUnder(std::u16string_view text, Pointer pointer)
{
    return pointer.onCharacter ? markup::WordAt(text, pointer.index) : markup::WordBeside(text, pointer.index);
}

// A marking: where it was started, and the caret at its other end.
struct Marking {
    std::size_t anchor;
    std::size_t caret;
};

// What a double click on the word `clicked` (WordUnder) marks once the
// mouse, still held, points at the word `pointed`: both words and all
// between, with the caret on the side of the pointed one.
inline Marking WordwiseMarking(markup::Span clicked, markup::Span pointed)
{
    if (pointed.start < clicked.start)
        return {clicked.end, pointed.start};
    return {clicked.start, std::max(clicked.end, pointed.end)};
}

} // namespace form1
