#!/usr/bin/env python3
"""Writes char_classes.inc, the table of the classes of characters that the
word rule (words.h) goes by, from the Unicode Character Database's files, as
Debian's unicode-data package installs them:

    markup/char_classes.py /usr/share/unicode > markup/char_classes.inc

A character's class is its Word_Break value (UAX #29), the run it forms with
its own kind where the program's rule joins or cuts otherwise than UAX #29,
and whether a sign, point or dash behind it starts a token.

The Word_Break values are Unicode's with three changes of the rule's:

- The colons ":" U+FE13 U+FE55 U+FF1A are Other, not MidLetter, as in
  CLDR's and ICU's root rules: "Dmg:int" is three segments.
- The narrow no-break space U+202F is MidNumLet, not ExtendNumLet: it joins
  two letters or two digits ("1 000"), but a number never ends or begins in
  it.
- Kanji (the run below) are Other, as ideographs are: the iteration marks
  U+3005 U+303B U+16FE3 are ALetter in Unicode, and would join a letter or
  digit next to them ("時々10%" would be one segment).

The runs:

- Punctuation: punctuation (P*) but for connectors such as "_" (Pc), and
  symbols (S*), of the Word_Break values Other, MidLetter, MidNum,
  MidNumLet, Single_Quote and Double_Quote (so not the regional
  indicators, nor symbols that UAX #29 takes for letters), and not emoji.
- Kanji: ideographs, written without spaces: the characters with the
  Ideographic property and the letters (L*, Nl) of the script Han, such as
  the iteration mark U+3005.
- Hiragana, Katakana: the letters of those scripts, and the characters
  whose Word_Break value is Katakana (Katakana; the prolonged sound mark and
  its like, which belong to no script, are ProlongedSound).
- ProlongedSound: the characters of no script (Common) whose Word_Break
  value is Katakana: the prolonged sound mark U+30FC and its half-width
  form, the kana iteration marks U+3031..U+3035, the sound marks U+309B
  U+309C and the double hyphen U+30A0. They go on the kana before them.
- SouthEastAsian: the letters (L*) of the scripts that Line_Break calls
  SA (Thai, Lao, Khmer, Myanmar and their like), also written without
  spaces.
- Emoji: the Extended_Pictographic characters, each a segment of its own
  (with what joiners tie to it) as in UAX #29 (WB3c).

No run holds a character that attaches to the one before it (Word_Break
Extend, Format, ZWJ), as the Khitan small script's filler U+16FE4, an
ideograph that attaches, would.

A sign, point or dash starts a token behind white space (White_Space, line
breaks among them), an opening bracket (Ps), an opening quotation mark (Pi)
or the quotation mark U+0022; at a stretch's start too, which the rule
knows without the table.

The table has two stages: the block of 128 code points that a code point is
in gives the number of a block of classes, shared by the blocks that have
the same classes; a class is a number into the list of the distinct
classes. Past the last block that the table holds, every code point has the
class of U+10FFFF. Of Unicode 15.0 that makes 38 KB; its 2451 ranges of one
class would take 12.3 KB, but a binary search over them took fifteen times
as long per character as the lookups do.
"""
import re
import sys
from pathlib import Path

# The names of markup::WordBreak's and markup::Run's values (char_classes.h),
# which the table spells out.
WORD_BREAK = ["Other", "CR", "LF", "Newline", "Extend", "ZWJ", "Regional_Indicator", "Format", "Katakana",
              "Hebrew_Letter", "ALetter", "Single_Quote", "Double_Quote", "MidNumLet", "MidLetter", "MidNum",
              "Numeric", "ExtendNumLet", "WSegSpace"]
RUNS = ["None", "Punctuation", "Kanji", "Hiragana", "Katakana", "ProlongedSound", "SouthEastAsian", "Emoji"]
PUNCTUATION_WORD_BREAK = {"Other", "MidLetter", "MidNum", "MidNumLet", "Single_Quote", "Double_Quote"}
# What UAX #29 attaches to the character before it (WB4): part of that
# character's run, never one of its own.
ATTACHED = {"Extend", "Format", "ZWJ"}
# The rule's own Word_Break values, where they are not Unicode's.
COLONS = {0x003A: "Other", 0xFE13: "Other", 0xFE55: "Other", 0xFF1A: "Other"}
NARROW_NO_BREAK_SPACE = {0x202F: "MidNumLet"}
QUOTATION_MARK = 0x0022

BLOCK_SHIFT = 7
CODE_POINTS = 0x110000


def read_property(path, wanted=None):
    """The values of a property file's code points ("0041..005A ; Value"),
    of those with the value `wanted` if given."""
    values = {}
    for line in path.open(encoding="utf-8"):
        fields = [field.strip() for field in line.split("#")[0].split(";")]
        if len(fields) < 2 or (wanted and fields[1] != wanted):
            continue
        first, _, last = fields[0].partition("..")
        for code_point in range(int(first, 16), int(last or first, 16) + 1):
            values[code_point] = fields[1]
    return values


def read_general_categories(path):
    """UnicodeData.txt's general categories; the ranges it gives as a
    "<..., First>" and a "<..., Last>" line filled in."""
    categories = {}
    first = None
    for line in path.open(encoding="utf-8"):
        fields = line.split(";")
        code_point = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            first = code_point
            continue
        for each in range(first if fields[1].endswith(", Last>") else code_point, code_point + 1):
            categories[each] = fields[2]
    return categories


def version_of(path):
    """The version in a file's first line: "# WordBreakProperty-15.0.0.txt"."""
    match = re.match(r"# \S+-(\d+\.\d+\.\d+)\.txt", path.open(encoding="utf-8").readline())
    if not match:
        sys.exit(f"{path}: no version in its first line")
    return match.group(1)


