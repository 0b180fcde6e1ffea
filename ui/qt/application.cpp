#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>

#include <exception>
#include <new>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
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
}

void TApplication::HandleException()
{
    QString message;
    try {
        throw;
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Für diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.");
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Unbekannter Fehler");
    }
    ShowError(message);
}

void TApplication::ShowError(const QString &message)
{
    QMessageBox::critical(activeWindow(), QStringLiteral("Glintmark"), message);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
    }
    return false;
}
