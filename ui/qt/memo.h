#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <vector>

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

    // Wraps the `length` characters at each of `starts` (positions in text(),
    // in order) in a colour tag with `code`, as one undo step. The caret, the
    // marking and the view stay with the text around them. Throws, with the
    // text unchanged, where the memory for the change cannot be had.
    void insertTags(std::vector<std::size_t> starts, qsizetype length, const QString &code);

signals:
    // A mouse button was released over the box (OnMouseUp).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
};
