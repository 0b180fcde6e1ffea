#include "markup/words.h"

#include "markup/char_classes.h"

#include <algorithm>
#include <optional>

namespace markup {

namespace {

bool IsHexDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// The piece of markup that the code unit at `index` is part of. Markup holds
// no "|" but at its start, so only the nearest one before can begin it.
std::optional<Span> MarkupAround(std::u16string_view text, std::size_t index)
{
    constexpr std::size_t kLongest = 10;
    for (std::size_t start = index + 1; start-- > 0 && index - start < kLongest;) {
        if (text[start] != u'|')
            continue;
        const std::size_t length = MarkupLengthAt(text, start);
        if (start + length > index)
            return Span {start, start + length};
        return std::nullopt;
    }
    return std::nullopt;
}

// The text between two pieces of markup is cut as a text of its own: a
// stretch. Markup is ASCII, so no surrogate pair or unit straddles its edge.
bool BeginsStretch(std::u16string_view text, std::size_t position)
{
    return position == 0 || (position >= 2 && MarkupLengthAt(text, position - 2) == 2)
        || (position >= 10 && MarkupLengthAt(text, position - 10) == 10);
}

bool EndsStretch(std::u16string_view text, std::size_t position)
{
    return position == text.size() || MarkupLengthAt(text, position) > 0;
}

bool IsLineBreak(WordBreak wordBreak)
{
    return wordBreak == WordBreak::CR || wordBreak == WordBreak::LF || wordBreak == WordBreak::Newline;
}

// The characters that UAX #29 (WB4) attaches to the one before them.
bool IsAttached(WordBreak wordBreak)
{
    return wordBreak == WordBreak::Extend || wordBreak == WordBreak::Format || wordBreak == WordBreak::ZWJ;
}

// A character with the marks, format characters and joiners attached to it,
// which the rules see as that character: segments begin only where units do.
// After a line break or at a stretch's start an attached character is a
// unit of its own, with those that follow it.
struct Unit {
    std::size_t start;
    std::size_t end;
    // The first character's.
    char32_t codePoint;
    CharClass charClass;
    // The last character's, for the rules that look at the characters
    // themselves (WB3c, WB3d).
    WordBreak last;

    WordBreak wordBreak() const { return charClass.wordBreak; }
};

Unit UnitAt(std::u16string_view text, std::size_t start)
{
    const Decoded first = DecodeAt(text, start);
    Unit unit {start, start + first.length, first.codePoint, ClassOf(first.codePoint), WordBreak::Other};
    unit.last = unit.wordBreak();
    if (IsLineBreak(unit.wordBreak()))
        return unit;
    while (unit.end < text.size()) {
        const Decoded next = DecodeAt(text, unit.end);
        const WordBreak wordBreak = ClassOf(next.codePoint).wordBreak;
        if (!IsAttached(wordBreak))
            break;
        unit.end += next.length;
        unit.last = wordBreak;
    }
    return unit;
}

// The unit that holds the character before `end`, up to `end`.
Unit UnitBefore(std::u16string_view text, std::size_t end)
{
    Decoded first = DecodeBefore(text, end);
    std::size_t start = end - first.length;
    CharClass firstClass = ClassOf(first.codePoint);
    const WordBreak last = firstClass.wordBreak;
    while (IsAttached(firstClass.wordBreak) && !BeginsStretch(text, start)) {
        const Decoded before = DecodeBefore(text, start);
        const CharClass beforeClass = ClassOf(before.codePoint);
        if (IsLineBreak(beforeClass.wordBreak))
            break;
        first = before;
        firstClass = beforeClass;
        start -= before.length;
    }
    return {start, end, first.codePoint, firstClass, last};
}

// The unit that holds the character that starts at `index`.
Unit UnitHolding(std::u16string_view text, std::size_t index)
{
    return UnitAt(text, UnitBefore(text, index + DecodeAt(text, index).length).start);
}

std::optional<Unit> UnitAfter(std::u16string_view text, const Unit &unit)
{
    if (EndsStretch(text, unit.end))
        return std::nullopt;
    return UnitAt(text, unit.end);
}

std::optional<Unit> UnitBefore(std::u16string_view text, const Unit &unit)
{
    if (BeginsStretch(text, unit.start))
        return std::nullopt;
    return UnitBefore(text, unit.start);
}

// AHLetter and Numeric of UAX #29.
bool IsLetter(const Unit *unit)
{
    return unit && (unit->wordBreak() == WordBreak::ALetter || unit->wordBreak() == WordBreak::HebrewLetter);
}

bool IsNumber(const Unit *unit)
{
    return unit && unit->wordBreak() == WordBreak::Numeric;
}

bool IsHyphen(const Unit &unit)
{
    return unit.codePoint == U'-' || unit.codePoint == U'\u2010' || unit.codePoint == U'\u2011';
}

// What stands inside a word between two letters: UAX #29's MidLetter and
// MidNumLetQ, and hyphens.
bool IsInsideWord(const Unit &unit)
{
    const WordBreak wordBreak = unit.wordBreak();
    return wordBreak == WordBreak::MidLetter || wordBreak == WordBreak::MidNumLet || wordBreak == WordBreak::SingleQuote
        || IsHyphen(unit);
}

// What stands inside a number between two digits: UAX #29's MidNum and
// MidNumLetQ, hyphens and the slash.
bool IsInsideNumber(const Unit &unit)
{
    const WordBreak wordBreak = unit.wordBreak();
    return wordBreak == WordBreak::MidNum || wordBreak == WordBreak::MidNumLet || wordBreak == WordBreak::SingleQuote
        || IsHyphen(unit) || unit.codePoint == U'/';
}

// What the rules need to know of the text before a place, beyond the units
// next to it.
struct Context {
    // Whether the unit before ends a run of an odd number of regional
    // indicators, so that the next one pairs with it (WB15, WB16).
    bool oddRegionalIndicators;
    // Whether the segment of the unit before holds nothing but punctuation
    // so far: punctuation that a word or number took does not begin a run.
    bool onlyPunctuation;

