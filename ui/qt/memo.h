#pragma once

#include "markup/colorize.h"
#include "ui/form1_common.h"

#include <QPlainTextEdit>

#include <optional>

// The text box. Its text as the rest of the window sees it: block breaks are
// "\n", every other character (no-break spaces, pasted line separators) is
// what the box holds. Copying, cutting and dragging out give exactly that
// text too, where QPlainTextEdit's own would fold no-break spaces and line
// separators. Enter and Shift+Enter both break the line. A double click
// marks the word under the mouse (markup::WordAt), and dragging on from it
// marks whole words.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // As form1::TextBox has them. A colour command's undo step inserts only
    // the tags.
    QString Text() const;
    QString SelectedText() const;
    void ApplyColorCommand(const markup::ColorCommand<char16_t> &command);

signals:
    // A mouse button was released over the box (OnMouseUp).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    class TagInsertion;

    // Where the user is: the marking (its anchor and the caret's end) and
    // the first character of the line at the top of the box.
    struct Place {
        int anchor;
        int caret;
        int top;
    };

    // What an undo or redo of a colour command did.
    struct StepReport {
        enum class Outcome { Done, Refused, PartlyDone } outcome;
        Place place;
    };

    markup::Span WordAt(QPoint point) const;
    void Mark(const form1::Marking &marking);
    Place CurrentPlace() const;
    void ShowPlace(const Place &place);
    int TopPosition() const;
    void UndoOrRedo(bool undo);

    std::optional<StepReport> stepReport_;
    // The word that the left button double-clicked, while it is held.
    std::optional<markup::Span> doubleClickedWord_;
};

static_assert(form1::TextBox<TMemo>);
