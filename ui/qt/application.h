#pragma once

#include <QApplication>
#include <QGuiApplication>

#include <utility>

// The application object. An error that escapes an event handler is shown in
// an error box, and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // Shows the message of the error being handled; call it from a catch
    // block. Where even the error box cannot be had, the message goes to
    // the standard error output.
    static void HandleException() noexcept;

    // Runs `action`, and shows an error that it throws in an error box. Qt's
    // code between an event or a signal and its handler is built without
    // exception support, so every handler and slot that may throw runs
    // through this.
    template <typename Action> static void Reported(Action &&action) noexcept
    {
        try {
            std::forward<Action>(action)();
        } catch (...) {
            HandleException();
        }
    }

    // The last resort for errors that escape any other event handler.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Shows `message` in an error box over the program's window.
    static void ShowError(const QString &message);
    static QWidget *ErrorBoxParent();
};

// The wait cursor over the whole program while a step that may take long
// runs: a colour command, its undo or its redo.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
