#include "application.h"

#include "ui/german_texts.h"
#include "ui/window_error.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

namespace {

// Memory held back for the error box. Where memory runs out, it is given up
// while the box shows, so that the box and the window behind it can be
// painted: Qt 6.4 goes on to draw a glyph that FreeType could not load for
// lack of memory ("load glyph failed err=40") and crashes in
// QRasterPaintEngine::alphaPenBlt (compare QTBUG-145310, an unchecked
// FreeType error of the same kind).
constexpr std::size_t kErrorBoxReserve = 16 << 20;
void *errorBoxReserve = nullptr;
// Error boxes open within each other's event loops; the outermost one gives
// the reserve up and takes it back.
int errorBoxesOpen = 0;

// Where there is an X server (X11, or XWayland on a Wayland desktop), the
// window is an X11 client, and a native Wayland client only where there is
// none, as an X11 client keeps its place on the screen, gets a frame from the
// desktop that offers no maximising of its fixed size, and has its colour
// dialog over it. On a Wayland desktop, Qt would choose Wayland by itself.
// QT_QPA_PLATFORM, or Qt's -platform option, still choose.
int &WithPlatformChosen(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return argc;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(WithPlatformChosen(argc), argv)
{
    // Also the class of the window (WM_CLASS) on X11, by which desktops find
    // the desktop entry (its StartupWMClass) for the running program.
    setApplicationName(QStringLiteral("glintmark"));
    setDesktopFileName(QStringLiteral("org.glintmark.Glintmark"));
    // The window's own icon is only ever shown small (title bar, task bar);
    // desktops take the large ones from the desktop entry's icon theme.
    // Decoding a 256-pixel icon and handing it to the X server took about a
    // tenth of the time to the first paint (scripts/startup-bench.sh); one
    // of 48 pixels costs next to nothing.
    setWindowIcon(QIcon(QStringLiteral(":/icons/glintmark-48.png")));

    // The program reads and keeps no settings, but Qt's colour dialog keeps
    // its custom colours in the settings that all Qt programs share (QSettings
    // "QtProject"). Where those are files, they are looked for below the
    // program file itself, where no directory can ever be: nothing is read,
    // and saving fails quietly.
    const QString nowhere = applicationFilePath() + QStringLiteral("/settings");
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, nowhere);

    // Qt's own dialogs (the colour dialog, the error box) in the desktop's
    // language, where Qt's translations are installed.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);

    errorBoxReserve = ::operator new(kErrorBoxReserve, std::nothrow);
}

void TApplication::HandleException() noexcept
{
    const form1::ErrorMessage message = form1::CurrentErrorMessage();
    ::operator delete(std::exchange(errorBoxReserve, nullptr));
    ++errorBoxesOpen;
    try {
        const auto length = static_cast<qsizetype>(message.text.size());
        ShowError(message.own ? QString::fromUtf8(message.text.data(), length)
                              : QString::fromLocal8Bit(message.text.data(), length));
    } catch (...) {
        std::fprintf(stderr, "glintmark: %.*s\n", static_cast<int>(message.text.size()), message.text.data());
    }
    if (--errorBoxesOpen == 0)
        errorBoxReserve = ::operator new(kErrorBoxReserve, std::nothrow);
}

void TApplication::ShowError(const QString &message)
{
    QMessageBox::critical(ErrorBoxParent(), QString::fromUtf8(form1::kErrorCaption), message);
}

// The window that an error box opens over: the active one, or, where none is
// active yet (a dialog has just closed, and the window manager has not given
// the window back its activation), the program's window. Without a parent
// the box would open in the middle of the screen.
QWidget *TApplication::ErrorBoxParent()
{
    if (QWidget *active = activeWindow())
        return active;
    for (QWidget *window : topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    Reported([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
