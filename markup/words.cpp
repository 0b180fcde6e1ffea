#include "markup/words.h"

#include "markup/char_classes.h"
#include "markup/utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace markup {

namespace {

bool IsHexDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// The tag end or "|n" that the code unit at `index` is part of. Markup holds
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
// Most places have no "|" where markup would begin, which is told without a
// call.
bool BeginsStretch(std::u16string_view text, std::size_t position)
{
    return position == 0 || (position >= 2 && text[position - 2] == u'|' && MarkupLengthAt(text, position - 2) == 2)
        || (position >= 10 && text[position - 10] == u'|' && MarkupLengthAt(text, position - 10) == 10);
}

bool EndsStretch(std::u16string_view text, std::size_t position)
{
    return position == text.size() || (text[position] == u'|' && MarkupLengthAt(text, position) > 0);
}

// Sets of Word_Break values, as bits, each tested with one instruction.
using WordBreaks = std::uint32_t;

template <typename... Values> constexpr WordBreaks SetOf(Values... values)
{
    return ((WordBreaks {1} << static_cast<unsigned>(values)) | ...);
}

bool IsIn(WordBreak value, WordBreaks set)
{
    return (SetOf(value) & set) != 0;
}

using enum WordBreak;

constexpr WordBreaks kLineBreaks = SetOf(CR, LF, Newline);
// The characters that UAX #29 (WB4) attaches to the one before them.
constexpr WordBreaks kAttached = SetOf(Extend, Format, ZWJ);
// AHLetter of UAX #29.
constexpr WordBreaks kLetters = SetOf(ALetter, HebrewLetter);
constexpr WordBreaks kLettersAndDigits = SetOf(ALetter, HebrewLetter, Numeric);
// What stands inside a word between two letters (MidLetter, MidNumLetQ) and
// inside a number between two digits (MidNum, MidNumLetQ); the hyphens and
// the slash that the program adds are told by their code points.
constexpr WordBreaks kInsideWords = SetOf(MidLetter, MidNumLet, SingleQuote);
constexpr WordBreaks kInsideNumbers = SetOf(MidNum, MidNumLet, SingleQuote);
// What makes a segment a word for WordBeside, with the runs of ideographs
// and of South-East Asian letters.
constexpr WordBreaks kWords = SetOf(ALetter, HebrewLetter, Numeric, Katakana, ExtendNumLet);

// The pairs that join whatever is around them: for each Word_Break value,
// the values that join it from behind (WB5, WB8 to WB10, WB13 to WB13b).
constexpr auto kJoiningPairs = [] {
    std::array<WordBreaks, static_cast<std::size_t>(WSegSpace) + 1> joining {};
    for (const WordBreak letterOrDigit : {ALetter, HebrewLetter, Numeric})
        joining[static_cast<std::size_t>(letterOrDigit)] = kLettersAndDigits | SetOf(ExtendNumLet);
    joining[static_cast<std::size_t>(Katakana)] = SetOf(Katakana, ExtendNumLet);
    joining[static_cast<std::size_t>(ExtendNumLet)] = kLettersAndDigits | SetOf(Katakana, ExtendNumLet);
    return joining;
}();

/*
 * Runs of units where the rules join every two in a row whatever is around
 * them: letters and digits (WB5, WB8 to WB10), katakana (WB13), ideographs
 * and South-East Asian letters (scripts written without spaces), and
 * punctuation while its segment holds nothing else (punctuation runs).
 * Long texts without a break are mostly such runs, and going over one asks
 * the rules nothing.
 */
enum class Kind { None, LettersAndDigits, Katakana, Ideographs, SouthEastAsian, Punctuation };

Kind KindOf(CharClass charClass)
{
    if (IsIn(charClass.wordBreak, kLettersAndDigits))
        return Kind::LettersAndDigits;
    if (charClass.wordBreak == Katakana)
        return Kind::Katakana;
    switch (charClass.run) {
    case Run::Ideographs:
        return Kind::Ideographs;
    case Run::SouthEastAsian:
        return Kind::SouthEastAsian;
    case Run::Punctuation:
        return Kind::Punctuation;
    default:
        return Kind::None;
    }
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
};

bool IsHyphen(char32_t codePoint)
{
    return codePoint == U'-' || codePoint == U'\u2010' || codePoint == U'\u2011';
}

// Whether a unit that begins with `codePoint` of `wordBreak` joins what is
// on its two sides, of `before` and `after`, into one word or number,
// whatever is around them: "couldn't", "Tsufuru-jin", "2.5", "50/75/100"
// (WB6, WB7, WB11, WB12, and hyphens and slashes).
bool JoinsAround(WordBreak before, WordBreak wordBreak, char32_t codePoint, WordBreak after)
{
    if (IsIn(before, kLetters) && IsIn(after, kLetters))
        return IsIn(wordBreak, kInsideWords) || IsHyphen(codePoint);
    if (before == Numeric && after == Numeric)
        return IsIn(wordBreak, kInsideNumbers) || IsHyphen(codePoint) || codePoint == U'/';
    return false;
}

// The units of a stretch one after the other, from a unit's start on; each
// character is looked up once. A unit is read into a place that the caller
// keeps: copied right after it was written, it would cost more than finding
// it, as the processor cannot hand the copy's wide loads the narrow stores
// just made.
class Units {
public:
    Units(std::u16string_view text, std::size_t start)
        : text_(text)
        , position_(start)
        , atEnd_(EndsStretch(text, start))
    {
        LookUp();
    }

