#pragma once

#include "ui/tests/contract_helpers.h"
#include "ui/tests/window_contract.h"

#include <string>
#include <string_view>

/*
 * The cases of the contract, theme by theme, as window_contract.cpp lists
 * them: the rows of the tables and the checks that take a row, and the
 * cases of their own. Texts in rows hold marks (contract_helpers.h).
 */

namespace contract {

// How a command row's marking is made.
enum class Marking {
    // With the mouse from "«" to "»", and taken at the release.
    Dragged,
    // With the mouse from "»" back to "«".
    DraggedBackwards,
    // With the keyboard from "«" to "»", and taken with a right click.
    Keyed,
};

// A text, a marking and a colour button: the whole contract of one colour
// command, its undo and its redo.
struct CommandRow {
    std::string name;
    // The text, with the marking between "«" and "»", and "⊤" at the place
    // that the box shows at its top when the text is marked (the start
    // where there is none).
    std::u16string text;
    // The colour button clicked.
    std::string_view button = Button("Rot");
    Marking marking = Marking::Dragged;
    // Whether the text is written again and again, after the first time
    // without its marks, into a line as long as the box may be given
    // (WindowDriver::LongLineLength()).
    bool repeatedToLongLineLength = false;
};

// A double click and the word that it marks.
struct DoubleClickRow {
    std::string name;
    // The text, with the word that the double click marks between "«" and
    // "»", and the place of the click as "‸": the mouse is on the character
    // before it, on that character's half next to it, or, where the row says
    // so, on the character after it.
    std::u16string text;
    Side side = Side::Before;
    // Whether the box wraps the word over two lines; the click is then on
    // its second.
    bool wrapped = false;
};

// Double clicks on every pixel column of the glyphs of some of a line's
// segments, as the box draws them, and the segment that each marks.
struct GlyphColumnsRow {
    std::string name;
    // The text, with each segment whose glyphs are clicked between "«" and
    // "»".
    std::u16string text;
};

// Commands (contract_commands.cpp).
void CheckCommand(WindowDriver &driver, Checks &checks, const CommandRow &row);
void ReleaseTakesTheMarking(WindowDriver &driver, Checks &checks, MouseButton button);
void KeyboardMarkingIsNotTaken(WindowDriver &driver, Checks &checks);
void CaretInAnOccurrenceKeepsItsPlaceInTheWord(WindowDriver &driver, Checks &checks);
void ColouringAgainAndAgainNests(WindowDriver &driver, Checks &checks);
void DoubleClickOnAButtonIsTwoCommands(WindowDriver &driver, Checks &checks);
void EmptySelectionChangesNothing(WindowDriver &driver, Checks &checks);
void AgreesWithColorizeText(WindowDriver &driver, Checks &checks);
void PaletteColoursWithTheConfirmedColour(WindowDriver &driver, Checks &checks);
void CancelledPaletteChangesNothing(WindowDriver &driver, Checks &checks);
void PaletteStartsFromTheLastConfirmedColour(WindowDriver &driver, Checks &checks);
void WaitCursorUntilTheBoxShowsTheResult(WindowDriver &driver, Checks &checks);

// Double clicks (contract_double_clicks.cpp).
void DoubleClickMarksTheWord(WindowDriver &driver, Checks &checks, const DoubleClickRow &row);
void EveryColumnMarksTheSegment(WindowDriver &driver, Checks &checks, const GlyphColumnsRow &row);
void ColouringADoubleClickedWordAgainNests(WindowDriver &driver, Checks &checks);
void DoubleClickAndDragMarksWholeWords(WindowDriver &driver, Checks &checks);

// Undo and redo (contract_undo.cpp).
void UndoAndRedoStepByStep(WindowDriver &driver, Checks &checks);
void TypingBehindACommandIsAStepOfItsOwn(WindowDriver &driver, Checks &checks);
void PasteThenCommand(WindowDriver &driver, Checks &checks);
void UndoAndRedoOfThousandsOfLines(WindowDriver &driver, Checks &checks);
void NothingToColourLeavesTheHistory(WindowDriver &driver, Checks &checks);
void OvertypingIsOneStep(WindowDriver &driver, Checks &checks);
void InputMethodTextIsAStepOfItsOwn(WindowDriver &driver, Checks &checks);
void ContextMenuOffersUndoWhereThereIsAStep(WindowDriver &driver, Checks &checks);
void UndoStopsWhereTheHistoryForgot(WindowDriver &driver, Checks &checks);

// Keys and layout (contract_keys_and_layout.cpp).
void ControlsStandWhereTheLayoutPutsThem(WindowDriver &driver, Checks &checks);
void TabFollowsTheLayoutsOrder(WindowDriver &driver, Checks &checks);
void ScreenReadersReadTheNames(WindowDriver &driver, Checks &checks);
void CtrlAMarksTheWholeText(WindowDriver &driver, Checks &checks);
void KeyPressesTheFocusedButton(WindowDriver &driver, Checks &checks, Key key);

// Errors (contract_errors.cpp).
void ErrorKeepsTheText(WindowDriver &driver, Checks &checks);
void OutOfMemoryKeepsTheText(WindowDriver &driver, Checks &checks);
void ErrorAfterThePaletteShowsOverTheWindow(WindowDriver &driver, Checks &checks);
void HistoryGoesOnAfterAnError(WindowDriver &driver, Checks &checks);
void RefusedUndoAndRedoKeepTheText(WindowDriver &driver, Checks &checks);
void RefusedEditsKeepTheText(WindowDriver &driver, Checks &checks);

} // namespace contract
