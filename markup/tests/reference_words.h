#pragma once

#include "markup/char_classes.h"
#include "markup/utf16.h"
#include "markup/words.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace markup::testing {

// A segment as the reference cuts it, and whether it is a word for
// WordBeside: whether it holds a letter, digit, kanji, kana or "_".
struct ReferenceSegment {
    Span span;
    bool isWord;
};

namespace reference {

// A character with those attached to it (WB4).
struct Cluster {
    std::size_t start;
    std::size_t end;
    char32_t first;
    CharClass charClass;
    WordBreak last;
};

using enum WordBreak;

inline bool IsAnyOf(WordBreak value, std::initializer_list<WordBreak> values)
{
    for (const WordBreak each : values) {
        if (value == each)
            return true;
    }
    return false;
}

inline bool IsAnyOf(char32_t codePoint, std::u32string_view codePoints)
{
    return codePoints.find(codePoint) != std::u32string_view::npos;
}

inline bool IsLetter(const Cluster *cluster)
{
    return cluster && IsAnyOf(cluster->charClass.wordBreak, {ALetter, HebrewLetter});
}

inline bool IsDigit(const Cluster *cluster)
{
    return cluster && cluster->charClass.wordBreak == Numeric;
}

inline bool IsKana(const Cluster &cluster)
{
    return cluster.charClass.run == Run::Kanji || cluster.charClass.run == Run::Hiragana
        || cluster.charClass.run == Run::Katakana || cluster.charClass.run == Run::ProlongedSound;
}

// The clusters of a stretch, [start, end) of the text.
inline std::vector<Cluster> ClustersOf(std::u16string_view text, std::size_t start, std::size_t end)
{
    std::vector<Cluster> clusters;
    for (std::size_t position = start; position < end;) {
        const Decoded character = DecodeAt(text, position);
        const CharClass charClass = ClassOf(character.codePoint);
        const bool attached = IsAnyOf(charClass.wordBreak, {Extend, Format, ZWJ});
        if (attached && !clusters.empty() && !IsAnyOf(clusters.back().charClass.wordBreak, {CR, LF, Newline})) {
            clusters.back().end += character.length;
            clusters.back().last = charClass.wordBreak;
            // A keycap is an emoji, even on punctuation.
            if (character.codePoint == U'\u20E3' && clusters.back().charClass.run == Run::Punctuation)
                clusters.back().charClass.run = Run::None;
        } else {
            clusters.push_back(
                {position, position + character.length, character.codePoint, charClass, charClass.wordBreak});
        }
        position += character.length;
    }
    return clusters;
}

// Whether `mark` is a sign, point or dash that starts a token (behind
// `before`, or at the stretch's start) before what it belongs to.
inline bool Leads(const Cluster *before, const Cluster &mark, const Cluster *after)
{
    const bool startsToken = !before || before->charClass.startsToken;
    if (!startsToken || !after)
        return false;
    if (IsAnyOf(mark.first, U"+-\u2212.") && IsDigit(after))
        return true;
    return mark.first == U'-' && IsLetter(after);
}

// The segments of one stretch, the places between its clusters decided from
// left to right.
inline void CutStretch(
    std::u16string_view text, std::size_t start, std::size_t end, std::vector<ReferenceSegment> &segments)
{
    const std::vector<Cluster> clusters = ClustersOf(text, start, end);
    const auto at = [&](std::size_t i, int offset) -> const Cluster * {
        const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(i) + offset;
        return index >= 0 && index < static_cast<std::ptrdiff_t>(clusters.size())
            ? &clusters[static_cast<std::size_t>(index)]
            : nullptr;
    };
    const auto isPunctuation = [](const Cluster &cluster) { return cluster.charClass.run == Run::Punctuation; };

    // What the segment so far holds: only punctuation; how many regional
    // indicators end it; and the kana that a prolonged sound mark goes on.
    bool onlyPunctuation = false;
    std::size_t regionalIndicators = 0;
    Run kana = Run::None;
    const auto begin = [&](const Cluster &first) {
        segments.push_back({{first.start, first.end}, false});
        onlyPunctuation = isPunctuation(first);
        regionalIndicators = first.charClass.wordBreak == RegionalIndicator ? 1 : 0;
        kana = first.charClass.run == Run::ProlongedSound ? Run::Katakana : first.charClass.run;
    };

    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const Cluster &after = clusters[i];
        if (i == 0) {
            begin(after);
        } else {
            const Cluster *farBefore = at(i, -2);
            const Cluster &before = clusters[i - 1];
            const Cluster *farAfter = at(i, 1);
            const WordBreak b = before.charClass.wordBreak;
            const WordBreak a = after.charClass.wordBreak;
            const auto percentSign
                = [](const Cluster *cluster) { return cluster && IsAnyOf(cluster->first, U"%\uFF05\u066A"); };
            const auto noBreakSpace
                = [](const Cluster *cluster) { return cluster && IsAnyOf(cluster->first, U"\u00A0\u202F"); };
            const auto inside = [&](const Cluster *left, const Cluster &middle, const Cluster *right) {
                const WordBreak m = middle.charClass.wordBreak;
                if (IsLetter(left) && IsLetter(right))
                    return IsAnyOf(m, {MidLetter, MidNumLet, SingleQuote}) || IsAnyOf(middle.first, U"-\u2010\u2011")
                        || (left->charClass.wordBreak == HebrewLetter && m == DoubleQuote
                            && right->charClass.wordBreak == HebrewLetter);
                if (IsDigit(left) && IsDigit(right))
                    return IsAnyOf(m, {MidNum, MidNumLet, SingleQuote}) || IsAnyOf(middle.first, U"-\u2010\u2011/");
                return false;
            };
            const bool lettersOrDigits = IsAnyOf(b, {ALetter, HebrewLetter, Numeric, ExtendNumLet})
                && IsAnyOf(a, {ALetter, HebrewLetter, Numeric, ExtendNumLet});
            const bool katakana = IsAnyOf(b, {Katakana, ExtendNumLet}) && IsAnyOf(a, {Katakana, ExtendNumLet});

            bool joined;
            if (IsAnyOf(b, {CR, LF, Newline}) || IsAnyOf(a, {CR, LF, Newline}))
                joined = b == CR && a == LF; // WB3 to WB3b
            else if (IsKana(before) && IsKana(after)) // Japanese
                joined = after.charClass.run == Run::ProlongedSound || after.charClass.run == kana;
            else if (lettersOrDigits || katakana) // WB5, WB8 to WB10, WB13 to WB13b
                joined = true;
            else if (Leads(&before, after, farAfter)) // signs, points, dashes
                joined = false;
            else if (Leads(farBefore, before, &after))
                joined = true;
            else if (before.last == ZWJ && after.charClass.run == Run::Emoji) // WB3c
                joined = true;
            else if (before.last == WSegSpace && a == WSegSpace) // WB3d
                joined = true;
            else if (before.charClass.run == Run::SouthEastAsian && after.charClass.run == Run::SouthEastAsian)
                joined = true;
            else if (isPunctuation(before) && isPunctuation(after) && onlyPunctuation)
                joined = true;
            else if (inside(farBefore, before, &after) || inside(&before, after, farAfter)) // WB6, WB7, WB11, WB12
                joined = true;
            else if (b == HebrewLetter && a == SingleQuote) // WB7a
                joined = true;
            else if (b == RegionalIndicator && a == RegionalIndicator) // WB15, WB16
                joined = regionalIndicators % 2 == 1;
            else // percent signs, else WB999
                joined = (b == Numeric && percentSign(&after))
                    || (b == Numeric && noBreakSpace(&after) && percentSign(farAfter))
                    || (IsDigit(farBefore) && noBreakSpace(&before) && percentSign(&after));

            if (!joined) {
                begin(after);
            } else {
                segments.back().span.end = after.end;
                onlyPunctuation = onlyPunctuation && isPunctuation(after);
                regionalIndicators = a == RegionalIndicator ? regionalIndicators + 1 : 0;
                if (after.charClass.run != Run::ProlongedSound)
                    kana = after.charClass.run;
                else if (!IsKana(before))
                    kana = Run::Katakana;
            }
        }
        const WordBreak value = after.charClass.wordBreak;
        segments.back().isWord = segments.back().isWord
            || IsAnyOf(value, {ALetter, HebrewLetter, Numeric, Katakana, ExtendNumLet}) || IsKana(after)
            || after.charClass.run == Run::SouthEastAsian;
    }
}

} // namespace reference

