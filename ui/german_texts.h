#pragma once

#include <string_view>

/*
 * Every German text of the two windows but the captions of their controls
 * (those of the labels and the palette button in form1_layout.h, those of
 * the colour buttons with their presets in markup/color_code.h), in UTF-8:
 * the error boxes' caption and the window's own messages, and the Windows
 * box's context menu, which the edit control would otherwise show in the
 * language of Windows.
 */

namespace form1 {

// The error boxes' caption and the window's own messages, in UTF-8.
inline constexpr std::string_view kErrorCaption = "Glintmark";
// A step refused for want of memory, named, with the text, its history, the
// marking and the view as they were.
inline constexpr std::string_view kColorRefused
    = "Für das Färben reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kPasteRefused
    = "Für Einfügen reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kCutRefused
    = "Für Ausschneiden reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kDeleteRefused
    = "Für Löschen reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kTypingRefused
    = "Für die Eingabe reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kDropRefused
    = "Für das Ablegen des Textes reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kUndoRefused
    = "Für Rückgängig reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kRedoRefused
    = "Für Wiederherstellen reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
// Memory ran out where the window knows no better what for.
inline constexpr std::string_view kOutOfMemory
    = "Für diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kTextRefused
    = "Das Textfeld nimmt den gefärbten Text nicht auf. Der Text bleibt, wie er war.";
inline constexpr std::string_view kClipboardBusy
    = "Die Zwischenablage ist gerade von einem anderen Programm belegt. Der Text bleibt, wie er war.";
inline constexpr std::string_view kColoredWithoutHistory
    = "Der Text ist gefärbt, doch für den Verlauf reichte der Arbeitsspeicher nicht. "
      "Der Verlauf für Rückgängig ist gelöscht.";
inline constexpr std::string_view kStepPartlyDone
    = "Der Arbeitsspeicher reichte nur für einen Teil der Farbtags: Einige stehen im Text, andere nicht. "
      "Der Verlauf für Rückgängig ist gelöscht.";
// Memory ran out in the middle of a step, and then even for taking it back
// or for recording it: the text is left as the step made it, in part or in
// full, and the history, which knows no such text, is cleared.
inline constexpr std::string_view kStepNotTakenBack
    = "Der Arbeitsspeicher reichte nicht, um den Schritt ganz auszuführen oder zurückzunehmen: Der Text ist nicht, "
      "wie er war. Der Verlauf für Rückgängig ist gelöscht.";
inline constexpr std::string_view kUnknownError = "Unbekannter Fehler";
// All of the messages above.
inline constexpr std::string_view kOwnMessages[] = {kColorRefused, kPasteRefused, kCutRefused, kDeleteRefused,
    kTypingRefused, kDropRefused, kUndoRefused, kRedoRefused, kOutOfMemory, kTextRefused, kClipboardBusy,
    kColoredWithoutHistory, kStepPartlyDone, kStepNotTakenBack, kUnknownError};

// The Windows box's context menu: its entries, with their keys behind a tab.
inline constexpr std::string_view kMenuUndo = "&Rückgängig\tStrg+Z";
inline constexpr std::string_view kMenuRedo = "&Wiederherstellen\tStrg+Y";
inline constexpr std::string_view kMenuCut = "&Ausschneiden\tStrg+X";
inline constexpr std::string_view kMenuCopy = "&Kopieren\tStrg+C";
inline constexpr std::string_view kMenuPaste = "E&infügen\tStrg+V";
inline constexpr std::string_view kMenuDelete = "&Löschen\tEntf";
inline constexpr std::string_view kMenuSelectAll = "Alles &markieren\tStrg+A";

} // namespace form1
