#pragma once

#include <windows.h>

// The application object: sets up the common controls and runs the message
// loop. An error that escapes an event handler is shown in an error box, and
// the program goes on.
class TApplication {
public:
    // The program reads no command line; main() hands it over all the same.
    TApplication(int &argc, char **argv);
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Runs the message loop until the main window is closed; returns the
    // program's exit code.
    int exec();

    // Handles the messages that are waiting, then returns.
    static void ProcessMessages();

    // Shows the message of the error being handled in an error box; call it
    // from a catch block. The memory held back for it is given up first
    // (GiveUpReserve), and taken back once the error box is closed.
    static void HandleException() noexcept;

    // Gives up the memory held back from the start for the way out of a lack
    // of memory: call it where memory ran out, before putting back what was
    // changed, so that the text box can take its text and view back and
    // repaint, and the error box can open. HandleException takes it back.
    static void GiveUpReserve() noexcept;
};

// The wait cursor while a step that may take long runs: a colour command,
// its undo or its redo. The program takes no messages meanwhile, so nothing
// sets another cursor.
class WaitCursor {
public:
    WaitCursor()
        : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
    { }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};
