#include "ui/form1_layout.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The floor under the program's start-up: the window's widgets as the layout
// has them, in its font, sizes and places, and nothing else (no translator,
// icon, settings, colour dialog or handlers). scripts/startup-bench.sh
// measures the program's start against this one's.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(form1::kCaption));
    QFont font(QString::fromUtf8(form1::kFontName));
    font.setPixelSize(form1::FontPixelHeight());
    window.setFont(font);
    const form1::Rect &client = form1::kClientArea;
    window.setGeometry(client.left, client.top, client.width, client.height);
    window.setFixedSize(client.width, client.height);

    for (const form1::Control &control : form1::kControls) {
        const QString caption = QString::fromUtf8(control.caption);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case form1::Kind::Label:
            widget = new QLabel(caption, &window);
            break;
        case form1::Kind::Memo:
            widget = new QPlainTextEdit(&window);
            break;
        case form1::Kind::Button:
            widget = new QPushButton(caption, &window);
            break;
        }
        widget->setGeometry(control.bounds.left, control.bounds.top, control.bounds.width, control.bounds.height);
    }

    window.show();
    return application.exec();
}
