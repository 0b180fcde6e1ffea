#include "color_dialog.h"

#include <QApplication>
#include <QColorDialog>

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
    if (dialog_->exec() != QDialog::Accepted)
        return false;
    Color = dialog_->selectedColor();
    return true;
}
