#pragma once

#include <QColor>
#include <QObject>

class QColorDialog;
class QWidget;

// The colour dialog component: a colour, and a modal dialog that asks the
// user for another. The dialog itself is built the first time it is shown,
// so that a window that never needs it never pays for it.
class TColorDialog : public QObject {
    Q_OBJECT

public:
    explicit TColorDialog(QWidget *owner);

    // The colour last confirmed, black at first; where the dialog starts.
    QColor Color = Qt::black;

    // Shows the dialog; true, with the chosen colour in Color, where the
    // user confirms it.
    bool Execute();

private:
    QWidget *owner_;
    QColorDialog *dialog_ = nullptr;
};
