#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QColorDialog;
class QLabel;
class QPushButton;

// The text box. Its text as the rest of the window sees it: block breaks are
// "\n", every other character (no-break spaces, Shift+Enter's line
// separators) is what the box holds. Copying, cutting and dragging out give
// exactly that text too, where QPlainTextEdit's own would fold no-break spaces
// and line separators.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    QString text() const;
    QString selectedText() const;

signals:
    // A mouse button was released over the box (OnMouseUp).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Turns text, selection and colour code into the coloured text.
    using Colorizer = std::function<std::string(std::string_view, std::string_view, std::string_view)>;

    explicit TForm1(QWidget *parent = nullptr);
    // For tests: a colourer that stands in for ColorizeText.
    explicit TForm1(Colorizer colorize, QWidget *parent = nullptr);

    // The text selected at the last mouse release over the text box.
    const QString &selection() const { return Selection; }

private:
    void Memo1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button10Click();
    void ApplyColor(std::string_view code);

    TMemo *Memo1;
    QPushButton *Button10;
    QLabel *Label2;
    QLabel *Label1;
    QColorDialog *ColorDialog1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;

    Colorizer colorize_;
    QString Selection;
    QColor confirmedColor_ = Qt::black;
};
