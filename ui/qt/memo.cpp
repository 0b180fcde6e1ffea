#include "memo.h"

#include "application.h"
#include "ui/form1_common.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <new>
#include <utility>

namespace {

// QTextDocument separates blocks (paragraphs) by U+2029 in its raw text and in
// a cursor's selected text; the window works with "\n" in their place.
QString WithLineFeeds(QString raw)
{
    return raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Whether a command has so many tags for the length of its text that the
// document takes them faster as its whole new text than one by one. Putting
// a tag end in or taking it out costs about what 40 characters of a whole
// text do (QPlainTextEdit, Qt 6.4: ui_bench).
bool ReplacesWholeText(const QTextDocument &document, const markup::ColorCommand<char16_t> &command)
{
    return 40 * command.pieceCount() > static_cast<std::size_t>(document.characterCount());
}

// Qt's text classes do not survive running out of memory half-way through an
// edit, nor in the layout that follows it, so the memory that putting in or
// taking out a command's tags may take is asked for, and given back, before
// the document is touched. The document's text buffer may move to one of
// twice its size, every tag splits pieces of its piece table, which may move
// to one of twice its size too, and the changed lines are laid out anew; a
// whole new text takes two copies of the text besides, and lands in the
// text buffer whole.
bool HaveMemoryForTags(const QTextDocument &document, const markup::ColorCommand<char16_t> &command)
{
    constexpr std::size_t kPerTag = 192;
    constexpr std::size_t kSlack = 8 << 20;
    const std::size_t characters = static_cast<std::size_t>(document.characterCount()) + command.growth();
    const std::size_t copies = ReplacesWholeText(document, command) ? 10 : 4;
    void *probe = ::operator new(copies *characters + kPerTag * command.starts().size() + kSlack, std::nothrow);
    ::operator delete(probe);
    return probe != nullptr;
}

} // namespace

/*
 * A colour command as an undo step that holds the command (where its tags
 * go), not copies of the text, so that twenty commands on a long text cost
 * little more than the tags themselves. QTextDocument records nothing of the
 * edits made while it undoes or redoes a step, so the tags go in through
 * redo(): the step is put on the stack, taken back while it has done nothing
 * yet, and redone.
 *
 * Undo takes the pieces of the tags out from the back of the text, redo puts
 * them in from the front, so that the text always holds the first so many of
 * them. Qt's text classes are not safe for errors that leave them half-way,
 * so no error leaves undo() or redo(): where one happens, the pieces moved so
 * far are moved back, and the box hears how the step went.
 */
class TMemo::TagInsertion : public QAbstractUndoItem {
public:
    TagInsertion(TMemo *memo, markup::ColorCommand<char16_t> command, Place before)
        : memo_(memo)
        , command_(std::move(command))
        , before_(before)
    { }

    // From now on the step is the user's undo or redo, which asks for its
    // memory first, as the command did.
    void probeMemoryFirst() { probe_ = true; }

    // Makes a step that failed the first time one that does nothing.
    void forget()
    {
        command_ = markup::ColorCommand<char16_t>({}, 0, {});
        inDocument_ = 0;
    }

    void undo() override { MoveTo(0, before_); }

    void redo() override
    {
        const auto moved = [this](int position) {
            return static_cast<int>(command_.ColoredPosition(static_cast<std::size_t>(position)));
        };
        MoveTo(command_.pieceCount(), {moved(before_.anchor), moved(before_.caret), moved(before_.top)});
    }

private:
    using Outcome = StepReport::Outcome;

    void MoveTo(std::size_t goal, const Place &place) noexcept
    {
        if (inDocument_ == goal)
            return;
        memo_->stepReport_ = StepReport {Attempt(goal), place};
    }

