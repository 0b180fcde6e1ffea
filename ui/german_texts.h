#pragma once

#include <string_view>

/*
 * Every German text of the two windows but the captions of the layout's
 * controls (form1_layout.h), in UTF-8: the error boxes' caption and the
 * window's own messages, and the Windows box's context menu, which the edit
 * control would otherwise show in the language of Windows.
 */

namespace form1 {

// The error boxes' caption and the window's own messages, in UTF-8.
inline constexpr std::string_view kErrorCaption = "Glintmark";
inline constexpr std::string_view kOutOfMemory
    = "Für diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kTextRefused
    = "Das Textfeld nimmt den gefärbten Text nicht auf. Der Text bleibt, wie er war.";
inline constexpr std::string_view kUndoRefused
    = "Für Rückgängig reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kRedoRefused
    = "Für Wiederherstellen reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
inline constexpr std::string_view kStepPartlyDone
    = "Der Arbeitsspeicher reichte nur für einen Teil der Farbtags: Einige stehen im Text, andere nicht. "
      "Der Verlauf für Rückgängig ist gelöscht.";
inline constexpr std::string_view kUnknownError = "Unbekannter Fehler";
// All of the messages above.
inline constexpr std::string_view kOwnMessages[]
    = {kOutOfMemory, kTextRefused, kUndoRefused, kRedoRefused, kStepPartlyDone, kUnknownError};

// The Windows box's context menu: its entries, with their keys behind a tab.
inline constexpr std::string_view kMenuUndo = "&Rückgängig\tStrg+Z";
inline constexpr std::string_view kMenuRedo = "&Wiederherstellen\tStrg+Y";
inline constexpr std::string_view kMenuCut = "&Ausschneiden\tStrg+X";
inline constexpr std::string_view kMenuCopy = "&Kopieren\tStrg+C";
inline constexpr std::string_view kMenuPaste = "E&infügen\tStrg+V";
inline constexpr std::string_view kMenuDelete = "&Löschen\tEntf";
inline constexpr std::string_view kMenuSelectAll = "Alles &markieren\tStrg+A";

} // namespace form1
