#include "memo.h"

#include "application.h"
#include "ui/german_texts.h"
#include "ui/scoped_flag.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/toolkit_strings.h"
#include "ui/window_error.h"

#include <QClipboard>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGlobal>
#include <QtMath>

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

// The document's text from `start`, `length` characters.
QString DocumentText(QTextDocument *document, std::size_t start, std::size_t length)
{
    QTextCursor cursor(document);
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    return WithLineFeeds(cursor.selectedText());
}

// Whether a command has so many tags for the length of its text that the
// document takes them faster as its whole new text than one by one. Putting
// one end of a tag in or taking it out costs about what 700 characters of a
// whole new text do (QPlainTextEdit, Qt 6.4, on 1 MB in lines of 100
// characters: about 9.5 µs a tag end, against 14.5 ms for the whole text).
bool ReplacesWholeText(std::size_t textLength, const markup::ColorCommand<char16_t> &command)
{
    return 700 * command.tagEndCount() > textLength;
}

// How a key changes the text, for the undo history, where it does.
form1::UndoHistory::EditKind EditKindOf(const QKeyEvent *key, bool marked, bool overtyping)
{
    using Kind = form1::UndoHistory::EditKind;
    if (key->matches(QKeySequence::DeleteStartOfWord) || key->key() == Qt::Key_Backspace)
        return marked ? Kind::Other : Kind::DeletingBackward;
    if (key->matches(QKeySequence::DeleteEndOfWord) || key->matches(QKeySequence::Delete))
        return marked ? Kind::Other : Kind::DeletingForward;
    const QString text = key->text();
    const bool typed = !text.isEmpty() && (text.front().isPrint() || text.front() == QLatin1Char('\r'))
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed)
        return Kind::Other;
    return overtyping && !marked ? Kind::Overtyping : Kind::Typing;
}

// The character of `line` whose glyph holds the pixel column `column`, where
// the line's layout has its left edge at `left`; none past the line's end.
//
// Characters are found where Qt's layout puts their glyphs, in their visual
// order (QTextLine::glyphRuns). Not by QTextLine::xToCursor, which in Qt 6.4
// gives the character behind a glyph of several code units (an emoji family)
// for the glyph's right half; nor between the x of the caret positions
// around a character (QTextLine::cursorToX), which Qt 6.4 gives, where a run
// of text goes against the paragraph's direction (an Arabic word behind a
// colour code, a number in Hebrew), as it places the caret: at the run's
// first position, and at some inside it, the x of the run beside it.
//
// A glyph whose edges fall inside pixels takes the column where it starts
// and leaves the one where it ends to the glyph after it.
std::optional<int> CharacterAt(const QTextLayout &layout, const QTextLine &line, int column, qreal left)
{
    const int end = line.textStart() + line.textLength();
    const auto glyphsAt = [&](int start) { return line.glyphRuns(start, layout.nextCursorPosition(start) - start); };
    QList<QGlyphRun> glyphs = glyphsAt(line.textStart());
    for (int at = line.textStart(); at < end;) {
        // A ligature is one glyph for several characters, and glyphRuns gives
        // each of them the ligature and a share of its room, in right-to-left
        // text on the wrong side of it: the ligature is taken whole, for its
        // first character.
        const int cluster = layout.nextCursorPosition(at);
        int next = cluster;
        QList<QGlyphRun> glyphsNext = glyphsAt(next);
        while (next < end && !glyphs.isEmpty() && glyphsNext == glyphs) {
            next = layout.nextCursorPosition(next);
            glyphsNext = glyphsAt(next);
        }
        QRectF box;
        for (const QGlyphRun &run : next == cluster ? glyphs : line.glyphRuns(at, next - at))
            box |= run.boundingRect();
        // A tab has no glyph, only room.
        if (glyphs.isEmpty() && layout.text().at(at) == QLatin1Char('\t'))
            box = QRectF(QPointF(line.cursorToX(at), 0), QPointF(line.cursorToX(next), 1)).normalized();
        if (!box.isEmpty() && qFloor(left + box.left()) <= column && column < qFloor(left + box.right()))
            return at;
        at = next;
        glyphs = std::move(glyphsNext);
    }
    return std::nullopt;
}

} // namespace

/*
 * One event of the user's that may edit the text (a key, a drop, an input
 * method's text): what it changes is one step of the history, of the kind
 * given. A key that overtypes, for one, takes a character out and puts one in
 * as two changes of the document.
 */