def emoji_version_of(path):
    """emoji-data.txt names no version in its first line, but in its header:
    "Used with Emoji Version 15.0"."""
    match = re.search(r"Used with Emoji Version (\d+\.\d+)", path.read_text(encoding="utf-8"))
    if not match:
        sys.exit(f"{path}: no Emoji version in its header")
    return match.group(1)


def classes(data):
    versioned = [data / "auxiliary/WordBreakProperty.txt", data / "PropList.txt", data / "Scripts.txt",
                 data / "LineBreak.txt"]
    versions = {path.name: version_of(path) for path in versioned}
    version = versions[versioned[0].name]
    emoji_version = emoji_version_of(data / "emoji/emoji-data.txt")
    if set(versions.values()) != {version} or not version.startswith(emoji_version + "."):
        sys.exit(f"The files are of different versions: {versions}, emoji-data.txt {emoji_version}")

    word_break = read_property(data / "auxiliary/WordBreakProperty.txt") | COLONS | NARROW_NO_BREAK_SPACE
    pictographic = read_property(data / "emoji/emoji-data.txt", "Extended_Pictographic")
    ideographic = read_property(data / "PropList.txt", "Ideographic")
    white_space = read_property(data / "PropList.txt", "White_Space")
    scripts = read_property(data / "Scripts.txt")
    line_break = read_property(data / "LineBreak.txt")
    categories = read_general_categories(data / "UnicodeData.txt")

    def run_of(code_point, value, category):
        if value in ATTACHED:
            return "None"
        is_letter = category[0] == "L"
        script = scripts.get(code_point)
        runs = []
        if code_point in pictographic:
            runs.append("Emoji")
        elif ((category[0] == "P" and category != "Pc") or category[0] == "S") and value in PUNCTUATION_WORD_BREAK:
            runs.append("Punctuation")
        if code_point in ideographic or (script == "Han" and (is_letter or category == "Nl")):
            runs.append("Kanji")
        if script == "Hiragana" and is_letter:
            runs.append("Hiragana")
        if value == "Katakana":
            runs.append("ProlongedSound" if script == "Common" else "Katakana")
        elif script == "Katakana" and is_letter:
            runs.append("Katakana")
        if line_break.get(code_point) == "SA" and is_letter:
            runs.append("SouthEastAsian")
        if len(runs) > 1:
            sys.exit(f"U+{code_point:04X} would be in the runs {runs}")
        return runs[0] if runs else "None"

    def class_of(code_point):
        value = word_break.get(code_point, "Other")
        category = categories.get(code_point, "Cn")
        starts_token = code_point in white_space or category in ("Ps", "Pi") or code_point == QUOTATION_MARK
        run = run_of(code_point, value, category)
        if run == "Kanji":
            value = "Other"
        return (WORD_BREAK.index(value), RUNS.index(run), starts_token)

    return version, [class_of(code_point) for code_point in range(CODE_POINTS)]


def two_stages(values):
    """The distinct classes, the blocks' numbers, and the distinct blocks of
    class numbers one after the other, up to the last block that differs
    from U+10FFFF's class."""
    classes = {}
    numbers = [classes.setdefault(value, len(classes)) for value in values]
    if len(classes) > 256:
        sys.exit(f"{len(classes)} distinct classes do not fit the table's bytes")
    size = 1 << BLOCK_SHIFT
    default = numbers[-1]
    last = max(code_point for code_point, number in enumerate(numbers) if number != default)
    block_numbers, blocks = [], {}
    for start in range(0, (last >> BLOCK_SHIFT) + 1 << BLOCK_SHIFT, size):
        block_numbers.append(blocks.setdefault(tuple(numbers[start:start + size]), len(blocks)))
    if len(blocks) > 256:
        sys.exit(f"{len(blocks)} distinct blocks do not fit the table's bytes")
    return list(classes), default, block_numbers, [number for block in blocks for number in block]


def write_array(out, declaration, values, per_line):
    out.write(f"{declaration} = {{\n")
    for start in range(0, len(values), per_line):
        out.write("    " + " ".join(f"{value}," for value in values[start:start + per_line]) + "\n")
    out.write("};\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    version, values = classes(Path(sys.argv[1]))
    distinct, default, block_numbers, blocks = two_stages(values)
    out = sys.stdout
    out.write(f"// Generated by markup/char_classes.py from the Unicode {version} data files; do not edit.\n")
    out.write(f"//     markup/char_classes.py {sys.argv[1]} > markup/char_classes.inc\n")
    out.write(f"// {len(block_numbers)} blocks of {1 << BLOCK_SHIFT} code points, {len(blocks) >> BLOCK_SHIFT} "
              f"distinct blocks of {len(distinct)} distinct classes.\n")
    out.write(f'inline constexpr char kUnicodeVersion[] = "{version}";\n')
    out.write("inline constexpr CharClass kClasses[] = {\n")
    for word_break, run, starts_token in distinct:
        out.write(f"    {{WordBreak::{WORD_BREAK[word_break].replace('_', '')}, Run::{RUNS[run]}, "
                  f"{'true' if starts_token else 'false'}}},\n")
    out.write("};\n")
    out.write(f"inline constexpr unsigned kBlockShift = {BLOCK_SHIFT};\n")
    out.write(f"inline constexpr std::uint8_t kClassBeyondTheBlocks = {default};\n")
    write_array(out, "inline constexpr std::uint8_t kBlockNumbers[]", block_numbers, 20)
    write_array(out, "inline constexpr std::uint8_t kBlocksOfClasses[]", blocks, 20)


if __name__ == "__main__":
    main()