    // Whether the stretch ends where the next unit would begin.
    bool AtEnd() const { return atEnd_; }

    // The Word_Break value of the next unit, Other where the stretch ends.
    WordBreak NextWordBreak() const { return atEnd_ ? Other : class_.wordBreak; }

    void Next(Unit &unit)
    {
        unit = {position_, position_ + character_.length, character_.codePoint, class_, class_.wordBreak};
        Advance();
        if (!IsIn(unit.charClass.wordBreak, kLineBreaks)) {
            while (position_ < text_.size() && IsIn(class_.wordBreak, kAttached)) {
                unit.last = class_.wordBreak;
                Advance();
                unit.end = position_;
            }
        }
        atEnd_ = EndsStretch(text_, position_);
    }

private:
    void LookUp()
    {
        if (position_ < text_.size()) {
            character_ = DecodeAt(text_, position_);
            class_ = ClassOf(character_.codePoint);
        }
    }

    void Advance()
    {
        position_ += character_.length;
        LookUp();
    }

    std::u16string_view text_;
    std::size_t position_;
    bool atEnd_;
    Decoded character_ {};
    CharClass class_ {};
};

// The unit that holds the character before `end`, up to `end`, read in
// place as Units reads them.
void ReadUnitBefore(std::u16string_view text, std::size_t end, Unit &unit)
{
    Decoded first = DecodeBefore(text, end);
    std::size_t start = end - first.length;
    CharClass firstClass = ClassOf(first.codePoint);
    const WordBreak last = firstClass.wordBreak;
    while (IsIn(firstClass.wordBreak, kAttached) && !BeginsStretch(text, start)) {
        const Decoded before = DecodeBefore(text, start);
        const CharClass beforeClass = ClassOf(before.codePoint);
        if (IsIn(beforeClass.wordBreak, kLineBreaks))
            break;
        first = before;
        firstClass = beforeClass;
        start -= before.length;
    }
    unit = {start, end, first.codePoint, firstClass, last};
}

/*
 * Where the run of `last` (Kind) ends, going forward from it: past the units
 * of its kind, and for letters and digits a unit that joins two of them
 * (JoinsAround). Going over a run looks at each character's class and
 * nothing more.
 */
std::size_t EndOfRun(std::u16string_view text, const Unit &last)
{
    const Kind kind = KindOf(last.charClass);
    WordBreak lastWordBreak = last.charClass.wordBreak;
    std::size_t end = last.end;
    while (!EndsStretch(text, end)) {
        const Decoded character = DecodeAt(text, end);
        const CharClass charClass = ClassOf(character.codePoint);
        if (IsIn(charClass.wordBreak, kAttached)) {
            end += character.length;
            continue;
        }
        if (KindOf(charClass) == kind) {
            lastWordBreak = charClass.wordBreak;
            end += character.length;
            continue;
        }
        if (kind != Kind::LettersAndDigits)
            break;
        std::size_t next = end + character.length;
        while (next < text.size() && IsIn(ClassOf(DecodeAt(text, next).codePoint).wordBreak, kAttached))
            next += DecodeAt(text, next).length;
        if (next == text.size())
            break;
        const Decoded nextCharacter = DecodeAt(text, next);
        const WordBreak nextWordBreak = ClassOf(nextCharacter.codePoint).wordBreak;
        if (!JoinsAround(lastWordBreak, charClass.wordBreak, character.codePoint, nextWordBreak))
            break;
        lastWordBreak = nextWordBreak;
        end = next + nextCharacter.length;
    }
    return end;
}

// The first character of a unit, which tells its class.
struct Base {
    std::size_t start;
    char32_t codePoint;
    CharClass charClass;
};

// The first character of the unit that ends at `end`, behind the characters
// attached to it; none where these are a unit of their own, after a line
// break or where the stretch begins.
inline std::optional<Base> BaseBefore(std::u16string_view text, std::size_t end)
{
    Decoded character = DecodeBefore(text, end);
    std::size_t start = end - character.length;
    CharClass charClass = ClassOf(character.codePoint);
    while (IsIn(charClass.wordBreak, kAttached)) {
        if (BeginsStretch(text, start))
            return std::nullopt;
        character = DecodeBefore(text, start);
        charClass = ClassOf(character.codePoint);
        if (IsIn(charClass.wordBreak, kLineBreaks))
            return std::nullopt;
        start -= character.length;
    }
    return Base {start, character.codePoint, charClass};
}

// Where the run of `first` (Kind) begins, going back from it as EndOfRun
// goes forward. `farAfter` becomes the Word_Break value of the unit after
// that start.
std::size_t StartOfRun(std::u16string_view text, const Unit &first, WordBreak &farAfter)
{
    const Kind kind = KindOf(first.charClass);
    WordBreak firstWordBreak = first.charClass.wordBreak;
    std::size_t start = first.start;
    while (!BeginsStretch(text, start)) {
        const std::optional<Base> before = BaseBefore(text, start);
        if (!before)
            break;
        if (KindOf(before->charClass) == kind) {
            farAfter = firstWordBreak;
            firstWordBreak = before->charClass.wordBreak;
            start = before->start;
            continue;
        }
        if (kind != Kind::LettersAndDigits || BeginsStretch(text, before->start))
            break;
        const std::optional<Base> farBefore = BaseBefore(text, before->start);
        if (!farBefore
            || !JoinsAround(
                farBefore->charClass.wordBreak, before->charClass.wordBreak, before->codePoint, firstWordBreak))
            break;
        farAfter = before->charClass.wordBreak;
        firstWordBreak = farBefore->charClass.wordBreak;
        start = farBefore->start;
    }
    return start;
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
        return {first.charClass.wordBreak == RegionalIndicator, first.charClass.run == Run::Punctuation};
    }

