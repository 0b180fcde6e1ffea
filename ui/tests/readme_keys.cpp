#include "ui/tests/readme_keys.h"

#include "ui/tests/contract_helpers.h"
#include "ui/tests/readme_text.h"

#include <algorithm>
#include <optional>
#include <span>

namespace contract {

namespace {

constexpr std::string_view kBox = "Memo1";

// A key as the read-me names it, and what the driver presses for it.
struct Key {
    std::string name;
    Chord chord;
};
using Keys = std::vector<Key>;

// The key that `name` names, in English or German ("Ctrl+Shift+Z",
// "Strg+Umschalt+Z"); none where it names no key that the drivers press.
std::optional<Chord> ParseChord(std::string_view name)
{
    Chord chord {NamedKey::Letter};
    for (std::size_t plus; (plus = name.find('+')) != std::string_view::npos && plus + 1 < name.size();) {
        const std::string_view held = name.substr(0, plus);
        if (held == "Ctrl" || held == "Strg")
            chord.control = true;
        else if (held == "Shift" || held == "Umschalt")
            chord.shift = true;
        else if (held == "Alt")
            chord.alt = true;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    static constexpr struct {
        std::string_view name;
        NamedKey key;
    } kNames[] = {
        {"Insert", NamedKey::Insert},
        {"Einfg", NamedKey::Insert},
        {"Backspace", NamedKey::Backspace},
        {"Rücktaste", NamedKey::Backspace},
        {"Enter", NamedKey::Enter},
        {"Eingabetaste", NamedKey::Enter},
        {"Space", NamedKey::Space},
        {"Leertaste", NamedKey::Space},
        {"Tab", NamedKey::Tab},
        {"Left", NamedKey::Left},
        {"←", NamedKey::Left},
        {"Right", NamedKey::Right},
        {"→", NamedKey::Right},
    };
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        chord.letter = name[0];
        return chord;
    }
    for (const auto &named : kNames) {
        if (named.name == name) {
            chord.key = named.key;
            return chord;
        }
    }
    return std::nullopt;
}

// What a check asks of the keys that a read-me names for one thing.
using KeyCheck = void (*)(WindowDriver &driver, Checks &checks, const Keys &keys);

// Whether there are `count` keys, for a check that presses each for a thing
// of its own.
bool HasKeys(Checks &checks, const Keys &keys, std::size_t count)
{
    checks.Equal(keys.size(), count, "how many keys the read-me names");
    return keys.size() == count;
}

// Both steps back, one key stroke each.
void UndoesStepByStep(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Type(u"ogre");
        driver.MarkWithMouse(0, 4);
        driver.Click(Button("Rot"));
        driver.PressOn(kBox, key.chord);
        checks.Equal(driver.Text(), u"ogre", key.name + ", once: the colour command undone");
        driver.PressOn(kBox, key.chord);
        checks.Equal(driver.Text(), u"", key.name + ", twice: the typing before it undone");
    }
}

void Redoes(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"ogre and ogre");
        driver.MarkWithMouse(0, 4);
        driver.Click(Button("Rot"));
        driver.Undo();
        checks.Equal(driver.Text(), u"ogre and ogre", "the colour command undone");
        driver.PressOn(kBox, key.chord);
        checks.Equal(driver.Text(), Colorized(u"ogre and ogre", u"ogre", Button("Rot")), key.name + ": redone");
    }
}

void SwitchesOvertyping(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"abc");
        driver.MarkWithKeyboard(0, 0);
        driver.PressOn(kBox, key.chord);
        driver.Type(u"X");
        checks.Equal(driver.Text(), u"Xbc", key.name + ", once: typed over");
        driver.PressOn(kBox, key.chord);
        driver.Type(u"Y");
        checks.Equal(driver.Text(), u"XYbc", key.name + ", twice: inserted");
    }
}

// The key in the box between "a" and "b" makes `made` of them.
void Makes(WindowDriver &driver, Checks &checks, const Keys &keys, std::u16string_view made)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"ab");
        driver.MarkWithKeyboard(1, 1);
        driver.PressOn(kBox, key.chord);
        checks.Equal(driver.Text(), made, key.name + " in the box");
    }
}

void BreaksTheLine(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    Makes(driver, checks, keys, u"a\nb");
}

void TypesASpace(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    Makes(driver, checks, keys, u"a b");
}

void PressesTheButton(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"Orc Orc");
        driver.MarkWithMouse(0, 3);
        driver.PressOn(Button("Rot"), key.chord);
        checks.Equal(driver.Text(), Colorized(u"Orc Orc", u"Orc", Button("Rot")), key.name + " on \"Rot\"");
    }
}

