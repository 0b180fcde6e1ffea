#include "u_prog.h"

#include "application.h"
#include "color_dialog.h"
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "memo.h"
#include "ui/form1_layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// A control of the layout's, made with its name, caption and place.
template <typename Widget> Widget *Make(const form1::Control &control, QWidget *form)
{
    auto *widget = new Widget(form);
    widget->setObjectName(QLatin1String(control.name));
    widget->setGeometry(control.bounds.left, control.bounds.top, control.bounds.width, control.bounds.height);
    if constexpr (!std::is_same_v<Widget, TMemo>)
        widget->setText(QString::fromUtf8(control.caption));
    return widget;
}

// The control of the layout of each kind, made as Qt makes it.
void MakeControl(const form1::Control &control, QWidget *form)
{
    switch (control.kind) {
    case form1::Kind::Label: {
        // A label takes the width its text needs in whatever font stands in
        // for MS Sans Serif, as labels that size themselves to their text do.
        auto *label = Make<QLabel>(control, form);
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
        break;
    }
    case form1::Kind::Memo:
        Make<TMemo>(control, form);
        break;
    case form1::Kind::Button:
        // Enter presses a button that has the focus, as Space does.
        Make<QPushButton>(control, form)->setAutoDefault(true);
        break;
    }
}

// An event handler as a slot, whose errors go to the error box.
template <typename... Args> auto AsSlot(TForm1 *form, void (TForm1::*handler)(Args...))
{
    return [form, handler](Args... args) { TApplication::Reported([&] { (form->*handler)(args...); }); };
}

} // namespace

TForm1::TForm1(form1::Services services, QWidget *parent)
    : QWidget(parent)
    , findOccurrences_(std::move(services.findOccurrences))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(form1::kCaption));
    QFont font(QString::fromUtf8(form1::kFontName));
    font.setPixelSize(form1::FontPixelHeight());
    setFont(font);
    const form1::Rect &client = form1::kClientArea;
    setGeometry(client.left, client.top, client.width, client.height);
    // Qt 6.4 draws its own title bar on Wayland, and offers to maximise even
    // a window of fixed size; the compositor then ends a program whose window
    // keeps its size in the maximised state ("xdg_surface geometry does not
    // match the configured maximized state"). There the window has no
    // largest size, and goes back to its own size from any other state.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        setMinimumSize(client.width, client.height);
    else
        setFixedSize(client.width, client.height);

    // Made in the layout's order, which is also the tab order.
    for (const form1::Control &control : form1::kControls)
        MakeControl(control, this);
    Label2 = Child<QLabel>("Label2");
    Memo1 = Child<TMemo>("Memo1");
    Button10 = Child<QPushButton>("Button10");
    Button1 = Child<QPushButton>("Button1");
    Button2 = Child<QPushButton>("Button2");
    Button3 = Child<QPushButton>("Button3");
    Button4 = Child<QPushButton>("Button4");
    Button5 = Child<QPushButton>("Button5");
    Button6 = Child<QPushButton>("Button6");
    Label1 = Child<QLabel>("Label1");
    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

    // "Text:" names the box for screen readers.
    Label2->setBuddy(Memo1);
    Memo1->SetMemory(std::move(services.haveMemory), services.undoByteLimit);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(Memo1, &TMemo::mouseReleased, this, AsSlot(this, &TForm1::Memo1MouseUp));
    const std::pair<QPushButton *, void (TForm1::*)()> clickHandlers[] = {
        {Button1, &TForm1::Button1Click},
        {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},
        {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},
        {Button6, &TForm1::Button6Click},
        {Button10, &TForm1::Button10Click},
    };
    for (const auto &[button, handler] : clickHandlers)
        connect(button, &QPushButton::clicked, this, AsSlot(this, handler));
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QTimer::singleShot(0, this, &QWidget::showNormal);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const form1::Rect &client = form1::kClientArea;
    if (windowState() == Qt::WindowNoState && size() != QSize(client.width, client.height))
        resize(client.width, client.height);
}

void TForm1::Memo1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    Selection = Memo1->SelectedText();
}

void TForm1::Button1Click()
{
    ApplyColor(form1::PresetCode("Button1"));
}

void TForm1::Button2Click()
{
    ApplyColor(form1::PresetCode("Button2"));
}

void TForm1::Button3Click()
{
    ApplyColor(form1::PresetCode("Button3"));
}

void TForm1::Button4Click()
{
    ApplyColor(form1::PresetCode("Button4"));
}

void TForm1::Button5Click()
{
    ApplyColor(form1::PresetCode("Button5"));
}

void TForm1::Button6Click()
{
    ApplyColor(form1::PresetCode("Button6"));
}

void TForm1::Button10Click()
{
    const bool confirmed = ColorDialog1->Execute();
    // Also where the user cancels, the keyboard goes back to the box.
    Memo1->setFocus();
    if (confirmed)
        ApplyColor(markup::ColorToCode(ToTColor(ColorDialog1->Color), DesktopSystemColor));
}

void TForm1::ApplyColor(std::string_view code)
{
    // The keyboard goes back to the box, so that undo, select all and copy
    // act on it at once, also after an error.
    Memo1->setFocus();
    const WaitCursor waiting;
    const auto command
        = form1::MakeColorCommand(findOccurrences_, form1::Utf16(Memo1->Text()), form1::Utf16(Selection), code);
    Memo1->ApplyColorCommand(command);
}