    Context Then(const Unit &before, const Unit &after, bool joined) const
    {
        return {after.charClass.wordBreak == RegionalIndicator
                && !(before.charClass.wordBreak == RegionalIndicator && oddRegionalIndicators),
            after.charClass.run == Run::Punctuation && (!joined || onlyPunctuation)};
    }
};

/*
 * Whether the segment goes on from `before` into `after`, the units on the
 * two sides of the place in question. `farBefore` and `farAfter` are the
 * Word_Break values of the units beyond them, Other at a stretch's edge.
 *
 * UAX #29's rules with their numbers, and the program's own (words.h). Only
 * the rules of line breaks break; every other one joins, so that their order
 * does not matter beyond that, and the tests that decide the most places
 * come first.
 */
inline bool Joined(WordBreak farBefore, const Unit &before, const Unit &after, WordBreak farAfter, Context context)
{
    const WordBreak wordBreakBefore = before.charClass.wordBreak;
    const WordBreak wordBreakAfter = after.charClass.wordBreak;
    if (IsIn(wordBreakBefore, kLineBreaks) || IsIn(wordBreakAfter, kLineBreaks)) // WB3, WB3a, WB3b
        return wordBreakBefore == CR && wordBreakAfter == LF;
    // WB4 is in the units.
    if (IsIn(wordBreakAfter, kJoiningPairs[static_cast<std::size_t>(wordBreakBefore)])) // WB5, WB8-10, WB13-13b
        return true;
    const Run run = before.charClass.run;
    if (run != Run::None && run == after.charClass.run
        && (run != Run::Punctuation || context.onlyPunctuation)) // Punctuation runs, scripts written without spaces
        return true;
    if (JoinsAround(farBefore, wordBreakBefore, before.codePoint, wordBreakAfter)
        || JoinsAround(wordBreakBefore, wordBreakAfter, after.codePoint, farAfter))
        return true; // WB6, WB7, WB11, WB12, and hyphens and slashes
    if (before.last == ZWJ && after.charClass.extendedPictographic) // WB3c
        return true;
    if (before.last == WSegSpace && wordBreakAfter == WSegSpace) // WB3d
        return true;
    if (wordBreakBefore == HebrewLetter && wordBreakAfter == SingleQuote) // WB7a
        return true;
    if (wordBreakBefore == HebrewLetter && wordBreakAfter == DoubleQuote && farAfter == HebrewLetter) // WB7b
        return true;
    if (farBefore == HebrewLetter && wordBreakBefore == DoubleQuote && wordBreakAfter == HebrewLetter) // WB7c
        return true;
    if (wordBreakBefore == RegionalIndicator && wordBreakAfter == RegionalIndicator
        && context.oddRegionalIndicators) // WB15, WB16
        return true;
    return wordBreakBefore == Numeric && after.codePoint == U'%'; // Percent, else WB999
}

