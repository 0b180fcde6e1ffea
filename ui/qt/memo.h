#pragma once

#include "markup/colorize.h"

#include <QPlainTextEdit>

#include <optional>

// The text box. Its text as the rest of the window sees it: block breaks are
// "\n", every other character (no-break spaces, pasted line separators) is
// what the box holds. Copying, cutting and dragging out give exactly that
// text too, where QPlainTextEdit's own would fold no-break spaces and line
// separators. Enter and Shift+Enter both break the line.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    QString Text() const;
    // The marked text; empty where nothing is marked.
    QString SelectedText() const;

    // Carries out `command`, made for Text(), as one undo step that inserts
    // only the tags. The marking moves with the text, the text at the top
    // of the box stays there, and the caret stays in sight; undo and redo
    // bring back the marking and the view of either side. Returns false,
    // with the text as it was, where the box has not the memory for the
    // coloured text.
    bool ApplyColorCommand(const markup::ColorCommand<char16_t> &command);

signals:
    // A mouse button was released over the box (OnMouseUp).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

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

    Place CurrentPlace() const;
    void ShowPlace(const Place &place);
    int TopPosition() const;
    void UndoOrRedo(bool undo);

    std::optional<StepReport> stepReport_;
};
