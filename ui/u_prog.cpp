#include "ui/u_prog.h"

#include "markup/color_code.h"
#include "markup/colorize.h"
#include "ui/application.h"
#include "ui/desktop_colors.h"
#include "ui/utf8.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace {

// QTextDocument separates blocks (paragraphs) by U+2029 in its raw text and in
// a cursor's selected text; the window works with "\n" in their place.
QString WithLineFeeds(QString raw)
{
    return raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// An event handler as a slot. Qt's code between a signal and its slots is
// built without exception support, so an error must not leave the slot: it
// goes to the application's error handler right there.
template <typename... Args> auto Guarded(TForm1 *form, void (TForm1::*handler)(Args...))
{
    return [form, handler](Args... args) {
        try {
            (form->*handler)(args...);
        } catch (...) {
            TApplication::HandleException();
        }
    };
}

} // namespace

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

QString TMemo::text() const
{
    // toPlainText() would turn no-break spaces into spaces.
    return WithLineFeeds(document()->toRawText());
}

QString TMemo::selectedText() const
{
    return WithLineFeeds(textCursor().selectedText());
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    const auto report
        = [this, event] { emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint()); };
    // The middle button's release moves the caret to the click and pastes
    // the X11 selection there, so it is reported before the box acts on it;
    // the others after, so that a click into the marked text that unmarks it
    // reports nothing marked.
    if (event->button() == Qt::MiddleButton) {
        report();
        QPlainTextEdit::mouseReleaseEvent(event);
    } else {
        QPlainTextEdit::mouseReleaseEvent(event);
        report();
    }
}

void TMemo::contextMenuEvent(QContextMenuEvent *event)
{
    // Where the menu opens on the right button's press (X11), the menu takes
    // the release, so the press stands in for it.
    if (event->reason() == QContextMenuEvent::Mouse)
        emit mouseReleased(Qt::RightButton, event->modifiers(), event->pos());
    QPlainTextEdit::contextMenuEvent(event);
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}

TForm1::TForm1(QWidget *parent)
    : TForm1([](std::string_view text, std::string_view selection,
                 std::string_view code) { return markup::ColorizeText(text, selection, code); },
          parent)
{ }

TForm1::TForm1(Colorizer colorize, QWidget *parent)
    : QWidget(parent)
    , colorize_(std::move(colorize))
{
    setWindowTitle(QStringLiteral("Warcraft III - Glintmark - b2"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setGeometry(320, 120, 250, 240);
    setFixedSize(250, 240);

    // The controls in tab order, with their client-area geometry at 96 dpi.
    Label2 = new QLabel(QStringLiteral("Text:"), this);
    Label2->setGeometry(8, 8, 24, 13);
    Memo1 = new TMemo(this);
    Memo1->setGeometry(8, 24, 233, 89);
    Button10 = new QPushButton(QStringLiteral("Farbe aus Palette"), this);
    Button10->setGeometry(8, 120, 233, 25);
    Button1 = new QPushButton(this);
    Button1->setGeometry(8, 152, 75, 25);
    Button2 = new QPushButton(this);
    Button2->setGeometry(88, 152, 75, 25);
    Button3 = new QPushButton(this);
    Button3->setGeometry(168, 152, 75, 25);
    Button4 = new QPushButton(this);
    Button4->setGeometry(8, 184, 75, 25);
    Button5 = new QPushButton(this);
    Button5->setGeometry(88, 184, 75, 25);
    Button6 = new QPushButton(this);
    Button6->setGeometry(168, 184, 75, 25);
    Label1 = new QLabel(QStringLiteral("vom Glintmark-Team"), this);
    Label1->setGeometry(72, 216, 106, 13);
    ColorDialog1 = new QColorDialog(this);
    // A dialog of the desktop's, in the desktop's font.
    ColorDialog1->setFont(QApplication::font());

    const std::array presetButtons {Button1, Button2, Button3, Button4, Button5, Button6};
    for (std::size_t i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setText(QString::fromUtf8(markup::kPresets[i].caption));

    // Labels take the width their text needs in whatever font stands in for
    // MS Sans Serif, as labels that size themselves to their text do.
    for (QLabel *label : {Label2, Label1})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());

    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(Memo1, &TMemo::mouseReleased, this, Guarded(this, &TForm1::Memo1MouseUp));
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
        connect(button, &QPushButton::clicked, this, Guarded(this, handler));

    const std::array<std::pair<QObject *, const char *>, 11> names {{
        {Label2, "Label2"},
        {Memo1, "Memo1"},
        {Button10, "Button10"},
        {Button1, "Button1"},
        {Button2, "Button2"},
        {Button3, "Button3"},
        {Button4, "Button4"},
        {Button5, "Button5"},
        {Button6, "Button6"},
        {Label1, "Label1"},
        {ColorDialog1, "ColorDialog1"},
    }};
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));
    setObjectName(QStringLiteral("Form1"));
}

void TForm1::Memo1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    Selection = Memo1->selectedText();
}

void TForm1::Button1Click()
{
    ApplyColor(markup::kPresets[0].code);
}

void TForm1::Button2Click()
{
    ApplyColor(markup::kPresets[1].code);
}

void TForm1::Button3Click()
{
    ApplyColor(markup::kPresets[2].code);
}

void TForm1::Button4Click()
{
    ApplyColor(markup::kPresets[3].code);
}

void TForm1::Button5Click()
{
    ApplyColor(markup::kPresets[4].code);
}

void TForm1::Button6Click()
{
    ApplyColor(markup::kPresets[5].code);
}

void TForm1::Button10Click()
{
    ColorDialog1->setCurrentColor(confirmedColor_);
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    confirmedColor_ = ColorDialog1->selectedColor();
    ApplyColor(markup::ColorToCode(ToTColor(confirmedColor_), DesktopSystemColor));
}

void TForm1::ApplyColor(std::string_view code)
{
    const QString text = Memo1->text();
    // Build the whole result before touching the box: if anything on the way
    // fails, the error reaches the application's handler and the box keeps
    // its text.
    const std::string colored = colorize_(ToUtf8(text), ToUtf8(Selection), code);
    const QString result = FromUtf8(colored);
    if (result == text)
        return;

    // One edit block: a single undo step, and the box is never seen empty.
    // QTextDocument merges typing into an edit block that ends with an
    // insertion (QTextDocumentPrivate::appendUndoItem), so text typed right
    // after the command would be undone together with it: a blank put in and
    // taken out again makes the block end with a removal.
    QTextCursor cursor(Memo1->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(result);
    cursor.insertText(QStringLiteral(" "));
    cursor.deletePreviousChar();
    cursor.endEditBlock();
    // The box's own cursor was carried along by the edit; the caret goes to
    // the start with nothing marked, as after any new text.
    Memo1->moveCursor(QTextCursor::Start);
}
