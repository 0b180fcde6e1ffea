#include "color_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QScreen>

#include <algorithm>

TColorDialog::TColorDialog(QWidget *owner)
    : QObject(owner)
    , owner_(owner)
{ }

bool TColorDialog::Execute()
{
    if (dialog_ == nullptr) {
        dialog_ = new QColorDialog(owner_);
        // A dialog of the desktop's, in the desktop's font.
        dialog_->setFont(QApplication::font());
    }
    dialog_->setCurrentColor(Color);
    // Over the middle of the window, and on its screen, its top left corner
    // first. QDialog would place itself from the size that it has before it
    // is laid out, which on X11 put it at the top of the screen.
    dialog_->adjustSize();
    QRect placed(QPoint(), dialog_->size());
    placed.moveCenter(owner_->window()->frameGeometry().center());
    if (const QScreen *screen = owner_->screen()) {
        const QRect available = screen->availableGeometry();
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height())));
    }
    dialog_->move(placed.topLeft());
    if (dialog_->exec() != QDialog::Accepted)
        return false;
    Color = dialog_->selectedColor();
    return true;
}