    static Context Of(const Unit &first)
    {
        return {first.wordBreak() == WordBreak::RegionalIndicator, first.charClass.run == Run::Punctuation};
    }

    Context Then(const Unit &before, const Unit &after, bool joined) const
    {
        return {after.wordBreak() == WordBreak::RegionalIndicator
                && !(before.wordBreak() == WordBreak::RegionalIndicator && oddRegionalIndicators),
            after.charClass.run == Run::Punctuation && (!joined || onlyPunctuation)};
    }
};

/*
 * Whether the segment goes on from `before` into `after`, the units on the
 * two sides of the place in question; `farBefore` and `farAfter` are the
 * units beyond them, null at a stretch's edge. The rules in UAX #29's order
 * with their numbers, the program's own among them (words.h).
 */
bool Joined(const Unit *farBefore, const Unit &before, const Unit &after, const Unit *farAfter, Context context)
{
    using enum WordBreak;
    const WordBreak wordBreakBefore = before.wordBreak();
    const WordBreak wordBreakAfter = after.wordBreak();
    if (wordBreakBefore == CR && wordBreakAfter == LF) // WB3
        return true;
    if (IsLineBreak(wordBreakBefore) || IsLineBreak(wordBreakAfter)) // WB3a, WB3b
        return false;
    if (before.last == ZWJ && after.charClass.extendedPictographic) // WB3c
        return true;
    if (before.last == WSegSpace && wordBreakAfter == WSegSpace) // WB3d
        return true;
    // WB4 is in the units.
    const bool letterBefore = IsLetter(&before);
    const bool letterAfter = IsLetter(&after);
    const bool numberBefore = IsNumber(&before);
    const bool numberAfter = IsNumber(&after);
    if ((letterBefore || numberBefore) && (letterAfter || numberAfter)) // WB5, WB8, WB9, WB10
        return true;
    if (letterBefore && IsInsideWord(after) && IsLetter(farAfter)) // WB6, and hyphens
        return true;
    if (IsLetter(farBefore) && IsInsideWord(before) && letterAfter) // WB7, and hyphens
        return true;
    if (wordBreakBefore == HebrewLetter && wordBreakAfter == SingleQuote) // WB7a
        return true;
    if (wordBreakBefore == HebrewLetter && wordBreakAfter == DoubleQuote && farAfter
        && farAfter->wordBreak() == HebrewLetter) // WB7b
        return true;
    if (farBefore && farBefore->wordBreak() == HebrewLetter && wordBreakBefore == DoubleQuote
        && wordBreakAfter == HebrewLetter) // WB7c
        return true;
    if (IsNumber(farBefore) && IsInsideNumber(before) && numberAfter) // WB11, and hyphens and slashes
        return true;
    if (numberBefore && IsInsideNumber(after) && IsNumber(farAfter)) // WB12, and hyphens and slashes
        return true;
    if (wordBreakBefore == Katakana && wordBreakAfter == Katakana) // WB13
        return true;
    if ((letterBefore || numberBefore || wordBreakBefore == Katakana || wordBreakBefore == ExtendNumLet)
        && wordBreakAfter == ExtendNumLet) // WB13a
        return true;
    if (wordBreakBefore == ExtendNumLet && (letterAfter || numberAfter || wordBreakAfter == Katakana)) // WB13b
        return true;
    if (wordBreakBefore == RegionalIndicator && wordBreakAfter == RegionalIndicator) // WB15, WB16
        return context.oddRegionalIndicators;
    if (numberBefore && after.codePoint == U'%') // Percent
        return true;
    const Run run = before.charClass.run;
    if (run != Run::None && run == after.charClass.run) // Punctuation runs, scripts written without spaces
        return run != Run::Punctuation || context.onlyPunctuation;
    return false; // WB999
}

// Whether punctuation was taken into the segment of the unit before it,
// which is not punctuation ("50%", a Hebrew letter's "'", an emoji joined to
// a letter), so that it begins no run.
bool TakenByTheUnitBefore(const Unit *farBefore, const Unit &before, const Unit &after)
{
    // The rules that could join these two would not ask for more context
    // than this: `before` is punctuation and `farBefore` is not.
    return farBefore && farBefore->charClass.run != Run::Punctuation && before.charClass.run == Run::Punctuation
        && Joined(nullptr, *farBefore, before, &after, Context {false, false});
}

// Whether a segment begins at `after` for certain, though the text before
// `farBefore` is not known: what it could tell is taken as what would join
// the most, an odd run of regional indicators and punctuation that begins a
// run.
bool CertainlyBegins(const Unit *farBefore, const Unit &before, const Unit &after, const Unit *farAfter)
{
    const Context mostJoining {
        true, before.charClass.run == Run::Punctuation && !TakenByTheUnitBefore(farBefore, before, after)};
    return !Joined(farBefore, before, after, farAfter, mostJoining);
}

bool IsWord(const Unit &unit)
{
    switch (unit.wordBreak()) {
    case WordBreak::ALetter:
    case WordBreak::HebrewLetter:
    case WordBreak::Numeric:
    case WordBreak::Katakana:
    case WordBreak::ExtendNumLet:
        return true;
    default:
        return unit.charClass.run == Run::Ideographs || unit.charClass.run == Run::SouthEastAsian;
    }
}

struct Segment {
    Span span;
    // Whether it holds a letter, digit, ideograph, kana or "_" (WordBeside).
    bool isWord;
};

// The segment that holds `index`, found from the unit `first`, with which a
// segment begins for certain.
Segment SegmentFrom(std::u16string_view text, const Unit &first, std::size_t index)
{
    std::optional<Unit> farBefore;
    Unit before = first;
    Context context = Context::Of(before);
    Segment segment {{before.start, 0}, IsWord(before)};
    std::optional<Unit> after = UnitAfter(text, before);
    while (after) {
        std::optional<Unit> farAfter = UnitAfter(text, *after);
        const bool joined
            = Joined(farBefore ? &*farBefore : nullptr, before, *after, farAfter ? &*farAfter : nullptr, context);
        if (!joined) {
            if (after->start > index)
                break;
            segment = {{after->start, 0}, false};
        }
        segment.isWord = segment.isWord || IsWord(*after);
        context = context.Then(before, *after, joined);
        farBefore = before;
        before = *after;
        after = farAfter;
    }
    segment.span.end = before.end;
    return segment;
}

// The segment that holds the code unit at `index`.
Segment SegmentHolding(std::u16string_view text, std::size_t index)
{
    if (const std::optional<Span> markup = MarkupAround(text, index))
        return {*markup, false};
    if (IsLowSurrogate(text[index]) && index > 0 && IsHighSurrogate(text[index - 1]))
        --index;
    // Back from the unit that holds the character at `index`, with a unit
    // more on each side for the rules that look further.
    Unit after = UnitHolding(text, index);
    std::optional<Unit> farAfter = UnitAfter(text, after);
    std::optional<Unit> before = UnitBefore(text, after);
    std::optional<Unit> farBefore = before ? UnitBefore(text, *before) : std::nullopt;
    while (before
        && !CertainlyBegins(farBefore ? &*farBefore : nullptr, *before, after, farAfter ? &*farAfter : nullptr)) {
        farAfter = after;
        after = *before;
        before = farBefore;
        farBefore = before ? UnitBefore(text, *before) : std::nullopt;
    }
    return SegmentFrom(text, after, index);
}

} // namespace

std::size_t MarkupLengthAt(std::u16string_view text, std::size_t position)
{
    if (position + 1 >= text.size() || text[position] != u'|')
        return 0;
    switch (text[position + 1]) {
    case u'r':
    case u'R':
    case u'n':
    case u'N':
        return 2;
    case u'c':
    case u'C': {
        constexpr std::size_t kLength = 2 + 8;
        const std::u16string_view code = text.substr(position + 2, kLength - 2);
        return code.size() == kLength - 2 && std::all_of(code.begin(), code.end(), IsHexDigit) ? kLength : 0;
    }
    default:
        return 0;
    }
}

Span WordAt(std::u16string_view text, std::size_t index)
{
    if (index >= text.size())
        return WordBeside(text, text.size());
    return SegmentHolding(text, index).span;
}

Span WordBeside(std::u16string_view text, std::size_t position)
{
    position = std::min(position, text.size());
    std::optional<Segment> after;
    if (position < text.size()) {
        after = SegmentHolding(text, position);
        if (after->span.start < position)
            return after->span;
    }
    std::optional<Segment> before;
    if (position > 0)
        before = SegmentHolding(text, position - 1);
    if (after && after->isWord)
        return after->span;
    if (before && before->isWord)
        return before->span;
    if (after)
        return after->span;
    if (before)
        return before->span;
    return {position, position};
}

} // namespace markup
