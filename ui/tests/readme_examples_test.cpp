#include "markup/color_code.h"
#include "markup/colorize.h"
#include "markup/tests/test_texts.h"
#include "markup/words.h"
#include "ui/form1_layout.h"
#include "ui/german_texts.h"
#include "ui/tests/readme_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

/*
 * The examples of the users' read-mes, against the program: README.md, and
 * the Windows ZIP's read-me in each of its languages. Each read-me has its
 * table of rows, and each row names a snippet of the read-me (readme_text.h)
 * and what the program does with the example that the snippet gives:
 *
 * - words: texts from the snippet with the word that a double click marks
 *   in them between "«" and "»" (markup/tests/test_texts.h), clicked on each
 *   of the word's code units (WordAt);
 * - tags: a text, the colour commands on it (the selection and the caption
 *   of the colour button) and the text that they give (ColorizeText);
 * - names: texts of the program, its captions and messages, that the
 *   snippet names in their order;
 * - codes: a colour and the colour code that it gives (ColorToCode).
 *
 * The texts of a row stand in its snippet, and the snippet in the read-me:
 * a read-me that words an example otherwise, or a program that does
 * otherwise than its read-me says, fails.
 */

namespace {

using markup::Span;
using markup::testing::MarkedText;
using markup::testing::Unmarked;
using readme::Utf8;

struct WordRow {
    std::string_view snippet;
    std::vector<std::u16string_view> words;
};

struct Command {
    std::u16string_view selection;
    std::string_view button;
};

struct TagRow {
    std::string_view snippet;
    std::u16string_view text;
    std::vector<Command> commands;
    std::u16string_view result;
};

struct NamesRow {
    std::string_view snippet;
    std::vector<std::string> names;
};

struct CodeRow {
    std::string_view snippet;
    markup::TColor color;
    std::string_view code;
};

// One read-me, or the part of one in one language: the text from `begins`
// up to `ends` (the end where it is empty).
struct Readme {
    std::string name;
    const char *path;
    std::string_view begins = {};
    std::string_view ends = {};
    std::vector<WordRow> words = {};
    std::vector<TagRow> tags = {};
    std::vector<NamesRow> names = {};
    std::vector<CodeRow> codes = {};
    // Where the read-me says what a colour code is: alpha, red, green and
    // blue, alpha always FF.
    std::string_view argb = {};
    // Whether it lists each preset's caption and code.
    bool listsThePresets = false;
};

void PrintTo(const Readme &readme, std::ostream *out)
{
    *out << readme.name;
}

// The caption of the layout's control with that name.
std::string Caption(std::string_view control)
{
    return std::string(form1::Named(control).caption);
}

// An entry of the Windows box's context menu as it shows it: without the
// "&" of its access key, and without the key behind its tab.
std::string MenuEntry(std::string_view entry)
{
    std::string shown(entry.substr(0, entry.find('\t')));
    std::erase(shown, '&');
    return shown;
}

// The colour buttons' captions, in their order, and "Farbe aus Palette".
std::vector<std::string> ButtonCaptions()
{
    std::vector<std::string> captions;
    for (const markup::Preset &preset : markup::kPresets)
        captions.emplace_back(preset.caption);
    captions.push_back(Caption("Button10"));
    return captions;
}

// What follows the last blank of the window's caption: "b2".
std::string CaptionsLastWord()
{
    return std::string(form1::kCaption.substr(form1::kCaption.rfind(' ') + 1));
}

std::u16string Ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::u16string CodeOfButton(std::string_view caption)
{
    for (const markup::Preset &preset : markup::kPresets) {
        if (preset.caption == caption)
            return Ascii(preset.code);
    }
    ADD_FAILURE() << "no colour button has the caption " << caption;
    return {};
}

constexpr markup::TColor kGreen = 0x0000FF00;

// The examples that the read-mes give alike.
const std::vector<std::u16string_view> kFormula = {u"«lvl»*2+10", u"lvl*«2»+10", u"lvl*2«+»10", u"lvl*2+«10»"};
const std::vector<std::u16string_view> kChatCommands = {u"«-afk»", u"«-co»", u"«-x3»"};
const std::vector<std::u16string_view> kColon = {u"«Dmg»:int", u"Dmg«:»int", u"Dmg:«int»"};
const std::vector<std::u16string_view> kJapanese = {u"«は»魔法ダメージを与える", u"は«魔法»ダメージを与える",
    u"は魔法«ダメージ»を与える", u"は魔法ダメージ«を»与える", u"は魔法ダメージを«与»える", u"は魔法ダメージを与«える»",
    u"«ラーメン»", u"«すごーい»", u"«火焰之王»"};

const std::vector<Readme> &Readmes()
{
    static const std::vector<Readme> readmes {
        {
            .name = "README_md",
            .path = GLINTMARK_README,
            .words
            = {
                {"so `2.5`, `1,000`, `x3.5`, `couldn't`, `Goku's`, `Mage’s` and emoji such as 👨‍👩‍👧 or ❤️ stay whole",
                    {u"«2.5»", u"«1,000»", u"«x3.5»", u"«couldn't»", u"«Goku's»", u"«Mage’s»", u"«👨‍👩‍👧»", u"«❤️»"}},
                {"In `[|cffffcc00History|r]` a double click marks `History`, as it does in `|nSpeed`, in "
                 "`|cffffcc00150%|r` (`150%`) and in a word that you coloured before, so that colouring it again "
                 "nests the tags: `|cFFFF0000|cFF0000FFdamage|r|r`. A double click on the markup itself marks it "
                 "alone, `|cffffcc00`, `|r` or `|n`",
                    {u"[|cffffcc00«History»|r]", u"|n«Speed»", u"|cffffcc00«150%»|r",
                        u"|cFFFF0000|cFF0000FF«damage»|r|r", u"[«|cffffcc00»History|r]", u"[|cffffcc00History«|r»]",
                        u"«|n»Speed"}},
                {"A double click on the digits of `Strength +15`, `-20% movement speed` or `Armor (+10%)` marks "
                 "`+15`, `-20%` and `+10%`",
                    {u"Strength «+15»", u"«-20%» movement speed", u"Armor («+10%»)"}},
                {"In a formula the sign is an operator: `lvl*2+10` marks `lvl`, `2`, `+` and `10` apart.",
                    kFormula},
                {"A number that starts with its point keeps it: `.5` in `bash 10% .5 sec`, `.05%` in `Slow amount: "
                 ".05% per level`.",
                    {u"bash 10% «.5» sec", u"Slow amount: «.05%» per level"}},
                {"A chat command keeps its dash: `-afk`, `-co`, `-x3`.", kChatCommands},
                {"A colon is never part of a word: `Dmg:int` marks `Dmg`, `:` and `int`.",
                    kColon},
                {"A number keeps its percent sign: `50%`, `6.67%`, the full-width `１０％` and the Arabic `١٥٠٪`, and "
                 "also across one no-break space, as French writes it: `50\u00A0%`. A number never ends in an "
                 "invisible space: in `50\u00A0Gold` with a no-break space it is `50` alone.",
                    {u"«50%»", u"«6.67%»", u"«１０％»", u"«١٥٠٪»", u"«50\u00A0%»", u"«50»\u00A0Gold"}},
                {"Hyphens and slashes join numbers (`70-80`, `50/75/100`, `1/5`), and a hyphen joins two words "
                 "(`Tsufuru-jin`), but a slash between words stands apart (`Str/Agi`).",
                    {u"«70-80»", u"«50/75/100»", u"«1/5»", u"«Tsufuru-jin»", u"«Str»/Agi", u"Str«/»Agi",
                        u"Str/«Agi»"}},
                {"A run of punctuation and symbols is marked whole (`!!!`, `<---`), but each emoji is marked alone: "
                 "in `🔥💧` or `❤️❤️` a double click marks one.",
                    {u"«!!!»", u"«<---»", u"«🔥»💧", u"🔥«💧»", u"«❤️»❤️", u"❤️«❤️»"}},
                {"in `は魔法ダメージを与える` a double click marks `は`, `魔法`, `ダメージ`, `を`, `与` or `える`. The "
                 "prolonged sound mark stays with its kana (`ラーメン`, `すごーい`). A run of Chinese ideographs "
                 "(`火焰之王`) is marked whole",
                    kJapanese},
            },
            .tags = {
                {"every occurrence of that word becomes `|cFFFF0000word|r`", u"word", {{u"word", "Rot"}},
                    u"|cFFFF0000word|r"},
                {"where it is spelt with the same upper and lower case: marking `Hello` leaves `hello` as it is",
                    u"hello", {{u"Hello", "Rot"}}, u"hello"},
                {"colouring it again nests the tags: `|cFFFF0000|cFF0000FFdamage|r|r`", u"damage",
                    {{u"damage", "Rot"}, {u"damage", "Blau"}}, u"|cFFFF0000|cFF0000FFdamage|r|r"},
                {"the marking now covers the coloured word with its whole tag (`|cFFFF0000damage|r`)", u"damage",
                    {{u"damage", "Rot"}}, u"|cFFFF0000damage|r"},
                {"Red around `Hello` reads `|cFFFF0000Hello|r`.", u"Hello", {{u"Hello", "Rot"}},
                    u"|cFFFF0000Hello|r"},
                {"in `aaa`, marking `aa` gives `|cFFFF0000aa|ra`.", u"aaa", {{u"aa", "Rot"}}, u"|cFFFF0000aa|ra"},
                {"Colouring the same text again puts the new tag inside the old one: `|cFFFF0000|cFF0000FFword|r|r`.",
                    u"word", {{u"word", "Rot"}, {u"word", "Blau"}}, u"|cFFFF0000|cFF0000FFword|r|r"},
            },
            .names = {
                {"a text box, \"Farbe aus Palette\" and six colour buttons", {Caption("Button10")}},
                {"Type or paste your text into the box under \"Text:\".", {Caption("Label2")}},
                {"Click a colour: \"Rot\", \"Blau\", \"Teal\", \"Lila\", \"Gelb\" or \"Orange\", or \"Farbe aus "
                 "Palette\"",
                    ButtonCaptions()},
                {"Screen readers name the box \"Text:\"", {Caption("Label2")}},
                {"the context menu's entries are \"Rückgängig\" and \"Wiederherstellen\"",
                    {MenuEntry(form1::kMenuUndo), MenuEntry(form1::kMenuRedo)}},
            },
            .argb = "eight hexadecimal digits of colour (alpha, red, green, blue; alpha is always `FF`)",
        },
        {
            .name = "README_txt_German",
            .path = GLINTMARK_WINDOWS_README,
            .begins = "Glintmark für Windows",
            .ends = "Glintmark for Windows",
            .words = {
                {"so dass 2,5 ebenso ganz bleibt wie 2.5, 1.000, Goku's oder ein Emoji wie 👨‍👩‍👧.",
                    {u"«2,5»", u"«2.5»", u"«1.000»", u"«Goku's»", u"«👨‍👩‍👧»"}},
                {"In [|cffffcc00Geschichte|r] markiert ein Doppelklick Geschichte, ebenso in |nTempo und in "
                 "|cffffcc00150%|r die 150%. Ein Doppelklick auf einen Code selbst markiert nur ihn, etwa "
                 "|cffffcc00, |r oder |n",
                    {u"[|cffffcc00«Geschichte»|r]", u"|n«Tempo»", u"|cffffcc00«150%»|r",
                        u"[«|cffffcc00»Geschichte|r]", u"[|cffffcc00Geschichte«|r»]", u"«|n»Tempo"}},
                {"Ein Doppelklick auf die Ziffern von Stärke +15, von -20% Lauftempo oder von Rüstung (+10%) "
                 "markiert +15, -20% und +10%.",
                    {u"Stärke «+15»", u"«-20%» Lauftempo", u"Rüstung («+10%»)"}},
                {"In einer Formel ist das Vorzeichen ein Rechenzeichen: lvl*2+10 ergibt lvl, 2, + und 10 einzeln.",
                    kFormula},
                {"Eine Zahl, die mit ihrem Punkt beginnt, behält ihn: .5 in Betäubt für .5 Sek., .05% in "
                 "Verlangsamung: .05% pro Stufe.",
                    {u"Betäubt für «.5» Sek.", u"Verlangsamung: «.05%» pro Stufe"}},
                {"Ein Chatbefehl behält seinen Bindestrich: -afk, -co, -x3.", kChatCommands},
                {"Ein Doppelpunkt gehört nie zum Wort: Dmg:int ergibt Dmg, : und int.",
                    kColon},
                {"Eine Zahl behält ihr Prozentzeichen: 50%, 6,67%, das breite １０％ und das arabische ١٥٠٪, auch "
                 "über ein geschütztes Leerzeichen hinweg, wie man im Deutschen schreibt: 50\u00A0%. Ein unsichtbares "
                 "Leerzeichen gehört aber nie zum Ende einer Zahl: In 50\u00A0Gold mit geschütztem Leerzeichen ist "
                 "es nur die 50.",
                    {u"«50%»", u"«6,67%»", u"«１０％»", u"«١٥٠٪»", u"«50\u00A0%»", u"«50»\u00A0Gold"}},
                {"Bindestriche und Schrägstriche verbinden Zahlen (70-80, 50/75/100, 1/5), ein Bindestrich auch zwei "
                 "Wörter (Tsufuru-jin), aber ein Schrägstrich zwischen Wörtern steht für sich (Stä/Bew).",
                    {u"«70-80»", u"«50/75/100»", u"«1/5»", u"«Tsufuru-jin»", u"«Stä»/Bew", u"Stä«/»Bew",
                        u"Stä/«Bew»"}},
                {"Satz- und Sonderzeichen hintereinander werden zusammen markiert (!!!, <---), aber jedes Emoji für "
                 "sich: In 🔥💧 markiert ein Doppelklick eines.",
                    {u"«!!!»", u"«<---»", u"«🔥»💧", u"🔥«💧»"}},
                {"In は魔法ダメージを与える markiert ein Doppelklick は, 魔法, ダメージ, を, 与 oder える. Der "
                 "Dehnungsstrich bleibt bei seinem Kana (ラーメン, すごーい). Chinesische Schriftzeichen "
                 "hintereinander (火焰之王) werden zusammen markiert",
                    kJapanese},
            },
            .tags = {
                {"jedes Vorkommen dieses Wortes wird zu |cFFFF0000Wort|r", u"Wort", {{u"Wort", "Rot"}},
                    u"|cFFFF0000Wort|r"},
                {"in genau dieser Groß- und Kleinschreibung bekommt seinen Farbtag: Ist Held markiert, bleibt held "
                 "unverändert.",
                    u"held", {{u"Held", "Rot"}}, u"held"},
                {"Rot um Hallo ergibt |cFFFF0000Hallo|r.", u"Hallo", {{u"Hallo", "Rot"}}, u"|cFFFF0000Hallo|r"},
                {"Ist in aaa nur aa markiert, ergibt das |cFFFF0000aa|ra.", u"aaa", {{u"aa", "Rot"}},
                    u"|cFFFF0000aa|ra"},
                {"Erst Rot, dann Blau um Wort ergibt |cFFFF0000|cFF0000FFWort|r|r.", u"Wort",
                    {{u"Wort", "Rot"}, {u"Wort", "Blau"}}, u"|cFFFF0000|cFF0000FFWort|r|r"},
            },
            .names = {
                {"das „b2“ im Fenstertitel gehört zum Namen, nicht zur Version.", {CaptionsLastWord()}},
                {"Das Fenster heißt „Warcraft III - Glintmark - b2“", {std::string(form1::kCaption)}},
                {"Tippe deinen Text in das Feld unter „Text:“", {Caption("Label2")}},
                {"Klicke auf eine Farbe: „Rot“, „Blau“, „Teal“, „Lila“, „Gelb“ oder „Orange“, oder auf „Farbe aus "
                 "Palette“",
                    ButtonCaptions()},
                {"Kontextmenü des Feldes (Rechtsklick) hat dafür auch „Rückgängig“ und „Wiederherstellen“.",
                    {MenuEntry(form1::kMenuUndo), MenuEntry(form1::kMenuRedo)}},
                {"mit einer Meldung ab, die ihn nennt, etwa: „Für das Färben reicht der Arbeitsspeicher nicht. Der "
                 "Text bleibt, wie er war.“",
                    {std::string(form1::kColorRefused)}},
                {"„Farbe aus Palette“ schreibt FF und die gewählte Farbe", {Caption("Button10")}},
            },
            .codes = {{"„Farbe aus Palette“ schreibt FF und die gewählte Farbe, für reines Grün also FF00FF00.",
                kGreen, "FF00FF00"}},
            .argb = "acht Hexadezimalziffern für die Farbe (Alpha, Rot, Grün, Blau; Alpha ist immer FF)",
            .listsThePresets = true,
        },
        {
            .name = "README_txt_English",
            .path = GLINTMARK_WINDOWS_README,
            .begins = "Glintmark for Windows",
            .words = {
                {"so 2.5, 1,000, x3.5, couldn't, Goku's and emoji such as 👨‍👩‍👧 stay whole.",
                    {u"«2.5»", u"«1,000»", u"«x3.5»", u"«couldn't»", u"«Goku's»", u"«👨‍👩‍👧»"}},
                {"In [|cffffcc00History|r] a double click marks History, as it does in |nSpeed and in "
                 "|cffffcc00150%|r (150%). A double click on the markup itself marks it alone, |cffffcc00, |r or |n",
                    {u"[|cffffcc00«History»|r]", u"|n«Speed»", u"|cffffcc00«150%»|r", u"[«|cffffcc00»History|r]",
                        u"[|cffffcc00History«|r»]", u"«|n»Speed"}},
                {"A double click on the digits of Strength +15, -20% movement speed or Armor (+10%) marks +15, -20% "
                 "and +10%.",
                    {u"Strength «+15»", u"«-20%» movement speed", u"Armor («+10%»)"}},
                {"In a formula the sign is an operator: lvl*2+10 marks lvl, 2, + and 10 apart.",
                    kFormula},
                {"A number that starts with its point keeps it: .5 in bash 10% .5 sec, .05% in Slow amount: .05% per "
                 "level.",
                    {u"bash 10% «.5» sec", u"Slow amount: «.05%» per level"}},
                {"A chat command keeps its dash: -afk, -co, -x3.", kChatCommands},
                {"A colon is never part of a word: Dmg:int marks Dmg, : and int.",
                    kColon},
                {"A number keeps its percent sign: 50%, 6.67%, the full-width １０％ and the Arabic ١٥٠٪, and also "
                 "across one no-break space, as French writes it: 50\u00A0%. A number never ends in an invisible "
                 "space: in 50\u00A0Gold with a no-break space it is 50 alone.",
                    {u"«50%»", u"«6.67%»", u"«１０％»", u"«١٥٠٪»", u"«50\u00A0%»", u"«50»\u00A0Gold"}},
                {"Hyphens and slashes join numbers (70-80, 50/75/100, 1/5), and a hyphen joins two words "
                 "(Tsufuru-jin), but a slash between words stands apart (Str/Agi).",
                    {u"«70-80»", u"«50/75/100»", u"«1/5»", u"«Tsufuru-jin»", u"«Str»/Agi", u"Str«/»Agi",
                        u"Str/«Agi»"}},
                {"A run of punctuation and symbols is marked whole (!!!, <---), but each emoji is marked alone: in "
                 "🔥💧 a double click marks one.",
                    {u"«!!!»", u"«<---»", u"«🔥»💧", u"🔥«💧»"}},
                {"in は魔法ダメージを与える a double click marks は, 魔法, ダメージ, を, 与 or える. The prolonged "
                 "sound mark stays with its kana (ラーメン, すごーい). A run of Chinese ideographs (火焰之王) is "
                 "marked whole",
                    kJapanese},
            },
            .tags = {
                {"every occurrence of that word becomes |cFFFF0000word|r", u"word", {{u"word", "Rot"}},
                    u"|cFFFF0000word|r"},
                {"spelt with the same upper and lower case, gets its colour tag: marking Hello leaves hello as it is.",
                    u"hello", {{u"Hello", "Rot"}}, u"hello"},
                {"Red around Hello reads |cFFFF0000Hello|r.", u"Hello", {{u"Hello", "Rot"}}, u"|cFFFF0000Hello|r"},
                {"in aaa, marking aa gives |cFFFF0000aa|ra.", u"aaa", {{u"aa", "Rot"}}, u"|cFFFF0000aa|ra"},
                {"red and then blue around word give |cFFFF0000|cFF0000FFword|r|r.", u"word",
                    {{u"word", "Rot"}, {u"word", "Blau"}}, u"|cFFFF0000|cFF0000FFword|r|r"},
            },
            .names = {
                {"the \"b2\" in the caption is part of the name, not a version.", {CaptionsLastWord()}},
                {"Its window is called \"Warcraft III - Glintmark - b2\"", {std::string(form1::kCaption)}},
                {"Type or paste your text into the box under \"Text:\".", {Caption("Label2")}},
                {"Click a colour: \"Rot\" (red), \"Blau\" (blue), \"Teal\", \"Lila\" (purple), \"Gelb\" (yellow) or "
                 "\"Orange\", or \"Farbe aus Palette\"",
                    ButtonCaptions()},
                {"has \"Rückgängig\" (undo) and \"Wiederherstellen\" (redo) too.",
                    {MenuEntry(form1::kMenuUndo), MenuEntry(form1::kMenuRedo)}},
                {"is refused with a message that names it, such as \"Für das Färben reicht der Arbeitsspeicher "
                 "nicht. Der Text bleibt, wie er war.\"",
                    {std::string(form1::kColorRefused)}},
                {"\"Farbe aus Palette\" writes FF and the colour you pick", {Caption("Button10")}},
            },
            .codes = {{"\"Farbe aus Palette\" writes FF and the colour you pick: FF00FF00 for pure green.", kGreen,
                "FF00FF00"}},
            .argb = "eight hexadecimal digits of colour (alpha, red, green, blue; alpha is always FF)",
            .listsThePresets = true,
        },
    };
    return readmes;
}

class ReadmeExamples : public ::testing::TestWithParam<Readme> {
protected:
    // The read-me's part, Flowed; empty where it cannot be read.
    static std::string Part(const Readme &readme)
    {
        const std::optional<std::string> text = readme::Read(readme.path);
        if (!text) {
            ADD_FAILURE() << "cannot read " << readme.path;
            return {};
        }
        const std::size_t begin = text->find(readme.begins);
        const std::size_t end = readme.ends.empty() ? text->size() : text->find(readme.ends, begin);
        if (begin == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << readme.path << " has no part from \"" << readme.begins << "\" to \"" << readme.ends
                          << "\"";
            return {};
        }
        return readme::Flowed(std::string_view(*text).substr(begin, end - begin));
    }

