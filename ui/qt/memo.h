#pragma once

#include "markup/colorize.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/undo_history.h"

#include <QPlainTextEdit>

#include <optional>

// The text box. Its text as the rest of the window sees it: block breaks are
// "\n", every other character (no-break spaces, pasted line separators) is
// what the box holds. Copying, cutting and dragging out give exactly that
// text too, where QPlainTextEdit's own would fold no-break spaces and line
// separators. Enter and Shift+Enter both break the line, and Insert switches
// between inserting and overtyping. A double click marks the word under the
// mouse (markup::WordAt), and dragging on from it marks whole words.
//
// The box keeps its own undo history (form1::UndoHistory) in place of
// QTextDocument's, whose steps hold every tag end as an edit of its own: Ctrl+Z
// and the context menu's Undo take back one step after another, Ctrl+Shift+Z,
// Ctrl+Y and Redo bring them again. It learns what each edit changed from the
// document's contentsChange, against a copy of the text that it keeps, which
// is also what Text() gives.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // As form1::TextBox has them.
    const QString &Text() const { return text_; }
    QString SelectedText() const;
    void ApplyColorCommand(const markup::ColorCommand<char16_t> &command);

    // The steps that undo and redo would take, as tests check them.
    const form1::UndoHistory &History() const { return history_; }

    // What the box asks before every step (an edit of the user's, a colour
    // command, its undo or its redo) whether there is the memory for it, and
    // how much its history may hold.
    void SetMemory(form1::MemoryProbe haveMemory, std::size_t undoByteLimit);

signals:
    // A mouse button was released over the box (OnMouseUp).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    class OneStep;

    void RecordDocumentChange(int position, int removed, int added);
    void UndoUnrecordedChange(std::string_view refusal);
    void RecordUserEdit(form1::Edit edit);
    void ReplaceText(std::size_t start, std::size_t length, const QString &with);
    void SetTags(const markup::ColorCommand<char16_t> &command, bool in);
    // Gives the document text_ as its whole text; false where memory ran out
    // before the document held it, which then holds what it kept.
    bool SetWholeText() noexcept;
    void FollowDocument() noexcept;
    bool DocumentHolds(QStringView text) const noexcept;
    bool HaveMemoryForTags(const markup::ColorCommand<char16_t> &command) const;
    bool HaveMemoryForEdit(std::size_t removed, std::size_t inserted) const;
    void CutOrDeleteMarking(std::string_view refusal);
    // Whether `bytes` can be had now, asked of the stand-in where a test
    // gave one.
    bool HaveMemory(std::size_t bytes) const;
    void UndoOrRedo(bool undo);

    markup::Span WordUnder(QPoint point) const;
    void Mark(const form1::Marking &marking);
    form1::Place CurrentPlace() const;
    void ShowPlace(const form1::Place &place);
    std::size_t TopPosition() const;
    void AlignTopLine();

    // The document's text as the box last took it, with "\n" between lines.
    QString text_;
    form1::UndoHistory history_;
    form1::MemoryProbe haveMemory_;
    // Set while the box changes the document itself: the change is no
    // edit of the user's, and the box keeps text_ in step itself.
    bool changingText_ = false;
    // Set from a change that the box could not take, for want of memory,
    // until it has put text_ back into the document.
    bool undoingUnrecorded_ = false;
    // The user's event that the box is handling now, whose edits make one
    // step; nullptr between events.
    OneStep *step_ = nullptr;
    // Where the user was when the document last changed or the marking or
    // the view last moved: the place before an edit that comes from outside
    // any event of the box's, such as an entry of the context menu.
    form1::Place shownPlace_ {0, 0, 0};
    bool aligning_ = false;
    // The word that the left button double-clicked, while it is held.
    std::optional<markup::Span> doubleClickedWord_;
};

static_assert(form1::TextBox<TMemo>);