bool IsWord(const Unit &unit)
{
    return IsIn(unit.charClass.wordBreak, kWords) || unit.charClass.run == Run::Ideographs
        || unit.charClass.run == Run::SouthEastAsian;
}

struct Segment {
    Span span;
    // Whether it holds a letter, digit, ideograph, kana or "_" (WordBeside).
    bool isWord;
};

// The segment that holds `index`, found going on from the unit `first` with
// what the rules need to know of the text before it: the Word_Break value of
// the unit before it, the context, and the segment up to it.
Segment SegmentFrom(std::u16string_view text, const Unit &first, WordBreak farBefore, Context context, Segment segment,
    std::size_t index)
{
    Units units(text, first.end);
    std::array<Unit, 2> read {first};
    Unit *before = &read[0];
    Unit *after = &read[1];
    while (!units.AtEnd()) {
        const Kind kind = KindOf(before->charClass);
        if (kind != Kind::None && (kind != Kind::Punctuation || context.onlyPunctuation)) {
            // A run's units join, and change nothing of the context; on from
            // its last unit and the one before it, which is of the run.
            if (const std::size_t end = EndOfRun(text, *before); end > before->end) {
                units = Units(text, end);
                ReadUnitBefore(text, end, *before);
                farBefore = BaseBefore(text, before->start)->charClass.wordBreak;
                segment.isWord = segment.isWord || IsWord(*before);
            }
            if (units.AtEnd())
                break;
        }
        units.Next(*after);
        const bool joined = Joined(farBefore, *before, *after, units.NextWordBreak(), context);
        if (!joined) {
            if (after->start > index)
                break;
            segment = {{after->start, 0}, false};
        }
        segment.isWord = segment.isWord || IsWord(*after);
        context = context.Then(*before, *after, joined);
        farBefore = before->charClass.wordBreak;
        std::swap(before, after);
    }
    segment.span.end = before->end;
    return segment;
}

// What a place between two units is, as far as going back from the click
// can tell.
enum class Place { Break, Joined, Unknown };