/*
 * The word rule (words.h) written as plainly as it reads, with no going back:
 * the text cut into markup and the stretches between, each stretch into
 * clusters (WB4), and every place between two clusters decided from left to
 * right, by the rules in their order and what the segment so far holds.
 * The segments of the whole text, in order.
 */
inline std::vector<ReferenceSegment> ReferenceSegments(std::u16string_view text)
{
    std::vector<ReferenceSegment> segments;
    for (std::size_t position = 0; position < text.size();) {
        if (const std::size_t length = MarkupLengthAt(text, position)) {
            segments.push_back({{position, position + length}, false});
            position += length;
            continue;
        }
        std::size_t end = position + 1;
        while (end < text.size() && MarkupLengthAt(text, end) == 0)
            ++end;
        reference::CutStretch(text, position, end, segments);
        position = end;
    }
    return segments;
}

// WordBeside by the reference's segments, with the segment of each code unit
// in `segmentAt`: inside a segment that segment; between two, the one behind
// the position if it is a word, else the one before it if that is one, else
// the one behind it, else the one before.
inline Span ReferenceWordBeside(
    const std::vector<ReferenceSegment> &segments, const std::vector<std::size_t> &segmentAt, std::size_t position)
{
    const ReferenceSegment *behind = position < segmentAt.size() ? &segments[segmentAt[position]] : nullptr;
    const ReferenceSegment *before = position > 0 ? &segments[segmentAt[position - 1]] : nullptr;
    if (behind && behind == before)
        return behind->span;
    for (const ReferenceSegment *choice :
        {behind && behind->isWord ? behind : nullptr, before && before->isWord ? before : nullptr, behind, before}) {
        if (choice)
            return choice->span;
    }
    return {position, position};
}

