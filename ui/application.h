#pragma once

#include <QApplication>

// The application object. An error that escapes an event handler ends up
// here: its message is shown in an error box and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void ShowError(const QString &message);
};