/*
 * The place between `before` and `after` while going back from the click,
 * without the text before `farBefore`: what it would tell is whether
 * `before` ends an odd run of regional indicators, and whether its segment
 * holds nothing but punctuation. Either is known where `farBefore` is of
 * another kind or missing. Otherwise the place is a break only if it is one
 * either way, and joined only if it is joined either way.
 */
Place PlaceBetween(const Unit *farBefore, const Unit &before, const Unit &after, WordBreak farAfter)
{
    const WordBreak wordBreakBeyond = farBefore ? farBefore->charClass.wordBreak : Other;
    std::optional<bool> oddRegionalIndicators;
    if (wordBreakBeyond != RegionalIndicator)
        oddRegionalIndicators = before.charClass.wordBreak == RegionalIndicator;
    std::optional<bool> onlyPunctuation;
    if (before.charClass.run != Run::Punctuation) {
        onlyPunctuation = false;
    } else if (!farBefore) {
        onlyPunctuation = true;
    } else if (farBefore->charClass.run != Run::Punctuation) {
        // Whether `farBefore` took `before` into its segment ("50%", a
        // Hebrew letter's "'", an emoji joined to a letter): the rules that
        // could would ask for no more than these units.
        onlyPunctuation = !Joined(Other, *farBefore, before, after.charClass.wordBreak, Context {false, false});
    }
    if (!Joined(wordBreakBeyond, before, after, farAfter,
            {oddRegionalIndicators.value_or(true), onlyPunctuation.value_or(true)}))
        return Place::Break;
    if ((oddRegionalIndicators && onlyPunctuation)
        || Joined(wordBreakBeyond, before, after, farAfter,
            {oddRegionalIndicators.value_or(false), onlyPunctuation.value_or(false)}))
        return Place::Joined;
    return Place::Unknown;
}

/*
 * Going back from the click to where a segment begins for certain: `after`
 * is the unit reached, `before` and `farBefore` are the two before it (null
 * where the stretch begins), `farAfter` is the Word_Break value of the unit
 * after it. While every place passed is joined for certain, what the
 * segment holds from `after` to the click is known.
 */
class GoingBack {
public:
    GoingBack(std::u16string_view text, std::size_t index)
        : text_(text)
    {
        // The clicked unit, from its first character, found going back over
        // those attached to it.
        ReadUnitBefore(text, index + DecodeAt(text, index).length, *after_);
        Units units(text, after_->start);
        units.Next(*after_);
        farAfter_ = units.NextWordBreak();
        ReadBefore(&read_[1], &read_[2]);
        clicked_ = *after_;
        beforeClicked_ = before_ ? before_->charClass.wordBreak : Other;
        context_ = {false, clicked_.charClass.run == Run::Punctuation};
        isWord_ = IsWord(clicked_);
    }

    // Goes back over the place before `after` where it is not a break for
    // certain, and over the run before it (Kind). Whether it did.
    bool Back()
    {
        if (!before_)
            return false;
        if (before_->charClass.wordBreak == RegionalIndicator && after_->charClass.wordBreak == RegionalIndicator)
            return BackOverPairOfRegionalIndicators();
        const Place place = PlaceBetween(farBefore_, *before_, *after_, farAfter_);
        if (place == Place::Break)
            return false;
        Pass(place, *before_);
        farAfter_ = after_->charClass.wordBreak;
        Unit *const free = after_;
        after_ = before_;
        before_ = farBefore_;
        if (before_ && GoesOnBack(*after_, *before_) && BackOverRun()) {
            // The run went on back, so there is a unit before it.
            ReadBefore(before_, free);
        } else if (before_ && !BeginsStretch(text_, before_->start)) {
            ReadUnitBefore(text_, before_->start, *free);
            farBefore_ = free;
        } else {
            farBefore_ = nullptr;
        }
        return true;
    }