    Outcome Attempt(std::size_t goal) noexcept
    {
        const std::size_t start = inDocument_;
        try {
            if (probe_ && !HaveMemoryForTags(*memo_->document(), command_))
                return Outcome::Refused;
            Move(goal);
            return Outcome::Done;
        } catch (...) { }
        try {
            Move(start);
            return Outcome::Refused;
        } catch (...) {
            return Outcome::PartlyDone;
        }
    }

    void Move(std::size_t goal)
    {
        if (goal == inDocument_)
            return;
        QTextCursor cursor(memo_->document());
        // The text of a plain text box has one format throughout; taking it
        // once spares every insertion the lookup of its own.
        const QTextCharFormat format = cursor.charFormat();
        if (ReplacesWholeText(*memo_->document(), command_)) {
            const QString text = memo_->Text();
            const std::u16string changed
                = goal > inDocument_ ? command_.Apply(form1::Utf16(text)) : command_.Revert(form1::Utf16(text));
            cursor.select(QTextCursor::Document);
            cursor.insertText(form1::FromUtf16<QString>(changed), format);
            inDocument_ = goal;
            return;
        }
        const QString opening = form1::FromUtf16<QString>(command_.piece(0).text);
        const QString closing = form1::FromUtf16<QString>(command_.piece(1).text);
        for (; inDocument_ < goal; ++inDocument_) {
            cursor.setPosition(static_cast<int>(command_.piece(inDocument_).position));
            cursor.insertText(inDocument_ % 2 == 0 ? opening : closing, format);
        }
        for (; inDocument_ > goal; --inDocument_) {
            const auto piece = command_.piece(inDocument_ - 1);
            cursor.setPosition(static_cast<int>(piece.position));
            cursor.setPosition(static_cast<int>(piece.position + piece.text.size()), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }

    TMemo *memo_;
    markup::ColorCommand<char16_t> command_;
    Place before_;
    // How many of the command's pieces the text holds: the first so many.
    std::size_t inDocument_ = 0;
    bool probe_ = false;
};

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{ }

QString TMemo::Text() const
{
    // toPlainText() would turn no-break spaces into spaces.
    return WithLineFeeds(document()->toRawText());
}

QString TMemo::SelectedText() const
{
    return WithLineFeeds(textCursor().selectedText());
}

void TMemo::ApplyColorCommand(const markup::ColorCommand<char16_t> &command)
{
    if (command.empty())
        return;
    if (!HaveMemoryForTags(*document(), command))
        throw form1::WindowError(form1::kOutOfMemory);

    auto *insertion = new TagInsertion(this, command, CurrentPlace());
    document()->appendUndoItem(insertion);
    stepReport_.reset();
    document()->undo();
    document()->redo();
    const StepReport report = *std::exchange(stepReport_, std::nullopt);
    if (report.outcome != StepReport::Outcome::Done) {
        // The step is undone (the text is as it was before the command) and
        // stays on the redo side, emptied, so that redoing it changes
        // nothing.
        insertion->forget();
        document()->undo();
        if (report.outcome == StepReport::Outcome::PartlyDone) {
            document()->clearUndoRedoStacks();
            throw form1::WindowError(form1::kStepPartlyDone);
        }
        throw form1::WindowError(form1::kOutOfMemory);
    }
    insertion->probeMemoryFirst();
    ShowPlace(report.place);
}

TMemo::Place TMemo::CurrentPlace() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position(), TopPosition()};
}

int TMemo::TopPosition() const
{
    // The scroll bar counts lines as the box shows them, each line of a
    // wrapped paragraph on its own.
    const QTextBlock block = firstVisibleBlock();
    const QTextLine line = block.layout()->lineAt(verticalScrollBar()->value() - block.firstLineNumber());
    return block.position() + (line.isValid() ? line.textStart() : 0);
}

void TMemo::ShowPlace(const Place &place)
{
    QTextCursor cursor(document());
    cursor.setPosition(place.anchor);
    cursor.setPosition(place.caret, QTextCursor::KeepAnchor);
    setTextCursor(cursor);

    const QTextBlock block = document()->findBlock(place.top);
    if (auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout()))
        layout->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(place.top - block.position());
    verticalScrollBar()->setValue(block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0));
    ensureCursorVisible();
    // Painted now, while the wait cursor still shows.
    viewport()->repaint();
}