// The first key goes round the controls in the tab order, the second round
// them backwards.
void MovesTheFocus(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    if (!HasKeys(checks, keys, 2))
        return;
    driver.StartWindow();
    constexpr auto order = form1::TabOrder();
    for (std::size_t presses = 1; presses <= 2 * order.size(); ++presses) {
        const bool forwards = presses <= order.size();
        const Key &key = keys[forwards ? 0 : 1];
        const std::size_t at = forwards ? presses % order.size() : (2 * order.size() - presses) % order.size();
        const std::string focused = driver.FocusedControl();
        checks.Expect(!focused.empty(), "the focus in a control");
        if (focused.empty())
            return;
        driver.PressOn(focused, key.chord);
        checks.Equal(driver.FocusedControl(), order[at], key.name + ", press " + std::to_string(presses));
    }
    checks.Equal(driver.Text(), u"", "the text");
}

// Each key, pressed on the control before the box in its direction, goes
// into the box and marks all of its text.
void TabIntoTheBoxMarksAll(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    constexpr auto order = form1::TabOrder();
    static_assert(order.front() == kBox);
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"ogre and ogre");
        driver.MarkWithKeyboard(2, 2);
        driver.PressOn(key.chord.shift ? order[1] : order.back(), key.chord);
        const BoxState state = driver.State();
        checks.Equal(driver.FocusedControl(), kBox, key.name + ": the focus");
        checks.Equal(std::min(state.anchor, state.caret), std::size_t {0}, key.name + ": the marking's start");
        checks.Equal(std::max(state.anchor, state.caret), std::size_t {13}, key.name + ": the marking's end");
    }
}

void MarksAll(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    for (const Key &key : keys) {
        driver.StartWindow();
        driver.Paste(u"one two");
        driver.MarkWithKeyboard(2, 2);
        driver.PressOn(kBox, key.chord);
        const BoxState state = driver.State();
        checks.Equal(std::min(state.anchor, state.caret), std::size_t {0}, key.name + ": the marking's start");
        checks.Equal(std::max(state.anchor, state.caret), std::size_t {7}, key.name + ": the marking's end");
        checks.Equal(driver.Text(), u"one two", key.name + ": the text");
    }
}

// Copy, cut and paste, in that order: "two" copied and pasted in front,
// then "one" cut and pasted at the end.
void CopiesCutsPastes(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    if (!HasKeys(checks, keys, 3))
        return;
    const Key &copy = keys[0];
    const Key &cut = keys[1];
    const Key &paste = keys[2];
    driver.StartWindow();
    driver.PutOnClipboard(u"stale");
    driver.Paste(u"one two");
    driver.MarkWithKeyboard(4, 7);
    driver.PressOn(kBox, copy.chord);
    driver.MarkWithKeyboard(0, 0);
    driver.PressOn(kBox, paste.chord);
    checks.Equal(driver.Text(), u"twoone two", copy.name + ", then " + paste.name);
    driver.MarkWithKeyboard(3, 6);
    driver.PressOn(kBox, cut.chord);
    checks.Equal(driver.Text(), u"two two", cut.name);
    driver.MarkWithKeyboard(7, 7);
    driver.PressOn(kBox, paste.chord);
    checks.Equal(driver.Text(), u"two twoone", cut.name + ", then " + paste.name);
}

void MarksAllCopiesCutsPastes(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    if (!HasKeys(checks, keys, 4))
        return;
    MarksAll(driver, checks, {keys[0]});
    CopiesCutsPastes(driver, checks, {keys.begin() + 1, keys.end()});
}

// The first key to the start of the word before, the second to that of the
// word after.
void MovesFromWordToWord(WindowDriver &driver, Checks &checks, const Keys &keys)
{
    if (!HasKeys(checks, keys, 2))
        return;
    driver.StartWindow();
    driver.Paste(u"one two three");
    driver.MarkWithKeyboard(0, 0);
    const std::pair<const Key &, std::size_t> presses[] = {{keys[1], 4}, {keys[1], 8}, {keys[0], 4}, {keys[0], 0}};
    for (const auto &[key, caret] : presses) {
        driver.PressOn(kBox, key.chord);
        checks.Equal(driver.State().caret, caret, key.name + ": the caret");
    }
}

// A row of a table of keys: what the read-me says that its keys do, in each
// of its columns, and what checks it.
struct Row {
    std::vector<std::string_view> meanings;
    std::vector<KeyCheck> checks;
};

struct Table {
    std::string_view heading;
    std::vector<Row> rows;
};

// A sentence of the read-me that promises keys, and what checks it.
struct Sentence {
    std::string_view snippet;
    std::string_view keys;
    KeyCheck check;
};

