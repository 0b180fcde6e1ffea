#pragma once

#include "markup/colorize.h"
#include "markup/tests/test_texts.h"
#include "ui/form1_layout.h"
#include "ui/tests/window_contract.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

/*
 * What the contract's cases share: the colour buttons by their captions, the
 * marks that rows write into their texts, the texts that several cases use,
 * and the checks of the view.
 */

namespace contract {

// The colour button with that caption ("Rot", "Blau", "Teal", "Lila",
// "Gelb", "Orange"): its name in the layout. A caption that no colour button
// has does not compile.
consteval std::string_view Button(std::string_view caption)
{
    for (const form1::Control &control : form1::kControls) {
        if (control.preset >= 0 && control.caption == caption)
            return control.name;
    }
    throw "no colour button has that caption";
}

// ColorizeText with the colour of the button with that name.
std::u16string Colorized(std::u16string_view text, std::u16string_view selection, std::string_view button);

// The colour command of the button with that name on `text`.
markup::ColorCommand<char16_t> Command(
    std::u16string_view text, std::u16string_view selection, std::string_view button);

// A row's text holds marks, which are no part of the text (MarkedText).
using markup::testing::MarkedText;
using markup::testing::Repeat;
using markup::testing::Unmarked;

// `text` with the marks of each of `pieces` in it: the first place where the
// piece stands in `text` without its marks takes the piece with them, as
// Marked(kTooltip, {u"«Wa‸ter» Elemental"}).
std::u16string Marked(std::u16string_view text, std::initializer_list<std::u16string_view> pieces);

// A tooltip as map makers write them: tags in lower and upper case, and "|n"
// line breaks.
inline constexpr std::u16string_view kTooltip
    = u"Summons a |cffffcc00Water Elemental|r to fight for 60 seconds.|n|nLevel 1 - "
      u"|cffffcc00525|r hit points, |CFF00FF00Frost|R|cffff0000Bolt|r.\n"
      u"Hotkey: |cffffcc00W|r";

// Three hundred lines, "L000: a grunt." to "L299: a grunt.".
std::u16string ThreeHundredLines();

// A whole string file of a map, 2 MB: "Line 0: the footman attacks the grunt
// for 12 damage." and on.
std::u16string StringFile();

// The letters "a" to "z" again and again, in lines of 79 letters: `length`
// characters.
std::u16string LinesOfLetters(std::size_t length);

// The marking and the top line of the box, for a failure message.
std::string Describe(const BoxState &state);

// The text that was at the top of the box, now at `anchoredTop`, stays at the
// top, unless the caret would leave the box: then the box scrolls just as far
// as it must to show the caret.
void ExpectTopKept(Checks &checks, const BoxState &state, std::size_t anchoredTop, const std::string &when);

// What the user sees of the text: the text itself, the marking and the line
// at the top of the box.
struct Seen {
    std::u16string text;
    std::size_t anchor;
    std::size_t caret;
    std::size_t top;
    int topY;
};

Seen Look(WindowDriver &driver);

void ExpectSeen(Checks &checks, const Seen &actual, const Seen &expected, const std::string &when);

} // namespace contract
