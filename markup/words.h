#pragma once

#include <cstddef>
#include <string_view>

namespace markup {

// The characters of [start, end) of a text.
struct Span {
    std::size_t start;
    std::size_t end;
    bool operator==(const Span &) const = default;
};

// The game's own markup in a text, as the game reads it: the two ends of a
// colour tag, its opening ("|c" with the eight hexadecimal digits of its
// code) and its closing ("|r"), and the game's line break ("|n"), with the
// letter in either case. Returns the length of the tag end or line break
// that starts at `position`, or 0 where none does.
std::size_t MarkupLengthAt(std::u16string_view text, std::size_t position);

/*
 * The word rule: a text falls into segments, which are what a double click
 * marks. They are the words of Unicode's word boundaries (UAX #29, of the
 * Unicode version in char_classes.inc), with these changes for the texts of
 * maps, the tailorings:
 *
 * - Markup: each tag end and each "|n" (MarkupLengthAt) is a segment of its
 *   own, and the text between two of them is cut as if it were a text of its
 *   own: "|cffffcc00150%|r" is "|cffffcc00", "150%", "|r".
 * - Signs, points and dashes: a sign (+ - U+2212) right before a number, a
 *   point right before digits and a dash (-) right before letters belong to
 *   what follows them where they start a token: at the start of the text, of
 *   a line or behind markup, or behind white space (a no-break space too),
 *   an opening bracket or quotation mark (Unicode's Ps and Pi) or a '"'.
 *   "+15", "-20%", "(+10%)" is "(", "+10%", ")", ".5", ".05%", "-afk",
 *   "-co", "-x3". Elsewhere the sign is cut as UAX #29 and the other
 *   tailorings cut it: an operator apart in "2+10" and "lvl*2+10", part of
 *   a punctuation run in "Armor:+5" (":+"), and "70-80" is one number by
 *   the hyphens.
 * - Percent: a percent sign (% U+FF05 U+066A) right behind a number, or
 *   behind it and one no-break space (U+00A0 U+202F), belongs to it, and the
 *   number ends behind it: "50%", "6.67%", "１０％", "١٥٠٪", "50 %", and "50%!"
 *   is "50%", "!".
 * - Narrow no-break space: U+202F, which UAX #29 joins to any letter or
 *   digit on either side, joins two letters or two digits only (the French
 *   "1 000"), and a percent sign to a number: a number never begins or ends
 *   in an invisible space ("50 Gold" is "50", " ", "Gold").
 * - Colon: a colon (: U+FE13 U+FE55 U+FF1A) joins no letters, as in CLDR's
 *   and ICU's root rules: "Dmg:int" is "Dmg", ":", "int".
 * - Hyphen and slash: a hyphen (- U+2010 U+2011) between two letters joins
 *   them ("Tsufuru-jin"), and a hyphen or a slash between two numbers joins
 *   them ("70-80", "50/75/100", "2.5-3.5"); elsewhere they stand apart
 *   ("Str/Agi", "Level-2"), but for the dashes above.
 * - Punctuation runs: a run of punctuation and symbols is one segment ("...",
 *   "!!!!", "<---"), where it is not part of a word or number already (the
 *   "." in "2.5", the "'" in "Goku's", the "%" in "50%"). Emoji are not
 *   symbols here, nor are flags and keycaps ("#️⃣"): "🔥💧" is "🔥", "💧",
 *   as in UAX #29.
 * - Japanese: a run of kanji, a run of hiragana and a run of katakana are
 *   segments of their own, as editors without a dictionary cut Japanese:
 *   "は魔法ダメージを与える" is "は", "魔法", "ダメージ", "を", "与", "える". Kanji
 *   are the ideographs of any script (Han, and Tangut and its like) with the
 *   iteration mark 々, and join no letter or digit ("時々10%" is "時々",
 *   "10%"); a run of them alone, as Chinese is written, is one segment
 *   ("火焰之王的攻击力"), so no text needs to be told Japanese. The
 *   prolonged sound mark ー and the other kana marks of no script (ｰ, 〱 to
 *   〵, ゛゜, ゠) go on the kana before them, whichever it is ("すごーい",
 *   "ラーメン"); where none is before them, they are katakana. Katakana
 *   otherwise join as in UAX #29, with "_" too.
 * - Scripts written without spaces: a run of the letters of Thai, Lao,
 *   Khmer, Myanmar and their like is one segment, where UAX #29 (without a
 *   dictionary) would cut at every letter.
 *
 * Otherwise UAX #29 holds: "2.5", "1,000", "x3.5", "couldn't", "Goku's" are
 * one segment each, as are an emoji with its joiners, variation selectors
 * and skin tones ("👨‍👩‍👧", "❤️"), a keycap, a flag, CR LF, and a run of
 * spaces. An unpaired surrogate is a character of its own, in no word.
 *
 * Both functions take time in proportion to the segments they look at, not
 * to the text: they go back from the click only as far as a place that is a
 * break whatever the text before it holds, which is at most the segment and
 * a few characters before it; for a run of flags it is the run, and for a
 * click behind two or more prolonged sound marks in a row, the kana before
 * them too.
 */

// What a double click on the character at `index` (a UTF-16 code unit; the
// second half of a surrogate pair counts as its character) marks: the
// segment that holds it, whatever it is: a word, a number, a run of blanks
// or of punctuation, an emoji, a tag end or a "|n". An `index` at or beyond
// the end is taken as WordBeside(text, text.size()). Empty only for an empty
// text.
Span WordAt(std::u16string_view text, std::size_t index);

// What a double click marks where the mouse is over no character (past the
// end of a line), at the caret position `position` (0 to the text's size,
// beyond taken as its size): inside a segment that segment; between two, the
// one behind the position if it is a word, else the one before it if that
// is one, else the one behind it, else the one before. A word holds letters,
// digits, ideographs or kana, or a "_"; markup, blanks, punctuation and emoji
// are not words. Empty only for an empty text.
Span WordBeside(std::u16string_view text, std::size_t position);

} // namespace markup