// A row as the read-me gives it: its keys, and what it says they do.
struct GivenRow {
    std::string keys;
    std::vector<std::string> meanings;
};

std::string Trimmed(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : readme::Flowed(text.substr(start));
}

// The rows of the section's table: a Markdown table under its head, or
// lines of the keys, two blanks or more and what they do.
std::vector<GivenRow> GivenRows(const std::vector<std::string_view> &section)
{
    const auto cells = [](std::string_view line) {
        std::vector<std::string> split;
        for (std::size_t bar; (bar = line.find('|', 1)) != std::string_view::npos; line.remove_prefix(bar))
            split.push_back(Trimmed(line.substr(1, bar - 1)));
        return split;
    };
    const auto underline = [](const std::vector<std::string> &row) {
        return std::all_of(row.begin(), row.end(),
            [](const std::string &cell) { return !cell.empty() && cell.find_first_not_of("-:") == std::string::npos; });
    };
    std::vector<GivenRow> rows;
    for (std::size_t index = 0; index < section.size(); ++index) {
        const std::string_view line = section[index];
        if (line.starts_with('|')) {
            const std::vector<std::string> row = cells(line);
            const bool head = index + 1 < section.size() && section[index + 1].starts_with('|')
                && underline(cells(section[index + 1]));
            if (!row.empty() && !head && !underline(row))
                rows.push_back({row.front(), {row.begin() + 1, row.end()}});
        } else if (const std::size_t gap = line.find("  "); !line.starts_with(' ') && gap != std::string_view::npos) {
            rows.push_back({Trimmed(line.substr(0, gap)), {Trimmed(line.substr(gap))}});
        }
    }
    return rows;
}

// The keys of "Ctrl+Y, Ctrl+Shift+Z"; none, and a failure, where one names
// no key that the drivers press.
std::optional<Keys> ParseKeys(Checks &checks, std::string_view names)
{
    Keys keys;
    for (std::string_view rest = names; !rest.empty();) {
        const std::size_t comma = rest.find(", ");
        const std::string_view name = rest.substr(0, comma);
        const std::optional<Chord> chord = ParseChord(name);
        checks.Expect(chord.has_value(), "the read-me names a key that the tests cannot press: " + std::string(name));
        if (!chord)
            return std::nullopt;
        keys.push_back({std::string(name), *chord});
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 2);
    }
    return keys;
}

std::string Joined(const std::vector<std::string> &cells)
{
    std::string joined;
    for (const std::string &cell : cells)
        joined += (joined.empty() ? "" : " | ") + cell;
    return joined;
}

// Runs each check on a window, and gives what it found, named by `what`.
void RunChecks(
    WindowDriver &driver, Checks &found, std::string_view what, const Keys &keys, std::span<const KeyCheck> checks)
{
    for (const KeyCheck check : checks) {
        Checks checked;
        check(driver, checked, keys);
        for (const std::string &failure : checked.failures())
            found.Expect(false, std::string(what) + ": " + failure);
    }
}

void CheckTable(WindowDriver &driver, Checks &checks, std::string_view readme, const Table &table)
{
    const std::vector<GivenRow> given = GivenRows(readme::Section(readme, table.heading));
    checks.Expect(!given.empty(), "no table of keys under \"" + std::string(table.heading) + "\"");
    std::vector<bool> found(table.rows.size());
    for (const GivenRow &row : given) {
        const auto known = std::find_if(table.rows.begin(), table.rows.end(), [&row](const Row &candidate) {
            return std::equal(candidate.meanings.begin(), candidate.meanings.end(), row.meanings.begin(),
                row.meanings.end(),
                [](std::string_view meaning, const std::string &cell) { return readme::Flowed(meaning) == cell; });
        });
        const std::string what = row.keys + " | " + Joined(row.meanings);
        checks.Expect(known != table.rows.end(), "the tests know no such row of keys: " + what);
        if (known == table.rows.end())
            continue;
        found[static_cast<std::size_t>(known - table.rows.begin())] = true;
        if (const std::optional<Keys> keys = ParseKeys(checks, row.keys))
            RunChecks(driver, checks, what, *keys, known->checks);
    }
    for (std::size_t index = 0; index < table.rows.size(); ++index) {
        std::string meanings;
        for (const std::string_view meaning : table.rows[index].meanings)
            meanings += (meanings.empty() ? "" : " | ") + std::string(meaning);
        checks.Expect(found[index], "the read-me's table of keys no longer has: " + meanings);
    }
}