class TMemo::OneStep {
public:
    OneStep(TMemo *memo, form1::UndoHistory::EditKind kind)
        : memo_(memo)
        , outer_(memo->step_)
        , kind_(kind)
        , before_(memo->CurrentPlace())
    {
        if (outer_ == nullptr)
            memo_->step_ = this;
    }
    OneStep(const OneStep &) = delete;
    OneStep &operator=(const OneStep &) = delete;

    ~OneStep()
    {
        if (outer_ != nullptr)
            return;
        memo_->step_ = nullptr;
        if (edit_) {
            TApplication::Reported([this] {
                try {
                    memo_->history_.RecordEdit(*edit_, kind_, before_, memo_->CurrentPlace());
                } catch (const std::bad_alloc &) {
                    // Without the memory to record the edit, the box takes
                    // it back, so that the history still fits the text.
                    memo_->ReplaceText(edit_->start, edit_->inserted.size(), form1::FromUtf16<QString>(edit_->removed));
                    memo_->ShowPlace(before_);
                    throw form1::WindowError(form1::kOutOfMemory);
                }
            });
        }
        memo_->shownPlace_ = memo_->CurrentPlace();
    }

    // Adds a change of the document, made to `text` (the box's text before
    // it), to what the event has changed so far.
    void Add(form1::Edit change, QStringView text)
    {
        if (!edit_) {
            edit_ = std::move(change);
            return;
        }
        // Both as places in `text`: what the event has put in so far, and
        // what the change takes out.
        form1::Edit &sofar = *edit_;
        const std::size_t start = std::min(sofar.start, change.start);
        const std::size_t end = std::max(sofar.start + sofar.inserted.size(), change.start + change.removed.size());
        const auto between = [text](std::size_t from, std::size_t to) {
            return from < to ? form1::Utf16(text.mid(static_cast<qsizetype>(from), static_cast<qsizetype>(to - from)))
                             : std::u16string_view();
        };
        std::u16string removed(between(start, sofar.start));
        removed.append(sofar.removed).append(between(sofar.start + sofar.inserted.size(), end));
        std::u16string inserted(between(start, change.start));
        inserted.append(change.inserted).append(between(change.start + change.removed.size(), end));
        sofar = {start, std::move(removed), std::move(inserted)};
    }

private:
    TMemo *memo_;
    OneStep *outer_;
    form1::UndoHistory::EditKind kind_;
    form1::Place before_;
    std::optional<form1::Edit> edit_;
};

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Every tag end of a command would be a step of QTextDocument's own,
    // kept with the cursors it moved; the box's history holds the command.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::RecordDocumentChange);
    const auto shown = [this] {
        if (step_ == nullptr && !changingText_)
            shownPlace_ = CurrentPlace();
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, shown);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, shown);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy != 0)
            AlignTopLine();
    });
}

// QPlainTextEdit scrolls the view by whole pixels, though its lines are a
// fraction of a pixel high, and keeps what it rounded off to add to the next
// scroll: the same line at the top then stands a pixel higher or lower
// depending on how the view got there. The box takes that fraction back after
// every scroll, so that a line at the top always stands at the same pixel,
// and undo brings back the view as it was. (Qt takes it back itself where it
// scrolls with the view's painting switched off.)
void TMemo::AlignTopLine()
{
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    if (bar->minimum() == bar->maximum() || aligning_)
        return;
    aligning_ = true;
    viewport()->setUpdatesEnabled(false);
    bar->setValue(value > bar->minimum() ? value - 1 : value + 1);
    bar->setValue(value);
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    aligning_ = false;
}

void TMemo::SetMemory(form1::MemoryProbe haveMemory, std::size_t undoByteLimit)
{
    haveMemory_ = std::move(haveMemory);
    history_ = form1::UndoHistory(undoByteLimit);
}

QString TMemo::SelectedText() const
{
    return WithLineFeeds(textCursor().selectedText());
}

