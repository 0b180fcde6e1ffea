#pragma once

#include "markup/colorize.h"
#include "markup/words.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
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

// The colour command of ApplyColor: the occurrences of `selection` in the
// box's `text`, as `find` gives them, coloured with `code`.
inline markup::ColorCommand<char16_t> MakeColorCommand(
    const OccurrenceFinder &find, std::u16string_view text, std::u16string_view selection, std::string_view code)
{
    return {find(text, selection), selection.size(), std::u16string(code.begin(), code.end())};
}

// A marking: where it was started, and the caret at its other end.
struct Marking {
    std::size_t anchor;
    std::size_t caret;
};

// What a double click on the word `clicked` (markup::WordAt) marks once the
// mouse, still held, points at the word `pointed`: both words and all
// between, with the caret on the side of the pointed one.
inline Marking WordwiseMarking(markup::Span clicked, markup::Span pointed)
{
    if (pointed.start < clicked.start)
        return {clicked.end, pointed.start};
    return {clicked.start, std::max(clicked.end, pointed.end)};
}

} // namespace form1