    // The segment that holds the click, found going on from where going
    // back stopped, or from the click where the segment up to it is known.
    Segment Forward(std::size_t index) const
    {
        if (!known_)
            return SegmentFrom(
                text_, *after_, Other, Context::Of(*after_), {{after_->start, 0}, IsWord(*after_)}, index);
        Context context = context_;
        // The clicked unit pairs with a regional indicator before it in its
        // segment, or begins a pair.
        context.oddRegionalIndicators = clicked_.charClass.wordBreak == RegionalIndicator
            && !(after_->start < clicked_.start && beforeClicked_ == RegionalIndicator);
        return SegmentFrom(text_, clicked_, beforeClicked_, context, {{after_->start, 0}, isWord_}, index);
    }

private:
    // Reads the units before `after` into `into` and `intoFar`.
    void ReadBefore(Unit *into, Unit *intoFar)
    {
        before_ = farBefore_ = nullptr;
        if (BeginsStretch(text_, after_->start))
            return;
        ReadUnitBefore(text_, after_->start, *into);
        before_ = into;
        if (BeginsStretch(text_, before_->start))
            return;
        ReadUnitBefore(text_, before_->start, *intoFar);
        farBefore_ = intoFar;
    }

    void Pass(Place place, const Unit &unit)
    {
        known_ = known_ && place == Place::Joined;
        context_.onlyPunctuation = context_.onlyPunctuation && unit.charClass.run == Run::Punctuation;
        isWord_ = isWord_ || IsWord(unit);
    }

    // Whether the run of `unit` (Kind) may go on back into `before`: one of
    // its kind, or one that may join two letters or digits.
    static bool GoesOnBack(const Unit &unit, const Unit &before)
    {
        const Kind kind = KindOf(unit.charClass);
        if (kind == Kind::None)
            return false;
        if (KindOf(before.charClass) == kind)
            return true;
        return kind == Kind::LettersAndDigits
            && (IsIn(before.charClass.wordBreak, kInsideWords | kInsideNumbers) || IsHyphen(before.codePoint)
                || before.codePoint == U'/');
    }

    // Goes back from `after` over its run (StartOfRun); whether it moved.
    // The places of a run are joined for certain, but for punctuation, whose
    // joining depends on what its segment holds before.
    bool BackOverRun()
    {
        const std::size_t start = StartOfRun(text_, *after_, farAfter_);
        if (start == after_->start)
            return false;
        const Kind kind = KindOf(after_->charClass);
        Units(text_, start).Next(*after_);
        Pass(kind == Kind::Punctuation ? Place::Unknown : Place::Joined, *after_);
        return true;
    }

    /*
     * Regional indicators pair from the start of their run (WB15, WB16): going
     * back over all of it counts them, and the unit before `after` either
     * ends a pair, and a segment begins at `after`, or begins the pair of
     * `after`, and a segment begins there.
     */
    bool BackOverPairOfRegionalIndicators()
    {
        std::size_t count = 1;
        Unit unit = *before_;
        while (!BeginsStretch(text_, unit.start)) {
            ReadUnitBefore(text_, unit.start, unit);
            if (unit.charClass.wordBreak != RegionalIndicator)
                break;
            ++count;
        }
        if (count % 2 == 0)
            return false;
        Pass(Place::Joined, *before_);
        after_ = before_;
        before_ = farBefore_ = nullptr;
        return true;
    }

    std::u16string_view text_;
    std::array<Unit, 3> read_ {};
    Unit *after_ = &read_[0];
    Unit *before_ = nullptr;
    Unit *farBefore_ = nullptr;
    WordBreak farAfter_ = Other;
    Unit clicked_ {};
    WordBreak beforeClicked_ = Other;
    bool known_ = true;
    Context context_ {};
    bool isWord_ = false;
};

// The segment that holds the code unit at `index`.
Segment SegmentHolding(std::u16string_view text, std::size_t index)
{
    if (const std::optional<Span> markup = MarkupAround(text, index))
        return {*markup, false};
    if (IsLowSurrogate(text[index]) && index > 0 && IsHighSurrogate(text[index - 1]))
        --index;
    GoingBack going(text, index);
    while (going.Back()) { }
    return going.Forward(index);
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