// Records a change of the document that the box did not make itself: in
// text_, and as the user's edit in the history. QTextDocument reports some
// changes (setPlainText's) in parts whose lengths do not add up; the box then
// takes the whole text anew.
void TMemo::RecordDocumentChange(int position, int removed, int added)
{
    if (changingText_ || undoingUnrecorded_)
        return;
    try {
        const auto start = static_cast<std::size_t>(position);
        const auto oldLength = static_cast<std::size_t>(text_.size());
        const auto newLength = static_cast<std::size_t>(document()->characterCount() - 1);
        // The document counts the end of its last block, which the text
        // does not have.
        const std::size_t removedHere = start <= oldLength ? std::min<std::size_t>(removed, oldLength - start) : 0;
        form1::Edit edit;
        if (start > oldLength || newLength + removedHere < oldLength
            || newLength + removedHere - oldLength > static_cast<std::size_t>(added)) {
            edit = WholeTextEdit(WithLineFeeds(document()->toRawText()));
        } else {
            const std::size_t insertedHere = newLength + removedHere - oldLength;
            edit = {start, std::u16string(form1::Utf16(QStringView(text_).mid(position, removedHere))),
                std::u16string(form1::Utf16(DocumentText(document(), start, insertedHere)))};
        }
        if (edit.removed != edit.inserted)
            RecordUserEdit(std::move(edit));
    } catch (...) {
        // Qt's text classes call this from the middle of a change, in code
        // that knows no exceptions: the box takes the change back once they
        // are done with it, as it would have if the change had failed.
        undoingUnrecorded_ = true;
        QMetaObject::invokeMethod(this, &TMemo::UndoUnrecordedChange, Qt::QueuedConnection);
    }
}

void TMemo::UndoUnrecordedChange()
{
    TApplication::Reported([this] {
        {
            const form1::ScopedFlag changing(changingText_);
            const auto done = qScopeGuard([this] { undoingUnrecorded_ = false; });
            document()->setPlainText(text_);
        }
        ShowPlace(shownPlace_);
        throw form1::WindowError(form1::kOutOfMemory);
    });
}

// Where `now` differs from text_: all between their common start and end.
form1::Edit TMemo::WholeTextEdit(QString now) const
{
    const std::u16string_view before = form1::Utf16(text_);
    const std::u16string_view after = form1::Utf16(now);
    const std::size_t limit = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < limit && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < limit - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, std::u16string(before.substr(prefix, before.size() - prefix - suffix)),
        std::u16string(after.substr(prefix, after.size() - prefix - suffix))};
}

// Records the user's edit in the history, or in the step of the event that
// makes it, and in text_: both, or, where memory runs out, neither.
void TMemo::RecordUserEdit(form1::Edit edit)
{
    const auto start = static_cast<qsizetype>(edit.start);
    const auto removed = static_cast<qsizetype>(edit.removed.size());
    const QString inserted = form1::FromUtf16<QString>(edit.inserted);
    // Made room for first, so that the replacement cannot fail once the
    // history has the edit.
    text_.reserve(text_.size() - removed + inserted.size());
    if (step_ != nullptr) {
        step_->Add(std::move(edit), text_);
    } else {
        const form1::Place after = CurrentPlace();
        history_.RecordEdit(std::move(edit), form1::UndoHistory::EditKind::Other, shownPlace_, after);
        shownPlace_ = after;
    }
    text_.replace(start, removed, inserted);
}

void TMemo::ReplaceText(std::size_t start, std::size_t length, const QString &with)
{
    const form1::ScopedFlag changing(changingText_);
    // Made room for first, so that the copy cannot fail once the document
    // has the change.
    text_.reserve(text_.size() - static_cast<qsizetype>(length) + with.size());
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    cursor.insertText(with);
    text_.replace(static_cast<qsizetype>(start), static_cast<qsizetype>(length), with);
}

// Qt's text classes do not survive running out of memory half-way through an
// edit, nor in the layout that follows it, so the memory that putting in or
// taking out a command's tags may take is asked for, and given back, before
// the document is touched. The document's text buffer may move to one of
// twice its size, every tag end splits a piece of its piece table, which may
// move to one of twice its size too, and the changed lines are laid out anew; a
// whole new text takes the document's copy of it, its layout and the box's
// own copy besides.
bool TMemo::HaveMemoryForTags(const markup::ColorCommand<char16_t> &command) const
{
    constexpr std::size_t kPerOccurrence = 192;
    constexpr std::size_t kSlack = 8 << 20;
    const std::size_t characters = static_cast<std::size_t>(text_.size()) + command.growth();
    const std::size_t copies = ReplacesWholeText(characters, command) ? 10 : 4;
    return HaveMemory(copies * characters * sizeof(char16_t) + kPerOccurrence * command.starts().size() + kSlack);
}

bool TMemo::HaveMemory(std::size_t bytes) const
{
    if (haveMemory_)
        return haveMemory_(std::span(&bytes, 1));
    void *probe = ::operator new(bytes, std::nothrow);
    ::operator delete(probe);
    return probe != nullptr;
}