/*
 * What is wrong with WordAt and WordBeside in `text` against the reference,
 * at every index and position, or nothing. The word tests and the word
 * fuzz target hold them to it.
 */
inline std::optional<std::string> FaultAgainstTheReference(std::u16string_view text)
{
    const auto describe = [](std::string_view what, std::size_t at, Span span, Span expected) {
        return std::string(what) + " at " + std::to_string(at) + ": [" + std::to_string(span.start) + ", "
            + std::to_string(span.end) + "), the reference [" + std::to_string(expected.start) + ", "
            + std::to_string(expected.end) + ")";
    };
    const std::vector<ReferenceSegment> segments = ReferenceSegments(text);
    std::vector<std::size_t> segmentAt(text.size());
    for (std::size_t number = 0; number < segments.size(); ++number) {
        for (std::size_t index = segments[number].span.start; index < segments[number].span.end; ++index) {
            segmentAt[index] = number;
            if (const Span span = WordAt(text, index); span != segments[number].span)
                return describe("WordAt", index, span, segments[number].span);
        }
    }
    for (std::size_t position = 0; position <= text.size(); ++position) {
        const Span expected = ReferenceWordBeside(segments, segmentAt, position);
        if (const Span span = WordBeside(text, position); span != expected)
            return describe("WordBeside", position, span, expected);
    }
    return std::nullopt;
}

} // namespace markup::testing