void CheckSentences(WindowDriver &driver, Checks &checks, std::string_view readme, std::span<const Sentence> sentences)
{
    const std::string flowed = readme::Flowed(readme);
    for (const Sentence &sentence : sentences) {
        const std::string what(sentence.snippet);
        checks.Expect(readme::Says(flowed, sentence.snippet), "the read-me no longer says: " + what);
        // Appended, not added up: g++ 12 warns of an overlapping copy in
        // the sum that is none (-Wrestrict, GCC bug 105329).
        checks.Expect(readme::Says(sentence.snippet, sentence.keys),
            std::string("\"").append(sentence.keys).append("\" is not in: ").append(what));
        if (const std::optional<Keys> keys = ParseKeys(checks, sentence.keys))
            RunChecks(driver, checks, what, *keys, {&sentence.check, 1});
    }
}

} // namespace

std::vector<std::string> CheckReadmeKeys(WindowDriver &driver, std::string_view readme)
{
    Checks checks;
    CheckTable(driver, checks, readme,
        {"Keys",
            {
                {{"undo the last step, then the one before it", ""}, {UndoesStepByStep}},
                {{"redo what undo took back", ""}, {Redoes}},
                {{"switch between inserting and overtyping", ""}, {SwitchesOvertyping}},
                {{"break the line", "press the button"}, {BreaksTheLine, PressesTheButton}},
                {{"a space", "press the button"}, {TypesASpace, PressesTheButton}},
                {{"move to the next control, or the one before", "the same"}, {MovesTheFocus}},
                {{"mark all, copy, cut, paste", ""}, {MarksAllCopiesCutsPastes}},
            }});
    return checks.failures();
}

std::vector<std::string> CheckReadmeWindowsKeys(WindowDriver &driver, std::string_view readme)
{
    Checks checks;
    const Sentence sentences[] = {
        {"On Windows, Alt+Backspace undoes too", "Alt+Backspace", UndoesStepByStep},
        {"Tab into it marks all of its text", "Tab", TabIntoTheBoxMarksAll},
    };
    CheckSentences(driver, checks, readme, sentences);
    return checks.failures();
}

std::vector<std::string> CheckWindowsReadmeKeys(WindowDriver &driver, std::string_view readme)
{
    Checks checks;
    CheckTable(driver, checks, readme,
        {"Tasten",
            {
                {{"den ganzen Text markieren"}, {MarksAll}},
                {{"kopieren, ausschneiden, einfügen"}, {CopiesCutsPastes}},
                {{"den letzten Schritt zurücknehmen, dann den davor"}, {UndoesStepByStep}},
                {{"wiederherstellen, was zurückgenommen wurde"}, {Redoes}},
                {{"zwischen Einfügen und Überschreiben wechseln"}, {SwitchesOvertyping}},
                {{"von Wort zu Wort springen"}, {MovesFromWordToWord}},
                {{"im Textfeld: eine neue Zeile"}, {BreaksTheLine}},
                {{"auf einer Schaltfläche: sie drücken"}, {PressesTheButton}},
                {{"zum nächsten Steuerelement oder zum vorigen"}, {MovesTheFocus}},
            }});
    CheckTable(driver, checks, readme,
        {"Keys",
            {
                {{"mark the whole text"}, {MarksAll}},
                {{"copy, cut, paste"}, {CopiesCutsPastes}},
                {{"take back the last step, then the one before it"}, {UndoesStepByStep}},
                {{"do again what was taken back"}, {Redoes}},
                {{"switch between inserting and overtyping"}, {SwitchesOvertyping}},
                {{"move from word to word"}, {MovesFromWordToWord}},
                {{"in the box: a new line"}, {BreaksTheLine}},
                {{"on a button: press it"}, {PressesTheButton}},
                {{"move to the next control, or the one before"}, {MovesTheFocus}},
            }});
    const Sentence sentences[] = {
        {"Strg+Z nimmt das Färben zurück, und Schritt für Schritt, was du davor getan hast", "Strg+Z",
            UndoesStepByStep},
        {"Kommst du mit Tab ins Textfeld, ist sein ganzer Text markiert.", "Tab", TabIntoTheBoxMarksAll},
        {"Alt+Rücktaste nimmt zurück, wie in den Textfeldern von Windows.", "Alt+Rücktaste", UndoesStepByStep},
        {"Ctrl+Z takes the command back, and step by step what you did before it", "Ctrl+Z", UndoesStepByStep},
        {"Moving into the box with Tab marks all of its text.", "Tab", TabIntoTheBoxMarksAll},
        {"Alt+Backspace undoes, as in Windows' own text boxes.", "Alt+Backspace", UndoesStepByStep},
    };
    CheckSentences(driver, checks, readme, sentences);
    return checks.failures();
}

} // namespace contract
