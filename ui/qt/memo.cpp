#include "memo.h"

#include "application.h"
#include "markup/colorize.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <exception>
#include <new>
#include <utility>

namespace {

// QTextDocument separates blocks (paragraphs) by U+2029 in its raw text and in
// a cursor's selected text; the window works with "\n" in their place.
QString WithLineFeeds(QString raw)
{
    return raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Qt's text classes do not survive running out of memory half-way through an
// edit, so the memory that inserting the tags may take is asked for, and given
// back, before the document is touched: where there is none, the command fails
// with the text as it was. The document's text buffer may move to one of
// twice its size, and every piece of a tag adds two entries to its piece
// table, which may move to one of twice its size too.
void EnsureMemoryForTags(qsizetype documentLength, std::size_t tags, qsizetype tagLength)
{
    constexpr std::size_t kPerTag = 192;
    constexpr std::size_t kSlack = 8 << 20;
    const std::size_t characters
        = static_cast<std::size_t>(documentLength) + tags * static_cast<std::size_t>(tagLength);
    void *probe = ::operator new(4 * characters + kPerTag * tags + kSlack, std::nothrow);
    if (probe == nullptr)
        throw std::bad_alloc();
    ::operator delete(probe);
}

/*
 * A colour command as an undo step that holds where its tags go, not copies
 * of the text, so that twenty commands on a long text cost little more than
 * the tags themselves. QTextDocument records nothing of the edits made while
 * it undoes or redoes a step, so the tags go in through redo(): the step is
 * put on the stack, taken back while it has done nothing yet, and redone.
 *
 * Qt's text classes are not safe for errors that leave them half-way, so no
 * error may leave undo() or redo(): one that happens is kept, and the tags
 * that a redo() had inserted so far are taken out again.
 */
class TagInsertion : public QAbstractUndoItem {
public:
    TagInsertion(QTextDocument *document, std::vector<std::size_t> starts, qsizetype length, QString open)
        : document_(document)
        , starts_(std::move(starts))
        , length_(length)
        , open_(std::move(open))
    { }

    const std::vector<std::size_t> &starts() const { return starts_; }

    // The error of the last undo() or redo(), if it failed.
    std::exception_ptr failure() const { return failure_; }

    // From now on an error is shown when it happens, and the undo history,
    // which no longer fits the text, is given up.
    void reportFailures() { reportFailures_ = true; }

    // Makes the step one that does nothing, after it failed the first time.
    // It stays on the stack, where it takes one undo that changes nothing.
    void forget() { starts_.clear(); }

    void undo() override
    {
        if (!inserted_)
            return;
        Guarded([this] {
            const qsizetype tag = TagLength();
            QTextCursor cursor(document_);
            for (std::size_t i = starts_.size(); i-- > 0;) {
                const qsizetype start = static_cast<qsizetype>(starts_[i]) + static_cast<qsizetype>(i) * tag;
                Remove(cursor, start + open_.size() + length_, close_.size());
                Remove(cursor, start, open_.size());
            }
            inserted_ = false;
        });
    }

    void redo() override
    {
        if (inserted_)
            return;
        Guarded([this] {
            // Redone with the keyboard, the step asks for its memory first,
            // as the command did.
            if (reportFailures_)
                EnsureMemoryForTags(document_->characterCount(), starts_.size(), TagLength());
            QTextCursor cursor(document_);
            // The text of a plain text box has one format throughout; taking
            // it once spares every insertion the lookup of its own.
            const QTextCharFormat format = cursor.charFormat();
            for (auto start = starts_.rbegin(); start != starts_.rend(); ++start) {
                Insert(cursor, static_cast<qsizetype>(*start) + length_, close_, format);
                Insert(cursor, static_cast<qsizetype>(*start), open_, format);
            }
            inserted_ = true;
        });
    }

private:
    qsizetype TagLength() const { return open_.size() + close_.size(); }

    void Insert(QTextCursor &cursor, qsizetype position, const QString &piece, const QTextCharFormat &format)
    {
        cursor.setPosition(static_cast<int>(position));
        cursor.insertText(piece, format);
        ++piecesInserted_;
    }

    void Remove(QTextCursor &cursor, qsizetype position, qsizetype size)
    {
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position + size), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    template <typename Edit> void Guarded(Edit edit)
    {
        failure_ = nullptr;
        piecesInserted_ = 0;
        try {
            edit();
        } catch (...) {
            failure_ = std::current_exception();
            TakeBackInsertedPieces();
            if (reportFailures_)
                ReportLater(document_);
        }
    }

    // Pieces go in from the back of the text to its front, so each went in
    // where the text before it was still as it had been; taking them out in
    // the opposite order finds each there again, and needs no memory.
    void TakeBackInsertedPieces()
    {
        QTextCursor cursor(document_);
        for (std::size_t piece = piecesInserted_; piece-- > 0;) {
            const std::size_t start = starts_[starts_.size() - 1 - piece / 2];
            if (piece % 2 == 0)
                Remove(cursor, static_cast<qsizetype>(start) + length_, close_.size());
            else
                Remove(cursor, static_cast<qsizetype>(start), open_.size());
        }
    }

    // An undo or redo that failed leaves a text that the steps around it no
    // longer fit, so they go; the error box comes when Qt is done with the
    // step.
    static void ReportLater(QTextDocument *document)
    {
        QMetaObject::invokeMethod(
            document,
            [document] {
                document->clearUndoRedoStacks();
                TApplication::ShowError(QStringLiteral("Der Schritt ließ sich nicht ganz rückgängig machen oder "
                                                       "wiederholen. Der Verlauf für Rückgängig ist gelöscht."));
            },
            Qt::QueuedConnection);
    }

    QTextDocument *document_;
    std::vector<std::size_t> starts_;
    qsizetype length_;
    QString open_;
    const QString close_ = QStringLiteral("|r");
    bool inserted_ = false;
    bool reportFailures_ = false;
    std::exception_ptr failure_;
    // How many tags and closing tags the running redo() has inserted.
    std::size_t piecesInserted_ = 0;
};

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

void TMemo::insertTags(std::vector<std::size_t> starts, qsizetype length, const QString &code)
{
    if (starts.empty())
        return;
    const QString open = QStringLiteral("|c") + code;
    EnsureMemoryForTags(document()->characterCount(), starts.size(), open.size() + 2);

    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const int firstLine = verticalScrollBar()->value();

    auto *insertion = new TagInsertion(document(), std::move(starts), length, open);
    document()->appendUndoItem(insertion);
    document()->undo();
    document()->redo();
    if (insertion->failure()) {
        insertion->forget();
        std::rethrow_exception(insertion->failure());
    }
    insertion->reportFailures();

    const auto moved = [&](int at) {
        return static_cast<int>(markup::ColoredPosition(insertion->starts(), static_cast<std::size_t>(length),
            static_cast<std::size_t>(code.size()), static_cast<std::size_t>(at)));
    };
    QTextCursor cursor = textCursor();
    cursor.setPosition(moved(anchor));
    cursor.setPosition(moved(position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(firstLine);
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