// Puts the tags of `command` into the text, or takes them out: one by one,
// or, where there are many, as the whole new text. Where memory runs out
// half-way, what was done is undone, and std::bad_alloc says so; where even
// that fails, the box holds what the document holds, and a WindowError with
// kStepPartlyDone says so.
void TMemo::SetTags(const markup::ColorCommand<char16_t> &command, bool in)
{
    const form1::ScopedFlag changing(changingText_);
    // The box's copy changes in place, in the room made for it here, before
    // anything changes, so that it cannot fail to follow the document.
    const qsizetype size = text_.size();
    const auto growth = static_cast<qsizetype>(command.growth());
    text_.reserve(in ? size + growth : size);
    const auto changeCopy = [this, &command, size, growth](bool putIn) {
        if (putIn) {
            text_.resize(size + growth);
            command.ColorInPlace({reinterpret_cast<char16_t *>(text_.data()), static_cast<std::size_t>(text_.size())});
        } else {
            command.UncolorInPlace(
                {reinterpret_cast<char16_t *>(text_.data()), static_cast<std::size_t>(text_.size())});
            text_.resize(text_.size() - growth);
        }
    };
    if (ReplacesWholeText(static_cast<std::size_t>(size), command)) {
        changeCopy(in);
        try {
            document()->setPlainText(text_);
        } catch (...) {
            changeCopy(!in);
            throw;
        }
        return;
    }
    // Put in from the front, or taken out from the back, so that every tag
    // end's place holds while the others move. The tag ends of one paragraph
    // go in within one edit block, so that the document lays the paragraph
    // out once, not once for every tag end (a tooltip is one long
    // paragraph); an edit block over several paragraphs would have it clear
    // the layout of every paragraph between the first and the last.
    QTextCursor cursor(document());
    QTextBlock paragraph;
    const auto blockDone = qScopeGuard([&] {
        if (paragraph.isValid())
            cursor.endEditBlock();
    });
    // The text of a plain text box has one format throughout; taking it once
    // spares every insertion the lookup of its own.
    const QTextCharFormat format = cursor.charFormat();
    const QString opening = form1::FromUtf16<QString>(command.tagEnd(0).text);
    const QString closing = form1::FromUtf16<QString>(command.tagEnd(1).text);
    const std::size_t count = command.tagEndCount();
    const auto move = [&](std::size_t step, bool putIn) {
        const std::size_t index = in ? step : count - 1 - step;
        const auto end = command.tagEnd(index);
        cursor.setPosition(static_cast<int>(end.position));
        if (cursor.block() != paragraph) {
            if (paragraph.isValid())
                cursor.endEditBlock();
            paragraph = cursor.block();
            cursor.beginEditBlock();
        }
        if (putIn) {
            cursor.insertText(index % 2 == 0 ? opening : closing, format);
        } else {
            cursor.setPosition(static_cast<int>(end.position + end.text.size()), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    };
    std::size_t moved = 0;
    try {
        for (; moved < count; ++moved)
            move(moved, in);
    } catch (...) {
        try {
            while (moved-- > 0)
                move(moved, !in);
        } catch (...) {
            text_ = WithLineFeeds(document()->toRawText());
            throw form1::WindowError(form1::kStepPartlyDone);
        }
        throw;
    }
    changeCopy(in);
}

void TMemo::ApplyColorCommand(const markup::ColorCommand<char16_t> &command)
{
    if (command.empty())
        return;
    if (!HaveMemoryForTags(command))
        throw form1::WindowError(form1::kOutOfMemory);
    const form1::Place before = CurrentPlace();
    const auto moved = [&command](std::size_t position) { return command.ColoredPosition(position); };
    const form1::Place after {moved(before.anchor), moved(before.caret), moved(before.top)};
    try {
        SetTags(command, true);
        try {
            history_.RecordCommand(command, before, after);
        } catch (...) {
            SetTags(command, false);
            throw;
        }
    } catch (const std::bad_alloc &) {
        ShowPlace(before);
        throw form1::WindowError(form1::kOutOfMemory);
    } catch (const form1::WindowError &) {
        history_.Clear();
        throw;
    }
    ShowPlace(after);
}

// Takes back the newest step of the history, or brings back the one undone
// last, with the marking and the view of its side. Where there is not the
// memory for it, the text stays as it was, and so does the history.
void TMemo::UndoOrRedo(bool undo)
{
    const form1::UndoHistory::Step *step = undo ? history_.ToUndo() : history_.ToRedo();
    if (step == nullptr)
        return;
    const WaitCursor waiting;
    const form1::Place here = CurrentPlace();
    try {
        if (const auto *edit = std::get_if<form1::Edit>(&step->change)) {
            const std::u16string_view out = undo ? edit->inserted : edit->removed;
            const std::u16string_view in = undo ? edit->removed : edit->inserted;
            if (!HaveMemory(
                    2 * form1::LengthAfter(*step, undo, static_cast<std::size_t>(text_.size())) * sizeof(char16_t)))
                throw std::bad_alloc();
            ReplaceText(edit->start, out.size(), form1::FromUtf16<QString>(in));
        } else {
            const auto &command = std::get<markup::ColorCommand<char16_t>>(step->change);
            if (!HaveMemoryForTags(command))
                throw std::bad_alloc();
            SetTags(command, !undo);
        }
    } catch (const std::bad_alloc &) {
        ShowPlace(here);
        throw form1::WindowError(undo ? form1::kUndoRefused : form1::kRedoRefused);
    } catch (const form1::WindowError &) {
        history_.Clear();
        throw;
    }
    ShowPlace(undo ? step->before : step->after);
    if (undo)
        history_.Undone();
    else
        history_.Redone();
}

form1::Place TMemo::CurrentPlace() const
{
    const QTextCursor cursor = textCursor();
    return {static_cast<std::size_t>(cursor.anchor()), static_cast<std::size_t>(cursor.position()), TopPosition()};
}

std::size_t TMemo::TopPosition() const
{
    // The scroll bar counts lines as the box shows them, each line of a
    // wrapped paragraph on its own.
    const QTextBlock block = firstVisibleBlock();
    const QTextLine line = block.layout()->lineAt(verticalScrollBar()->value() - block.firstLineNumber());
    return static_cast<std::size_t>(block.position() + (line.isValid() ? line.textStart() : 0));
}

void TMemo::ShowPlace(const form1::Place &place)
{
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(place.anchor));
    cursor.setPosition(static_cast<int>(place.caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);

    const QTextBlock block = document()->findBlock(static_cast<int>(place.top));
    if (auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout()))
        layout->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(place.top) - block.position());
    verticalScrollBar()->setValue(block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0));
    ensureCursorVisible();
    shownPlace_ = CurrentPlace();
    // Painted now, while the wait cursor still shows.
    viewport()->repaint();
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const bool redo = event->matches(QKeySequence::Redo)
        || (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
    if (event->matches(QKeySequence::Undo) || redo) {
        event->accept();
        TApplication::Reported([&] { UndoOrRedo(!redo); });
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        event->accept();
        return;
    }
    const OneStep step(this, EditKindOf(event, textCursor().hasSelection(), overwriteMode()));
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

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const OneStep step(this, form1::UndoHistory::EditKind::Other);
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::dropEvent(QDropEvent *event)
{
    const OneStep step(this, form1::UndoHistory::EditKind::Other);
    QPlainTextEdit::dropEvent(event);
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
    doubleClickedWord_ = WordUnder(event->position().toPoint());
    Mark({doubleClickedWord_->start, doubleClickedWord_->end});
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (doubleClickedWord_ && event->buttons().testFlag(Qt::LeftButton))
        Mark(form1::WordwiseMarking(*doubleClickedWord_, WordUnder(event->position().toPoint())));
}

// The word that a double click at `point` marks, by the character whose glyph
// holds the point, not by the caret position nearest to it: a click on the
// right half of the "r" of "|r" is on the markup, not behind it.
markup::Span TMemo::WordUnder(QPoint point) const
{
    const QTextCursor caret = cursorForPosition(point);
    const QTextBlock block = caret.block();
    const auto start = static_cast<std::size_t>(block.position());
    form1::Pointer pointer {start + static_cast<std::size_t>(caret.positionInBlock()), false};
    const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    const QTextLayout *layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (point.y() < origin.y() + line.y() || point.y() >= origin.y() + line.y() + line.height())
            continue;
        if (const std::optional<int> at = CharacterAt(*layout, line, point.x(), origin.x()))
            pointer = {start + static_cast<std::size_t>(*at), true};
        break;
    }
    return form1::WordUnder(form1::Utf16(text_), pointer);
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
        const OneStep step(this, form1::UndoHistory::EditKind::Other);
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

    // The box's own menu, whose undo and redo go the way of the keys, and
    // are there where the box's history has a step to take.
    QMenu *menu = createStandardContextMenu(event->pos());
    for (const auto &[name, undo] : {std::pair {"edit-undo", true}, std::pair {"edit-redo", false}}) {
        if (auto *action = menu->findChild<QAction *>(QLatin1String(name))) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled((undo ? history_.ToUndo() : history_.ToRedo()) != nullptr);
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
