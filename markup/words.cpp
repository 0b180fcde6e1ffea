#include "markup/words.h"

#include "markup/char_classes.h"
#include "markup/utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

/*
 * The places that encode the word rule (words.h); a change of the rule finds
 * here each one that it may touch:
 *
 * - char_classes.py, and so the table char_classes.inc: the characters'
 *   classes, the Word_Break values with the rule's changes (the colons, the
 *   narrow no-break space, the kanji), the runs, and what starts a token.
 * - MarkupLengthAt, MarkupAround, BeginsStretch, EndsStretch: the markup and
 *   the stretches between it; ReadClusterAt, ReadClusterBefore: what is
 *   attached to a character (WB4).
 * - Joined: every place of a segment, the rules in their order, with what
 *   it asks (JoinsAsPair and kJoiningPairs, JoinsAround, IsHyphen,
 *   IsLeadingMark and LeadsInto, IsPercentSign, IsNoBreakSpace, IsKana), and
 *   the State that it carries from place to place (State::Of, State::Then).
 * - SurelyBreaks, SurelyJoins: what going back from the click can tell of a
 *   place without the text before it; RegionalIndicatorsBefore: the pairs of
 *   flags (WB15, WB16); BackToASureBreak: the state at the click that going
 *   back knows.
 * - KindOf, IsOf, KanaOf, GoesOn, MayLead, EndOfRun, StartOfRun,
 *   StartOfProlongedSoundMarks, StartOfProlongedSoundClusters,
 *   KanaOfProlongedSoundMarks, and the kind that BackToASureBreak and
 *   SegmentFrom give a cluster: the runs that are gone over without asking
 *   Joined, which must join exactly where Joined would.
 * - IsWord: what WordBeside takes for a word.
 * - words.h, README.md, ui/win32/README.txt.in and data/glintmark.1: the
 *   rule in words, for callers and users.
 * - tests/reference_words.h: the plain forward reference of the rule, and
 *   tests/words_test.cpp's TailoringAt, which tells each tailoring's places
 *   in Unicode's test file from Unicode's data files.
 */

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
// stretch. Markup is ASCII, so no surrogate pair or cluster straddles its
// edge. Most places have no "|" where markup would begin, nor the letter of
// markup behind it, which is told without a call.
inline bool MayBeMarkup(std::u16string_view text, std::size_t bar)
{
    if (text[bar] != u'|' || bar + 1 == text.size())
        return false;
    switch (text[bar + 1]) {
    case u'c':
    case u'C':
    case u'n':
    case u'N':
    case u'r':
    case u'R':
        return true;
    default:
        return false;
    }
}

inline bool BeginsStretch(std::u16string_view text, std::size_t position)
{
    return position == 0
        || (position >= 2 && MayBeMarkup(text, position - 2) && MarkupLengthAt(text, position - 2) == 2)
        || (position >= 10 && MayBeMarkup(text, position - 10) && MarkupLengthAt(text, position - 10) == 10);
}

