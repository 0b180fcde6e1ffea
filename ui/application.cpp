/*
 * Wraps Qt's event delivery in a catch, so that an exception ends one event and not the event
 * loop.
 */
#include "ui/application.h"

#include <QMessageBox>

#include <exception>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("glintmark"));
    setDesktopFileName(QStringLiteral("org.glintmark.Glintmark"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/glintmark.png")));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowError(tr("Unbekannter Fehler"));
    }
    // Reached only after an error: the event counts as not handled.
    return false;
}

void TApplication::ShowError(const QString &message)
{
    // Blocks in an event loop of its own until closed; events delivered meanwhile pass through
    // notify() again.
    QMessageBox::critical(activeWindow(), QStringLiteral("Glintmark"), message);
}
