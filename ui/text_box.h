#pragma once

#include "markup/colorize.h"
#include "markup/words.h"
#include "ui/toolkit_strings.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace form1 {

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
 *   kStepPartlyDone; kColoredWithoutHistory where the step could not be
 *   recorded and the tags stay in; or kStepNotTakenBack where the text was
 *   left as neither side of the step knows it.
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