    void SetUp() override { part = Part(GetParam()); }

    void ExpectSaid(std::string_view snippet) const
    {
        EXPECT_TRUE(readme::Says(part, snippet)) << "the read-me no longer says: " << snippet;
    }

    static void ExpectIn(std::string_view snippet, std::string_view piece)
    {
        EXPECT_TRUE(readme::Says(readme::Flowed(snippet), piece)) << "\"" << piece << "\" is not in: " << snippet;
    }

    std::string part;
};

TEST_P(ReadmeExamples, DoubleClicksMarkTheirWords)
{
    for (const WordRow &row : GetParam().words) {
        ExpectSaid(row.snippet);
        for (const std::u16string_view word : row.words) {
            const MarkedText marked = Unmarked(word);
            const Span span {marked.start, marked.end};
            ASSERT_LT(span.start, span.end) << Utf8(word);
            ExpectIn(row.snippet, Utf8(marked.text));
            ExpectIn(row.snippet, Utf8(std::u16string_view(marked.text).substr(span.start, span.end - span.start)));
            for (std::size_t index = span.start; index < span.end; ++index) {
                const Span clicked = markup::WordAt(marked.text, index);
                EXPECT_TRUE(clicked == span) << Utf8(word) << ": a double click at " << index << " marks ["
                                             << clicked.start << ", " << clicked.end << ")";
            }
        }
    }
}

TEST_P(ReadmeExamples, TagsAreWhatTheCommandsWrite)
{
    for (const TagRow &row : GetParam().tags) {
        ExpectSaid(row.snippet);
        ExpectIn(row.snippet, Utf8(row.text));
        ExpectIn(row.snippet, Utf8(row.result));
        std::u16string text(row.text);
        for (const Command &command : row.commands) {
            ExpectIn(row.snippet, Utf8(command.selection));
            text = markup::ColorizeText(text, command.selection, CodeOfButton(command.button));
        }
        EXPECT_EQ(Utf8(text), Utf8(row.result)) << row.snippet;
    }
}

TEST_P(ReadmeExamples, NamesAreTheProgramsOwn)
{
    for (const NamesRow &row : GetParam().names) {
        ExpectSaid(row.snippet);
        const std::string snippet = readme::Flowed(row.snippet);
        std::size_t from = 0;
        for (const std::string &name : row.names) {
            const std::size_t at = snippet.find(name, from);
            EXPECT_NE(at, std::string::npos) << "\"" << name << "\" is not in, or out of order in: " << row.snippet;
            from = at == std::string::npos ? from : at + name.size();
        }
    }
}

// The colour codes: alpha, red, green, blue as eight hexadecimal digits,
// alpha always FF, for the presets and for any colour from the palette.
TEST_P(ReadmeExamples, ColourCodesAreAlphaRedGreenBlue)
{
    ExpectSaid(GetParam().argb);
    const auto argb = [](std::string_view code) {
        return code.size() == 8 && code.starts_with("FF")
            && std::all_of(code.begin(), code.end(), [](char digit) { return std::isxdigit(digit) != 0; });
    };
    for (const markup::Preset &preset : markup::kPresets)
        EXPECT_TRUE(argb(preset.code)) << preset.caption << ": " << preset.code;
    const markup::TColor clBtnFace = static_cast<markup::TColor>(0xFF00000Fu);
    for (const markup::TColor color : {0x00000000, 0x00563412, 0x00FFFFFF, clBtnFace})
        EXPECT_TRUE(argb(markup::ColorToCode(color))) << markup::ColorToCode(color);
    EXPECT_EQ(markup::ColorToCode(0x00563412), "FF123456");

    for (const CodeRow &row : GetParam().codes) {
        ExpectSaid(row.snippet);
        ExpectIn(row.snippet, row.code);
        EXPECT_EQ(markup::ColorToCode(row.color), row.code) << row.snippet;
    }
    if (GetParam().listsThePresets) {
        std::string presets;
        for (const markup::Preset &preset : markup::kPresets)
            presets += std::string(presets.empty() ? "" : " ") + std::string(preset.caption) + " "
                + std::string(preset.code);
        ExpectSaid(presets);
    }
}

INSTANTIATE_TEST_SUITE_P(Readmes, ReadmeExamples, ::testing::ValuesIn(Readmes()),
    [](const ::testing::TestParamInfo<Readme> &readme) { return readme.param.name; });

// The Windows read-me: German first, as the window speaks German, and
// UTF-8 with a byte order mark, without which Notepad and other Windows
// programs may take it for the ANSI code page's text.
TEST(WindowsReadme, IsGermanFirstInUtf8WithAByteOrderMark)
{
    const std::optional<std::string> text = readme::Read(GLINTMARK_WINDOWS_README);
    ASSERT_TRUE(text) << "cannot read " << GLINTMARK_WINDOWS_README;
    EXPECT_TRUE(text->starts_with("\xEF\xBB\xBF"
                                  "Glintmark für Windows\n"));
    EXPECT_LT(text->find("Glintmark für Windows"), text->find("Glintmark for Windows"));
}

#ifdef GLINTMARK_PACKAGED_README
// The read-me as the ZIP holds it: the Windows read-me with the package's
// version, and with Windows' line breaks.
TEST(WindowsReadme, IsPackagedWithTheVersionAndCrLf)
{
    const std::optional<std::string> text = readme::Read(GLINTMARK_WINDOWS_README);
    const std::optional<std::string> packaged = readme::Read(GLINTMARK_PACKAGED_README);
    ASSERT_TRUE(text && packaged);
    std::string expected;
    for (const std::string_view line : readme::Lines(*text))
        expected += std::string(line) + "\r\n";
    for (std::size_t at; (at = expected.find("@PROJECT_VERSION@")) != std::string::npos;)
        expected.replace(at, std::string_view("@PROJECT_VERSION@").size(), GLINTMARK_VERSION);
    EXPECT_EQ(*packaged, expected);
}
#endif

} // namespace
