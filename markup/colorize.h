#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

// A colour tag: kTagOpening, the colour code, the coloured text, kTagClosing.
// Its two ends are the opening with the code, and the closing.
inline constexpr std::string_view kTagOpening = "|c";
inline constexpr std::string_view kTagClosing = "|r";

// What a tag with a code of `codeLength` characters adds to the text.
constexpr std::size_t TagLength(std::size_t codeLength)
{
    return kTagOpening.size() + codeLength + kTagClosing.size();
}

// The starts of the occurrences of `selection` in `text`, taken from left to
// right and never overlapping: after one, the search goes on behind it. Line
// breaks and tags already in the text are ordinary characters, and matching
// is exact, with no case or other folding. An empty selection occurs nowhere.
//
// The byte form matches byte for byte, which for UTF-8 is character for
// character: UTF-8 never lets one character's bytes stand inside another's.
// The UTF-16 form matches code unit for code unit, except that an occurrence
// never splits a surrogate pair, so that it too matches whole characters even
// where the selection begins or ends with an unpaired surrogate.
//
// Runs in time linear in the size of the text, whatever the inputs.
std::vector<std::size_t> FindOccurrences(std::string_view text, std::string_view selection);
std::vector<std::size_t> FindOccurrences(std::u16string_view text, std::u16string_view selection);

/*
 * A colour command on one text: where the occurrences of the selection stand
 * in it, how long the selection is, and the code of the tag that each of them
 * gets. It gives the coloured text whole, or as the ends of its tags and
 * where each goes, and where a position in the text lands in the coloured
 * text. It holds no copy of the text.
 */
template <typename Char> class ColorCommand {
public:
    using View = std::basic_string_view<Char>;
    using String = std::basic_string<Char>;

    // A tag end: the opening of a tag with its code, or its closing; and
    // its place in the coloured text. The text lives in the command.
    struct TagEnd {
        std::size_t position;
        View text;
    };

    // Colours every occurrence of `selection` in `text` (FindOccurrences).
    // `code` goes into the tags as it is, whatever its length or content.
    ColorCommand(View text, View selection, View code);
    // Colours the `selectionLength` characters at each of `starts`, which
    // are in order and do not overlap.
    ColorCommand(std::vector<std::size_t> starts, std::size_t selectionLength, View code);

    // Whether the command finds nothing to colour, and so changes nothing.
    bool empty() const { return starts_.empty(); }
    const std::vector<std::size_t> &starts() const { return starts_; }
    // How many characters the command adds to the text.
    std::size_t growth() const;

    // The coloured text of `text`, the text the command was made for.
    String Apply(View text) const;
    // The text the command was made for, from the coloured text that Apply
    // made of it.
    String Revert(View colored) const;
    // The same two in place, without taking memory: `buffer` holds the text
    // at its start with room for growth() characters behind it, and ends up
    // holding the coloured text; or it holds the coloured text, and ends up
    // holding the text at its start. Every character moves once.
    void ColorInPlace(std::span<Char> buffer) const;
    void UncolorInPlace(std::span<Char> buffer) const;

    // The ends of the tags in the order of the text, two per occurrence.
    // Inserted into the text in this order, each at its position, they make
    // the coloured text; taken out of the coloured text in the opposite
    // order, they leave the text as it was.
    std::size_t tagEndCount() const { return 2 * starts_.size(); }
    TagEnd tagEnd(std::size_t index) const;

    // Where `position` in the text lands in the coloured text. A position on
    // the edge of an occurrence stays outside its tag and one inside it
    // stays inside: a caret behind a word stays behind its closing, and a
    // marking of the whole word grows to cover the whole tag.
    std::size_t ColoredPosition(std::size_t position) const;

private:
    std::size_t tagLength() const { return opening_.size() + closing_.size(); }

    std::vector<std::size_t> starts_;
    std::size_t selectionLength_;
    String opening_;
    String closing_;
};

extern template class ColorCommand<char>;
extern template class ColorCommand<char16_t>;

// The text with every occurrence of `selection` (as FindOccurrences finds
// them) wrapped in a colour tag with `code`: ColorCommand applied to the text.
std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code);
std::u16string ColorizeText(std::u16string_view text, std::u16string_view selection, std::u16string_view code);

} // namespace markup