// Undoes or redoes one step: an edit of the box's own, or a colour command,
// which also brings back its place. Where a colour command's step finds no
// memory, the text stays as it is and an error says so.
void TMemo::UndoOrRedo(bool undo)
{
    const WaitCursor waiting;
    stepReport_.reset();
    undo ? QPlainTextEdit::undo() : QPlainTextEdit::redo();
    const std::optional<StepReport> report = std::exchange(stepReport_, std::nullopt);
    if (!report)
        return;
    switch (report->outcome) {
    case StepReport::Outcome::Done:
        ShowPlace(report->place);
        return;
    case StepReport::Outcome::Refused:
        // The history has moved the step to its other side, but the text is
        // still that of the side it came from: moving it back puts the
        // history in line with the text again, and changes no text.
        undo ? QPlainTextEdit::redo() : QPlainTextEdit::undo();
        stepReport_.reset();
        throw form1::WindowError(undo ? form1::kUndoRefused : form1::kRedoRefused);
    case StepReport::Outcome::PartlyDone:
        document()->clearUndoRedoStacks();
        throw form1::WindowError(form1::kStepPartlyDone);
    }
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept();
        TApplication::Reported([&] { UndoOrRedo(event->matches(QKeySequence::Undo)); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers().testFlag(Qt::ShiftModifier)) {
        // QPlainTextEdit breaks the line with a line separator (U+2028) on
        // Shift+Enter, which the game takes for a character; both keys start
        // a new line here.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
            event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::mousePressEvent(QMouseEvent *event)
{
    doubleClickedWord_.reset();
    QPlainTextEdit::mousePressEvent(event);
}

// QPlainTextEdit marks a word by its own rule, which takes the game's markup
// for part of it ("cffffcc00History"), and goes back to that word when the
// held mouse moves; the box marks its own word in place of it.
void TMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    doubleClickedWord_ = WordAt(event->position().toPoint());
    Mark({doubleClickedWord_->start, doubleClickedWord_->end});
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (doubleClickedWord_ && event->buttons().testFlag(Qt::LeftButton))
        Mark(form1::WordwiseMarking(*doubleClickedWord_, WordAt(event->position().toPoint())));
}

markup::Span TMemo::WordAt(QPoint point) const
{
    const QTextCursor clicked = cursorForPosition(point);
    const QTextBlock block = clicked.block();
    const markup::Span word
        = markup::WordBeside(form1::Utf16(block.text()), static_cast<std::size_t>(clicked.positionInBlock()));
    const auto start = static_cast<std::size_t>(block.position());
    return {start + word.start, start + word.end};
}

// Marks as the mouse does, and offers the marking to other programs as the
// X11 selection, as a marking made with the mouse is.
void TMemo::Mark(const form1::Marking &marking)
{
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(marking.anchor));
    cursor.setPosition(static_cast<int>(marking.caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && cursor.hasSelection())
        clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        doubleClickedWord_.reset();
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

    // The box's own menu, whose undo and redo go the way of the keys.
    QMenu *menu = createStandardContextMenu(event->pos());
    for (const auto &[name, undo] : {std::pair {"edit-undo", true}, std::pair {"edit-redo", false}}) {
        if (auto *action = menu->findChild<QAction *>(QLatin1String(name))) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                [this, undo = undo] { TApplication::Reported([&] { UndoOrRedo(undo); }); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(SelectedText());
    return mime;
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Qt 6.4's QWidgetTextControl::insertFromMimeData looks at the first of
    // the pasted formats without asking whether there is one, and crashes on
    // an empty clipboard, or on a middle click where no program offers an
    // X11 selection.
    if (!source->formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
}