inline bool EndsStretch(std::u16string_view text, std::size_t position)
{
    return position == text.size() || (MayBeMarkup(text, position) && MarkupLengthAt(text, position) > 0);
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
// What makes a segment a word for WordBeside, with the runs of kanji, kana
// and South-East Asian letters.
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

bool JoinsAsPair(WordBreak before, WordBreak after)
{
    return IsIn(after, kJoiningPairs[static_cast<std::size_t>(before)]);
}

// Kanji, hiragana, katakana and the marks that go on them: Japanese is cut
// where one gives way to another.
bool IsKana(Run run)
{
    return run >= Run::Kanji && run <= Run::ProlongedSound;
}

// A character with the marks, format characters and joiners attached to it
// (WB4), which the rules see as that character: segments begin only where
// clusters do. After a line break or at a stretch's start an attached
// character begins a cluster of its own, with those that follow it. The
// edge of a stretch is an empty cluster, of no class, behind which a token
// starts.
struct Cluster {
    std::size_t start = 0;
    std::size_t end = 0;
    // The first character's.
    char32_t codePoint = 0;
    CharClass charClass {Other, Run::None, true};
    // The last character's, for the rules that look at the characters
    // themselves (WB3c, WB3d).
    WordBreak last = Other;

    bool IsEdge() const { return start == end; }
    WordBreak wordBreak() const { return charClass.wordBreak; }
    Run run() const { return charClass.run; }
};

// A keycap ("#️⃣", "*️⃣") is an emoji, and so no punctuation of a run, as
// it is not in UAX #29.
constexpr char32_t kKeycap = U'\u20E3';

// Puts an attached character of `wordBreak` on `cluster`.
void Attach(Cluster &cluster, char32_t codePoint, WordBreak wordBreak)
{
    cluster.last = wordBreak;
    if (codePoint == kKeycap && cluster.charClass.run == Run::Punctuation)
        cluster.charClass.run = Run::None;
}

// The cluster that begins at `start`, inside a stretch.
void ReadClusterAt(std::u16string_view text, std::size_t start, Cluster &cluster)
{
    const Decoded first = DecodeAt(text, start);
    cluster.start = start;
    cluster.codePoint = first.codePoint;
    cluster.charClass = ClassOf(first.codePoint);
    cluster.last = cluster.charClass.wordBreak;
    std::size_t end = start + first.length;
    // Markup begins with "|", which attaches to nothing.
    if (!IsIn(cluster.last, kLineBreaks)) {
        while (end < text.size()) {
            const Decoded next = DecodeAt(text, end);
            const WordBreak wordBreak = ClassOf(next.codePoint).wordBreak;
            if (!IsIn(wordBreak, kAttached))
                break;
            Attach(cluster, next.codePoint, wordBreak);
            end += next.length;
        }
    }
    cluster.end = end;
}

// The cluster that ends at `end`, inside a stretch.
void ReadClusterBefore(std::u16string_view text, std::size_t end, Cluster &cluster)
{
    Decoded first = DecodeBefore(text, end);
    std::size_t start = end - first.length;
    CharClass firstClass = ClassOf(first.codePoint);
    const WordBreak last = firstClass.wordBreak;
    bool keycap = false;
    while (IsIn(firstClass.wordBreak, kAttached) && !BeginsStretch(text, start)) {
        keycap = keycap || first.codePoint == kKeycap;
        const Decoded before = DecodeBefore(text, start);
        const CharClass beforeClass = ClassOf(before.codePoint);
        if (IsIn(beforeClass.wordBreak, kLineBreaks))
            break;
        first = before;
        firstClass = beforeClass;
        start -= before.length;
    }
    cluster = {start, end, first.codePoint, firstClass, last};
    if (keycap)
        Attach(cluster, kKeycap, last);
}

bool IsHyphen(char32_t codePoint)
{
    return codePoint == U'-' || codePoint == U'\u2010' || codePoint == U'\u2011';
}

bool IsPercentSign(char32_t codePoint)
{
    return codePoint == U'%' || codePoint == U'\uFF05' || codePoint == U'\u066A';
}

bool IsNoBreakSpace(char32_t codePoint)
{
    return codePoint == U'\u00A0' || codePoint == U'\u202F';
}

// Whether `middle` joins what is before and after it, of `before` and
// `after`, into one word or number, whatever is around them: "couldn't",
// "Tsufuru-jin", "2.5", "50/75/100" (WB6, WB7, WB7b, WB7c, WB11, WB12, and
// hyphens and slashes).
bool JoinsAround(WordBreak before, const Cluster &middle, WordBreak after)
{
    if (IsIn(before, kLetters) && IsIn(after, kLetters))
        return IsIn(middle.wordBreak(), kInsideWords) || IsHyphen(middle.codePoint)
            || (before == HebrewLetter && middle.wordBreak() == DoubleQuote && after == HebrewLetter);
    if (before == Numeric && after == Numeric)
        return IsIn(middle.wordBreak(), kInsideNumbers) || IsHyphen(middle.codePoint) || middle.codePoint == U'/';
    return false;
}

// Whether `mark`, where it begins a token, belongs to what follows it, a
// character of `after`: a sign before a number ("+15", "-20%"), a point before digits
// (".5") or a dash before letters ("-afk").
bool LeadsInto(char32_t mark, WordBreak after)
{
    switch (mark) {
    case U'+':
    case U'\u2212':
    case U'.':
        return after == Numeric;
    case U'-':
        return after == Numeric || IsIn(after, kLetters);
    default:
        return false;
    }
}

// Whether `mark` begins a token behind `before` (or a stretch's edge) and
// belongs to what follows it.
bool IsLeadingMark(const Cluster &before, const Cluster &mark, const Cluster &after)
{
    return before.charClass.startsToken && LeadsInto(mark.codePoint, after.wordBreak());
}

// What the rules need to know of a segment beyond the clusters next to a
// place. Where a segment begins, its first cluster alone tells it.
struct State {
    // Whether the segment so far holds nothing but punctuation: punctuation
    // that a word or number took does not begin a run.
    bool onlyPunctuation;
    // Whether its last cluster ends a run of an odd number of regional
    // indicators, so that the next one pairs with it (WB15, WB16).
    bool oddRegionalIndicators;
    // The run of kanji, hiragana or katakana that its last cluster is in,
    // which a prolonged sound mark goes on.
    Run kana;

    static State Of(const Cluster &first)
    {
        return {first.run() == Run::Punctuation, first.wordBreak() == RegionalIndicator,
            first.run() == Run::ProlongedSound ? Run::Katakana : first.run()};
    }

    State Then(const Cluster &before, const Cluster &after, bool joined) const
    {
        return {after.run() == Run::Punctuation && (!joined || onlyPunctuation),
            after.wordBreak() == RegionalIndicator
                && !(before.wordBreak() == RegionalIndicator && oddRegionalIndicators),
            after.run() != Run::ProlongedSound   ? after.run()
                : joined && IsKana(before.run()) ? kana
                                                 : Run::Katakana};
    }
};

/*
 * Whether the segment goes on from `before` into `after`, the clusters on
 * the two sides of the place in question; `farBefore` and `farAfter` are
 * the clusters beyond them, the edge at a stretch's edge.
 *
 * UAX #29's rules with their numbers, and the program's own (words.h), in
 * the order in which they take precedence where two would decide a place.
 */
bool Joined(const Cluster &farBefore, const Cluster &before, const Cluster &after, const Cluster &farAfter, State state)
{
    const WordBreak wordBreakBefore = before.wordBreak();
    const WordBreak wordBreakAfter = after.wordBreak();
    if (IsIn(wordBreakBefore, kLineBreaks) || IsIn(wordBreakAfter, kLineBreaks)) // WB3, WB3a, WB3b
        return wordBreakBefore == CR && wordBreakAfter == LF;
    // WB4 is in the clusters.
    if (IsKana(before.run()) && IsKana(after.run())) // Japanese
        return after.run() == Run::ProlongedSound || after.run() == state.kana;
    if (JoinsAsPair(wordBreakBefore, wordBreakAfter)) // WB5, WB8-10, WB13-13b
        return true;
    if (IsLeadingMark(before, after, farAfter)) // Signs, points and dashes
        return false;
    if (IsLeadingMark(farBefore, before, after))
        return true;
    if (before.last == ZWJ && after.run() == Run::Emoji) // WB3c
        return true;
    if (before.last == WSegSpace && wordBreakAfter == WSegSpace) // WB3d
        return true;
    const Run run = before.run();
    if (run == after.run() && (run == Run::SouthEastAsian || (run == Run::Punctuation && state.onlyPunctuation)))
        return true; // Scripts written without spaces, punctuation runs
    if (JoinsAround(farBefore.wordBreak(), before, wordBreakAfter)
        || JoinsAround(wordBreakBefore, after, farAfter.wordBreak()))
        return true; // WB6, WB7, WB7b, WB7c, WB11, WB12, and hyphens and slashes
    if (wordBreakBefore == HebrewLetter && wordBreakAfter == SingleQuote) // WB7a
        return true;
    if (wordBreakBefore == RegionalIndicator && wordBreakAfter == RegionalIndicator
        && state.oddRegionalIndicators) // WB15, WB16
        return true;
    if (wordBreakBefore == Numeric) // Percent
        return IsPercentSign(after.codePoint) || (IsNoBreakSpace(after.codePoint) && IsPercentSign(farAfter.codePoint));
    return farBefore.wordBreak() == Numeric && IsNoBreakSpace(before.codePoint)
        && IsPercentSign(after.codePoint); // Percent, else WB999
}

// Where the prolonged sound marks before `end` begin, those with nothing
// attached, going back from it.
std::size_t StartOfProlongedSoundMarks(std::u16string_view text, std::size_t end)
{
    while (!BeginsStretch(text, end)) {
        const Decoded character = DecodeBefore(text, end);
        if (ClassOf(character.codePoint).run != Run::ProlongedSound)
            break;
        end -= character.length;
    }
    return end;
}

// Where the clusters of prolonged sound marks before `end` begin, those with
// characters attached too, going back from it.
std::size_t StartOfProlongedSoundClusters(std::u16string_view text, std::size_t end)
{
    Cluster before;
    for (;;) {
        end = StartOfProlongedSoundMarks(text, end);
        if (BeginsStretch(text, end))
            return end;
        ReadClusterBefore(text, end, before);
        if (before.run() != Run::ProlongedSound)
            return end;
        end = before.start;
    }
}

// The kana that the prolonged sound marks which end at `end` go on: that of
// the cluster before them, or katakana where it is no kana.
Run KanaOfProlongedSoundMarks(std::u16string_view text, std::size_t end)
{
    const std::size_t start = StartOfProlongedSoundClusters(text, end);
    if (BeginsStretch(text, start))
        return Run::Katakana;
    Cluster before;
    ReadClusterBefore(text, start, before);
    return IsKana(before.run()) ? before.run() : Run::Katakana;
}

/*
 * Whether the place between `before` and `after` is a break whatever the
 * text before `beyond` holds. The state there is taken as it joins the
 * most, but for what these clusters tell of it: whether the segment of
 * `before` holds more than punctuation, where the cluster before it is no
 * punctuation; and which kana a prolonged sound mark goes on, found going
 * back over the marks to the cluster before them.
 */
bool SurelyBreaks(std::u16string_view text, const Cluster &beyond, const Cluster &farBefore, const Cluster &before,
    const Cluster &after, const Cluster &farAfter)
{
    State most {true, true, after.run()};
    if (before.run() == Run::Punctuation && !farBefore.IsEdge() && farBefore.run() != Run::Punctuation) {
        // No rule that asks the state decides between punctuation and what
        // is not.
        most.onlyPunctuation = !Joined(beyond, farBefore, before, after, most);
    }
    if (before.run() != Run::ProlongedSound)
        most.kana = before.run();
    else if (farBefore.run() != Run::ProlongedSound)
        most.kana = IsKana(farBefore.run()) ? farBefore.run() : Run::Katakana;
    else
        most.kana = KanaOfProlongedSoundMarks(text, farBefore.end);
    return !Joined(farBefore, before, after, farAfter, most);
}

/*
 * Runs of clusters that the rules join whatever is around them, and that
 * long texts without a break are mostly made of: letters, digits and "_"
 * and its like, with what joins two letters or digits between
 * (JoinsAround), kanji, hiragana or katakana with the prolonged sound marks
 * that go on them (Japanese), the letters of Thai and its like, blanks
 * (WB3d), and punctuation while its segment holds nothing else
 * (punctuation runs), up to a sign, point or dash that begins a token with
 * what follows it. Going over a run asks Joined nothing.
 */
enum class Kind { None, LettersAndDigits, Kanji, Hiragana, Katakana, SouthEastAsian, Blanks, Punctuation };

// The kinds of the runs of char_classes.h, by their number; Run::None and
// Run::Emoji go by the Word_Break value.
constexpr std::array<Kind, 8> kKindsOfRuns = {Kind::None, Kind::Punctuation, Kind::Kanji, Kind::Hiragana,
    Kind::Katakana, Kind::None, Kind::SouthEastAsian, Kind::None};

Kind KindOf(CharClass charClass)
{
    const Kind kind = kKindsOfRuns[static_cast<std::size_t>(charClass.run)];
    if (kind != Kind::None || charClass.run == Run::ProlongedSound)
        return kind;
    if (IsIn(charClass.wordBreak, kLettersAndDigits | SetOf(ExtendNumLet)))
        return Kind::LettersAndDigits;
    return charClass.wordBreak == WSegSpace ? Kind::Blanks : Kind::None;
}

Kind KindOf(const Cluster &cluster)
{
    return KindOf(cluster.charClass);
}

// Whether the sign, point or dash `mark` belongs to what follows it where it
// begins a token: to the character at `end` or, where characters attach to
// the mark, behind them. A run of punctuation goes on over a mark only where
// it does not.
bool MayLead(std::u16string_view text, char32_t mark, std::size_t end)
{
    while (!EndsStretch(text, end)) {
        const Decoded next = DecodeAt(text, end);
        const WordBreak wordBreak = ClassOf(next.codePoint).wordBreak;
        if (!IsIn(wordBreak, kAttached))
            return LeadsInto(mark, wordBreak);
        end += next.length;
    }
    return false;
}

// The run of the kana of `kind`, which a prolonged sound mark behind it goes
// on; Run::None for the others.
Run KanaOf(Kind kind)
{
    switch (kind) {
    case Kind::Kanji:
        return Run::Kanji;
    case Kind::Hiragana:
        return Run::Hiragana;
    case Kind::Katakana:
        return Run::Katakana;
    default:
        return Run::None;
    }
}

// Whether a character of `charClass` is of the runs of `kind`: "_" and its
// like join katakana as they join letters and digits (WB13a, WB13b).
bool IsOf(Kind kind, CharClass charClass)
{
    return KindOf(charClass) == kind || (kind == Kind::Katakana && charClass.wordBreak == ExtendNumLet);
}

// Whether the rules join a character of `charClass` to the run of `kind`
// whose last character is of `last`, whatever is around them; a prolonged
// sound mark goes on any kana.
bool GoesOn(Kind kind, WordBreak last, CharClass charClass)
{
    if (kind == Kind::Blanks)
        return last == WSegSpace && charClass.wordBreak == WSegSpace;
    return IsOf(kind, charClass) || (charClass.run == Run::ProlongedSound && KanaOf(kind) != Run::None);
}

// Where the run of `last` (of `kind`) ends, going forward from it; a run of
// punctuation ends before a sign, point or dash that begins a token with
// what follows it.
std::size_t EndOfRun(std::u16string_view text, const Cluster &last, Kind kind)
{
    WordBreak lastWordBreak = last.last;
    CharClass base = last.charClass;
    std::size_t baseStart = last.start;
    std::size_t end = last.end;
    while (!EndsStretch(text, end)) {
        const Decoded character = DecodeAt(text, end);
        const CharClass charClass = ClassOf(character.codePoint);
        if (character.codePoint == kKeycap && kind == Kind::Punctuation)
            return baseStart;
        if (IsIn(charClass.wordBreak, kAttached)
            || (GoesOn(kind, lastWordBreak, charClass)
                && !(kind == Kind::Punctuation && base.startsToken
                    && MayLead(text, character.codePoint, end + character.length)))) {
            if (!IsIn(charClass.wordBreak, kAttached)) {
                base = charClass;
                baseStart = end;
            }
            lastWordBreak = charClass.wordBreak;
            end += character.length;
            continue;
        }
        if (kind != Kind::LettersAndDigits)
            break;
        // What may join two letters or digits, and the letter or digit after
        // it (nothing attached to either starts markup).
        const Cluster middle {end, end + character.length, character.codePoint, charClass, charClass.wordBreak};
        std::size_t next = middle.end;
        Decoded after {};
        CharClass afterClass {};
        for (;; next += after.length) {
            if (EndsStretch(text, next))
                return end;
            after = DecodeAt(text, next);
            afterClass = ClassOf(after.codePoint);
            if (!IsIn(afterClass.wordBreak, kAttached))
                break;
        }
        if (KindOf(afterClass) != kind || !JoinsAround(base.wordBreak, middle, afterClass.wordBreak))
            break;
        base = afterClass;
        lastWordBreak = afterClass.wordBreak;
        end = next + after.length;
    }
    return end;
}

// Where the run of `first` (of `kind`) begins, going back from it as
// EndOfRun goes forward; for punctuation, at its second cluster, as what
// stands before the run may have taken the first into its segment
// (SurelyBreaks), and with nothing attached. Prolonged sound marks go on
// the run where a kana of its kind is before them. A sign, point or dash
// that may begin a token with what follows it may break from the run
// before it: from it, the run is not gone back over.
std::size_t StartOfRun(std::u16string_view text, const Cluster &first, Kind kind)
{
    if (kind == Kind::Punctuation && MayLead(text, first.codePoint, first.end))
        return first.start;
    std::size_t start = first.start;
    WordBreak firstWordBreak = first.wordBreak();
    Cluster before;
    Cluster farBefore;
    while (!BeginsStretch(text, start)) {
        const Decoded character = DecodeBefore(text, start);
        const CharClass charClass = ClassOf(character.codePoint);
        // A character of the run with nothing attached, the most common.
        if (!IsIn(charClass.wordBreak, kAttached) && IsOf(kind, charClass)) {
            start -= character.length;
            firstWordBreak = charClass.wordBreak;
            continue;
        }
        if (kind == Kind::Punctuation)
            break;
        // Prolonged sound marks behind a kana of the run go on it.
        if (KanaOf(kind) != Run::None
            && (charClass.run == Run::ProlongedSound || IsIn(charClass.wordBreak, kAttached))) {
            if (const std::size_t marks = StartOfProlongedSoundClusters(text, start); marks < start) {
                if (BeginsStretch(text, marks))
                    break;
                ReadClusterBefore(text, marks, before);
                if (!IsOf(kind, before.charClass))
                    break;
                start = before.start;
                continue;
            }
        }
        // What may join two letters or digits, with nothing attached.
        if (kind == Kind::LettersAndDigits && !BeginsStretch(text, start - character.length)) {
            const Cluster middle {start - character.length, start, character.codePoint, charClass, charClass.wordBreak};
            const Decoded farCharacter = DecodeBefore(text, middle.start);
            const CharClass farClass = ClassOf(farCharacter.codePoint);
            if (KindOf(farClass) == kind && JoinsAround(farClass.wordBreak, middle, firstWordBreak)) {
                start = middle.start - farCharacter.length;
                firstWordBreak = farClass.wordBreak;
                continue;
            }
        }
        // The same with characters attached.
        ReadClusterBefore(text, start, before);
        if (IsOf(kind, before.charClass) && (kind != Kind::Blanks || before.last == WSegSpace)) {
            start = before.start;
            firstWordBreak = before.wordBreak();
            continue;
        }
        if (kind != Kind::LettersAndDigits || BeginsStretch(text, before.start))
            break;
        ReadClusterBefore(text, before.start, farBefore);
        if (KindOf(farBefore) != kind || !JoinsAround(farBefore.wordBreak(), before, firstWordBreak))
            break;
        start = farBefore.start;
        firstWordBreak = farBefore.wordBreak();
    }
    // Punctuation stops one character short of where its run begins.
    if (kind == Kind::Punctuation && start < first.start)
        start += DecodeAt(text, start).length;
    return start;
}

bool IsWord(const Cluster &cluster)
{
    return IsIn(cluster.wordBreak(), kWords) || IsKana(cluster.run()) || cluster.run() == Run::SouthEastAsian;
}

struct Segment {
    Span span;
    // Whether it holds a letter, digit, kanji, kana or "_" (WordBeside).
    bool isWord;
};

// The clusters around a place, in a ring that reading one more cluster moves
// on without copying the others.
class Clusters {
public:
    Cluster &operator[](int offset) { return ring_[static_cast<std::size_t>(base_ + offset) & kMask]; }
    void Shift(int by) { base_ += by; }

private:
    static constexpr std::size_t kMask = 7;
    std::array<Cluster, kMask + 1> ring_ {};
    int base_ = 0;
};

// The number of regional indicators right before `end`, each with what is
// attached to it.
std::size_t RegionalIndicatorsBefore(std::u16string_view text, std::size_t end)
{
    std::size_t count = 0;
    Cluster before;
    while (!BeginsStretch(text, end)) {
        const Decoded character = DecodeBefore(text, end);
        const CharClass charClass = ClassOf(character.codePoint);
        if (charClass.wordBreak == RegionalIndicator) {
            end -= character.length;
        } else if (IsIn(charClass.wordBreak, kAttached)) {
            ReadClusterBefore(text, end, before);
            if (before.wordBreak() != RegionalIndicator)
                break;
            end = before.start;
        } else {
            break;
        }
        ++count;
    }
    return count;
}

// Reads the cluster after `clusters[0]` into `clusters[1]` and the three
// before it into `clusters[-1]` to `clusters[-3]`, the edge where the
// stretch ends or begins.
void ReadAround(std::u16string_view text, Clusters &clusters)
{
    if (EndsStretch(text, clusters[0].end))
        clusters[1] = {};
    else
        ReadClusterAt(text, clusters[0].end, clusters[1]);
    for (int offset = -1; offset >= -3; --offset) {
        if (clusters[offset + 1].IsEdge() || BeginsStretch(text, clusters[offset + 1].start))
            clusters[offset] = {};
        else
            ReadClusterBefore(text, clusters[offset + 1].start, clusters[offset]);
    }
}

// The same around the cluster that begins at `start`.
void ReadAround(std::u16string_view text, std::size_t start, Clusters &clusters)
{
    ReadClusterAt(text, start, clusters[0]);
    ReadAround(text, clusters);
}

// The same around the clicked cluster, that holds the code unit at `index`,
// found going back over the characters attached to it and on over those
// after it.
void ReadAroundTheClick(std::u16string_view text, std::size_t index, Clusters &clusters)
{
    Cluster &clicked = clusters[0];
    ReadClusterBefore(text, index + DecodeAt(text, index).length, clicked);
    if (!IsIn(clicked.wordBreak(), kLineBreaks)) {
        while (clicked.end < text.size()) {
            const Decoded next = DecodeAt(text, clicked.end);
            const WordBreak wordBreak = ClassOf(next.codePoint).wordBreak;
            if (!IsIn(wordBreak, kAttached))
                break;
            Attach(clicked, next.codePoint, wordBreak);
            clicked.end += next.length;
        }
    }
    ReadAround(text, clusters);
}

// Whether the place between `before` and `after` is joined whatever the text
// before `farBefore` holds: the state there taken as it joins the least.
bool SurelyJoins(const Cluster &farBefore, const Cluster &before, const Cluster &after, const Cluster &farAfter)
{
    return Joined(farBefore, before, after, farAfter, {false, false, Run::None});
}

// What going back from the click knows of the segment up to it, where it
// knows all: the state at the clicked cluster, and whether the segment up to
// it holds a word.
struct Known {
    State state;
    bool isWord;
};

/*
 * Going back from the clicked cluster, read around in `clusters`
 * (ReadAroundTheClick), to a place that SurelyBreaks: the segment of the
 * click begins there or after it. Sets `clusters[-1]` to the cluster before
 * that place and `clusters[0]` to the one after it.
 *
 * Where every place passed is joined for certain (the runs of Kind, and
 * places that SurelyJoins), the segment up to the click is known, and so is
 * the state at the clicked cluster: as a run leaves it, with no punctuation
 * in its segment but behind what is none. A clicked punctuation's segment
 * is also known where it holds nothing else: its run, which StartOfRun
 * leaves one cluster short, and that one.
 */
std::optional<Known> BackToASureBreak(std::u16string_view text, Clusters &clusters)
{
    // Punctuation behind what is none, where it joins it; else punctuation
    // of a run.
    const bool behindNoPunctuation
        = clusters[0].run() == Run::Punctuation && !clusters[-1].IsEdge() && clusters[-1].run() != Run::Punctuation;
    const bool inPunctuation = KindOf(clusters[0]) == Kind::Punctuation && !behindNoPunctuation;
    std::optional<Known> known;
    if (inPunctuation)
        known = Known {{true, false, Run::Punctuation}, false};
    else if (behindNoPunctuation)
        known = Known {{false, false, Run::Punctuation}, IsWord(clusters[-1])};
    else if (clusters[0].run() != Run::Punctuation && clusters[0].run() != Run::ProlongedSound
        && clusters[0].wordBreak() != RegionalIndicator)
        known = Known {{false, false, clusters[0].run()}, IsWord(clusters[0])};
    std::size_t punctuationPlaces = 0;
    for (bool first = true; !clusters[-1].IsEdge(); first = false) {
        if (clusters[0].wordBreak() == RegionalIndicator && clusters[-1].wordBreak() == RegionalIndicator) {
            // Regional indicators pair from the start of their run (WB15,
            // WB16): either the clicked one begins a pair or the one before
            // it does, and a segment begins there.
            if (RegionalIndicatorsBefore(text, clusters[0].start) % 2 == 1)
                ReadAround(text, clusters[-1].start, clusters);
            return std::nullopt;
        }
        std::size_t start = clusters[0].start;
        // A "_" behind katakana is gone back over with them.
        const Kind kind = clusters[0].wordBreak() == ExtendNumLet && clusters[-1].wordBreak() == Katakana
            ? Kind::Katakana
            : KindOf(clusters[0]);
        if (clusters[0].run() == Run::ProlongedSound) {
            // Over prolonged sound marks, which join each other, to the kana
            // before them, which they join.
            start = StartOfProlongedSoundClusters(text, clusters[0].end);
        } else if (kind != Kind::None) {
            start = StartOfRun(text, clusters[0], kind);
        }
        if (start < clusters[0].start) {
            if (kind == Kind::Punctuation && !first)
                known.reset();
            ReadAround(text, start, clusters);
            if (known)
                known->isWord = known->isWord || IsWord(clusters[0]);
            continue;
        }
        if (SurelyBreaks(text, clusters[-3], clusters[-2], clusters[-1], clusters[0], clusters[1]))
            return behindNoPunctuation && first ? std::nullopt : known;
        const bool surelyJoins = inPunctuation ? ++punctuationPlaces == 1 && KindOf(clusters[-1]) == Kind::Punctuation
                                               : SurelyJoins(clusters[-2], clusters[-1], clusters[0], clusters[1]);
        if (!surelyJoins)
            known.reset();
        clusters.Shift(-1);
        if (known)
            known->isWord = known->isWord || IsWord(clusters[0]);
        Cluster &beyond = clusters[-3];
        const Cluster &next = clusters[-2];
        if (next.IsEdge() || BeginsStretch(text, next.start))
            beyond = {};
        else
            ReadClusterBefore(text, next.start, beyond);
    }
    return known;
}

// The segment that holds the code unit at `index`, found going on from
// `clusters[0]`, in the state `state`, with the segment up to it.
Segment SegmentFrom(std::u16string_view text, std::size_t index, Clusters &clusters, State state, Segment segment)
{
    while (!clusters[1].IsEdge()) {
        Kind kind = KindOf(clusters[0]);
        if (clusters[0].run() == Run::ProlongedSound && IsKana(state.kana)) {
            // A prolonged sound mark is in the run of the kana it goes on.
            kind = kKindsOfRuns[static_cast<std::size_t>(state.kana)];
        }
        if (kind != Kind::None && (kind != Kind::Punctuation || state.onlyPunctuation)) {
            if (const std::size_t end = EndOfRun(text, clusters[0], kind); end > clusters[0].end) {
                // A run's clusters join, and leave the state as its last.
                ReadClusterBefore(text, end, clusters[0]);
                ReadClusterBefore(text, clusters[0].start, clusters[-1]);
                if (EndsStretch(text, end))
                    clusters[1] = {};
                else
                    ReadClusterAt(text, end, clusters[1]);
                state = {kind == Kind::Punctuation, false, KanaOf(kind)};
                segment.isWord = segment.isWord || IsWord(clusters[0]);
                continue;
            }
        }
        Cluster &farAfter = clusters[2];
        if (EndsStretch(text, clusters[1].end))
            farAfter = {};
        else
            ReadClusterAt(text, clusters[1].end, farAfter);
        const bool joined = Joined(clusters[-1], clusters[0], clusters[1], farAfter, state);
        if (!joined) {
            if (clusters[1].start > index)
                break;
            segment = {{clusters[1].start, 0}, false};
        }
        segment.isWord = segment.isWord || IsWord(clusters[1]);
        state = state.Then(clusters[0], clusters[1], joined);
        clusters.Shift(1);
    }
    segment.span.end = clusters[0].end;
    return segment;
}

// The segment that holds the code unit at `index`.
Segment SegmentHolding(std::u16string_view text, std::size_t index)
{
    if (const std::optional<Span> markup = MarkupAround(text, index))
        return {*markup, false};
    if (IsLowSurrogate(text[index]) && index > 0 && IsHighSurrogate(text[index - 1]))
        --index;
    Clusters clusters;
    ReadAroundTheClick(text, index, clusters);
    const Clusters aroundTheClick = clusters;
    if (const std::optional<Known> known = BackToASureBreak(text, clusters)) {
        // On from the clicked cluster, with what is known of the segment up
        // to it.
        const std::size_t start = clusters[0].start;
        clusters = aroundTheClick;
        return SegmentFrom(text, index, clusters, known->state, {{start, 0}, known->isWord});
    }
    return SegmentFrom(text, index, clusters, State::Of(clusters[0]), {{clusters[0].start, 0}, IsWord(clusters[0])});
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
