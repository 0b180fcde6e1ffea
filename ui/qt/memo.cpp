#include "memo.h"

#include "application.h"
#include "ui/german_texts.h"
#include "ui/scoped_flag.h"
#include "ui/services.h"
#include "ui/steps.h"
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

#include <algorithm>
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

// The document's character at `position`, "\n" between lines.
QChar DocumentCharacter(const QTextDocument *document, int position) noexcept
{
    const QChar character = document->characterAt(position);
    return character == QChar::ParagraphSeparator ? QChar(u'\n') : character;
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

// Whether QPlainTextEdit puts the text of `key` in, as Qt 6.4 decides it
// (QInputControl::isAcceptableInput): a printable character, a format
// character (a joiner, a direction mark) also with Ctrl held, a private-use
// character, a character outside the BMP, and a tab, with any modifiers but
// Ctrl or Ctrl+Shift; Enter and Shift+Enter break the line.
bool TypesText(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::InsertParagraphSeparator) || key->matches(QKeySequence::InsertLineSeparator))
        return true;
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    if (key->modifiers() == Qt::ControlModifier || key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || first == u'\t';
}

// What a key does to the text: the kind of its edit for the undo history,
// the message that refuses it where memory is short (none for a key that
// edits nothing: QPlainTextEdit edits the text on the keys named here and on
// those whose text it types, TypesText), and how much it may take out and put
// in, as the box asks for the memory before Qt makes the change. A paste asks
// for its own once the pasted text is known (insertFromMimeData).
struct KeyEdit {
    form1::UndoHistory::EditKind kind;
    std::string_view refusal;
    std::size_t removed;
    std::size_t inserted;
};

KeyEdit KeyEditOf(const QKeyEvent *key, const QTextCursor &cursor, bool overtyping)
{
    using Kind = form1::UndoHistory::EditKind;
    const bool marked = cursor.hasSelection();
    const auto marking = static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart());
    if (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier))
        return {Kind::Other, form1::kPasteRefused, 0, 0};
    if (key->matches(QKeySequence::Cut))
        return {Kind::Other, form1::kCutRefused, marking, 0};
    // Without a marking, a deletion takes out at most the paragraph (a
    // word, or the line break at its end).
    const auto paragraph = static_cast<std::size_t>(cursor.block().length());
    const std::size_t deleted = marked ? marking : paragraph;
    if (key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::Backspace)
        || key->key() == Qt::Key_Backspace)
        return {form1::KindOfKeyEdit(Kind::DeletingBackward, marked), form1::kDeleteRefused, deleted, 0};
    if (key->matches(QKeySequence::DeleteEndOfWord) || key->matches(QKeySequence::Delete))
        return {form1::KindOfKeyEdit(Kind::DeletingForward, marked), form1::kDeleteRefused, deleted, 0};
    // Deleting to the end of the line (Ctrl+K on X11) takes out from the
    // marking's anchor to the end of the caret's paragraph.
    if (key->matches(QKeySequence::DeleteEndOfLine))
        return {form1::KindOfKeyEdit(Kind::DeletingForward, marked), form1::kDeleteRefused, marking + paragraph, 0};
    if (!TypesText(key))
        return {Kind::Other, {}, 0, 0};
    const auto typed = static_cast<std::size_t>(std::max<qsizetype>(key->text().size(), 1));
    // Overtyping takes out the character behind the caret.
    return {form1::KindOfKeyEdit(overtyping ? Kind::Overtyping : Kind::Typing, marked), form1::kTypingRefused,
        marked ? marking : 2, typed};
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
 * method's text, an entry of the context menu): what it changes is one step
 * of the history, of the kind given. A key that overtypes, for one, takes a
 * character out and puts one in as two changes of the document. Where the
 * box refuses the event's edit for want of memory, the error box says so,
 * with the message given, once Qt is done with the event.
 */
class TMemo::OneStep {
public:
    OneStep(TMemo *memo, form1::UndoHistory::EditKind kind, std::string_view refusal)
        : memo_(memo)
        , outer_(memo->step_)
        , kind_(kind)
        // An error box never goes without its message.
        , refusal_(refusal.empty() ? form1::kOutOfMemory : refusal)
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
        if (waiting_) {
            // Painted now, while the wait cursor still shows.
            memo_->viewport()->repaint();
            waiting_.reset();
        }
        if (failed_) {
            // Once a change of the event could not be recorded, the box puts
            // back the text from before the whole event
            // (UndoUnrecordedChange): its copy loses the event's changes
            // before that one too, in the room that it had for that text.
            if (edit_) {
                try {
                    memo_->text_.replace(static_cast<qsizetype>(edit_->start),
                        static_cast<qsizetype>(edit_->inserted.size()),
                        reinterpret_cast<const QChar *>(edit_->removed.data()),
                        static_cast<qsizetype>(edit_->removed.size()));
                } catch (const std::bad_alloc &) {
                    // The text goes back to what the copy holds, which the
                    // history does not know.
                    memo_->history_.Clear();
                }
            }
            memo_->shownPlace_ = before_;
            return;
        }
        if (refused_) {
            TApplication::Reported([this] {
                TakeBack();
                throw form1::WindowError(refusal_);
            });
        } else if (edit_) {
            TApplication::Reported([this] {
                try {
                    memo_->history_.RecordEdit(*edit_, kind_, before_, memo_->CurrentPlace());
                } catch (const std::bad_alloc &) {
                    // Without the memory to record the edit, the box takes
                    // it back, so that the history still fits the text.
                    TakeBack();
                    throw form1::WindowError(refusal_);
                }
            });
        }
        memo_->shownPlace_ = memo_->CurrentPlace();
    }

    std::string_view refusal() const { return outer_ != nullptr ? outer_->refusal() : refusal_; }

    // The event's edit is refused: it changes nothing, and the error box
    // says so when the event is done.
    void Refuse()
    {
        if (outer_ != nullptr)
            outer_->Refuse();
        else
            refused_ = true;
    }

    // The event may take long: the wait cursor shows until the box has
    // painted what it did.
    void Wait()
    {
        if (outer_ != nullptr)
            outer_->Wait();
        else if (!waiting_)
            waiting_.emplace();
    }

    // A change of the event could not be recorded: the event is taken back
    // whole. Called on the event's outermost step (step_).
    void Fail() { failed_ = true; }

    // Adds a change of the document, made to `text` (the box's text before
    // it), to what the event has changed so far.
    void Add(form1::Edit change, QStringView text)
    {
        if (!edit_) {
            edit_ = std::move(change);
            return;
        }
        edit_ = form1::Combined(*edit_, change, form1::Utf16(text));
    }

private:
    // Takes back what the event changed, and shows the place from before
    // it: Qt may have changed the text before it asked for the rest of the
    // edit (a drop that moves the marking takes it out first), and moved the
    // caret (a middle click moves it to the click, then pastes). Where even
    // that fails, the text keeps what the document holds, and the history,
    // which does not know it, is cleared.
    void TakeBack()
    {
        if (edit_) {
            try {
                memo_->ReplaceText(edit_->start, edit_->inserted.size(), form1::FromUtf16<QString>(edit_->removed));
            } catch (...) {
                memo_->FollowDocument();
                memo_->history_.Clear();
                throw form1::WindowError(form1::kStepNotTakenBack);
            }
        }
        memo_->ShowPlace(before_);
    }

    TMemo *memo_;
    OneStep *outer_;
    form1::UndoHistory::EditKind kind_;
    std::string_view refusal_;
    form1::Place before_;
    std::optional<form1::Edit> edit_;
    bool refused_ = false;
    bool failed_ = false;
    std::optional<WaitCursor> waiting_;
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
            edit = form1::EditBetween(form1::Utf16(text_), form1::Utf16(WithLineFeeds(document()->toRawText())));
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
        if (step_ != nullptr)
            step_->Fail();
        const std::string_view refusal = step_ != nullptr ? step_->refusal() : form1::kOutOfMemory;
        QMetaObject::invokeMethod(
            this, [this, refusal] { UndoUnrecordedChange(refusal); }, Qt::QueuedConnection);
    }
}

void TMemo::UndoUnrecordedChange(std::string_view refusal)
{
    TApplication::Reported([this, refusal] {
        {
            const form1::ScopedFlag changing(changingText_);
            const auto done = qScopeGuard([this] { undoingUnrecorded_ = false; });
            if (!SetWholeText()) {
                // The document holds the event's change, or less, which
                // the history does not know.
                FollowDocument();
                history_.Clear();
                throw form1::WindowError(form1::kStepNotTakenBack);
            }
        }
        ShowPlace(shownPlace_);
        throw form1::WindowError(refusal);
    });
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
    // As SetTags decides it.
    const std::size_t copies = ReplacesWholeText(static_cast<std::size_t>(text_.size()), command) ? 10 : 4;
    return HaveMemory(copies * characters * sizeof(char16_t) + kPerOccurrence * command.starts().size() + kSlack);
}

// The same for an edit of the user's that takes out `removed` characters
// and puts in `inserted`: the document's text buffer and the box's copy may
// each move to a larger block, and what the edit takes out and puts in is
// copied several times over (the clipboard's text, the fragment that Qt
// pastes from, the history's edit, the box's copy of both) and laid out
// anew. Measured on Qt 6.4, a paste of 2 MB into 10 MB, or a cut of 5 MB of
// it, survives with 20 to 30 MB left; this asks for about three times that.
bool TMemo::HaveMemoryForEdit(std::size_t removed, std::size_t inserted) const
{
    constexpr std::size_t kCopiesOfTheText = 2;
    constexpr std::size_t kCopiesOfTheChange = 6;
    constexpr std::size_t kSlack = 8 << 20;
    const std::size_t characters = static_cast<std::size_t>(text_.size()) + inserted;
    return HaveMemory(
        (kCopiesOfTheText * characters + kCopiesOfTheChange * (removed + inserted)) * sizeof(char16_t) + kSlack);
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
// kStepPartlyDone says so, or with kStepNotTakenBack where the document lost
// its text to a whole new one that it could not take.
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
        if (!SetWholeText()) {
            changeCopy(!in);
            if (!DocumentHolds(text_)) {
                FollowDocument();
                throw form1::WindowError(form1::kStepNotTakenBack);
            }
            throw std::bad_alloc();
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
    // The document lays out the paragraph as its edit block ends, which may
    // run out of memory too: the block counts as ended all the same.
    const auto endParagraph = [&] {
        if (paragraph.isValid()) {
            paragraph = QTextBlock();
            cursor.endEditBlock();
        }
    };
    // An edit block left open would keep the document from ever laying out
    // again; on the way out of an error, its end may fail once more.
    const auto blockDone = qScopeGuard([&] {
        try {
            endParagraph();
        } catch (...) { }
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
            endParagraph();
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
        endParagraph();
    } catch (...) {
        try {
            while (moved-- > 0)
                move(moved, !in);
            endParagraph();
        } catch (...) {
            FollowDocument();
            // Where only the layout of the last change failed, every tag
            // end is back where it was.
            if (text_.size() != size)
                throw form1::WindowError(form1::kStepPartlyDone);
        }
        throw;
    }
    changeCopy(in);
}

// Where a command's tags went in or out only part-way, and memory ran out
// even for taking them back, the box's copy becomes what the document holds,
// read character by character into the room made for it before the step
// (SetTags): a copy of the document's text would take memory, which is what
// ran out. No part of a command makes the text longer than all of it.
bool TMemo::SetWholeText() noexcept
{
    try {
        document()->setPlainText(text_);
        return true;
    } catch (...) {
        if (DocumentHolds(text_))
            return true;
        // QTextDocument::setPlainText (Qt 6.4) leaves its edit block open
        // where it fails before its whole new text is in, and the document
        // then reports no change again until it is closed; its end may fail
        // once more. By then the document may have lost its old text too.
        try {
            QTextCursor(document()).endEditBlock();
        } catch (...) { }
        return false;
    }
}

void TMemo::FollowDocument() noexcept
{
    const int length = document()->characterCount() - 1;
    text_.resize(length);
    QChar *copy = text_.data();
    for (int position = 0; position < length; ++position)
        copy[position] = DocumentCharacter(document(), position);
}

// Whether the document holds `text`, compared character by character, as
// where memory is short.
bool TMemo::DocumentHolds(QStringView text) const noexcept
{
    if (document()->characterCount() - 1 != text.size())
        return false;
    for (int position = 0; position < text.size(); ++position) {
        if (DocumentCharacter(document(), position) != text[position])
            return false;
    }
    return true;
}

void TMemo::ApplyColorCommand(const markup::ColorCommand<char16_t> &command)
{
    if (command.empty())
        return;
    if (!HaveMemoryForTags(command))
        throw form1::WindowError(form1::kColorRefused);
    const form1::Place before = CurrentPlace();
    const form1::Place after = form1::PlaceAfter(command, before);
    try {
        // The history's copy is made before the tags go in, so that a copy
        // that fails changes nothing.
        markup::ColorCommand<char16_t> step = command;
        SetTags(command, true);
        try {
            history_.RecordCommand(std::move(step), before, after);
        } catch (...) {
            try {
                SetTags(command, false);
            } catch (const std::bad_alloc &) {
                // Every tag is in the text, which no step of the history
                // knows.
                throw form1::WindowError(form1::kColoredWithoutHistory);
            }
            throw;
        }
    } catch (const std::bad_alloc &) {
        ShowPlace(before);
        throw form1::WindowError(form1::kColorRefused);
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
    const KeyEdit edit = KeyEditOf(event, textCursor(), overwriteMode());
    OneStep step(this, edit.kind, edit.refusal);
    if (!edit.refusal.empty() && !HaveMemoryForEdit(edit.removed, edit.inserted)) {
        event->accept();
        step.Refuse();
        return;
    }
    if (edit.refusal == form1::kCutRefused || edit.refusal == form1::kPasteRefused)
        step.Wait();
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
    OneStep step(this, form1::UndoHistory::EditKind::Other, form1::kTypingRefused);
    const QTextCursor cursor = textCursor();
    const auto replaced = static_cast<std::size_t>(
        std::max(cursor.selectionEnd() - cursor.selectionStart(), event->replacementLength()));
    const auto composed = static_cast<std::size_t>(event->commitString().size() + event->preeditString().size());
    if (!HaveMemoryForEdit(replaced, composed)) {
        event->accept();
        step.Refuse();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::dropEvent(QDropEvent *event)
{
    OneStep step(this, form1::UndoHistory::EditKind::Other, form1::kDropRefused);
    // Dropped on the box, the marked text that the user drags moves: Qt
    // takes it out before it puts the drop in, so the memory for both is
    // asked for first.
    const QTextCursor cursor = textCursor();
    const auto marking = static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart());
    const QMimeData *dropped = event->mimeData();
    const auto inserted
        = static_cast<std::size_t>(dropped != nullptr && dropped->hasText() ? dropped->text().size() : 0);
    if (!HaveMemoryForEdit(marking, inserted)) {
        event->ignore();
        step.Refuse();
        return;
    }
    step.Wait();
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
        const OneStep step(this, form1::UndoHistory::EditKind::Other, form1::kPasteRefused);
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
    // are there where the box's history has a step to take; its cut, paste
    // and delete are steps of the user's, each asking for its memory first,
    // as the keys are.
    QMenu *menu = createStandardContextMenu(event->pos());
    const auto replace = [menu, this](const char *name, auto choose) {
        if (auto *action = menu->findChild<QAction *>(QLatin1String(name))) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, choose);
            return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    for (const auto &[name, undo] : {std::pair {"edit-undo", true}, std::pair {"edit-redo", false}}) {
        if (QAction *action = replace(name, [this, undo = undo] { TApplication::Reported([&] { UndoOrRedo(undo); }); }))
            action->setEnabled((undo ? history_.ToUndo() : history_.ToRedo()) != nullptr);
    }
    replace("edit-cut", [this] { CutOrDeleteMarking(form1::kCutRefused); });
    replace("edit-delete", [this] { CutOrDeleteMarking(form1::kDeleteRefused); });
    replace("edit-paste", [this] {
        const OneStep step(this, form1::UndoHistory::EditKind::Other, form1::kPasteRefused);
        paste();
    });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(SelectedText());
    return mime;
}

// The marked text cut to the clipboard, or deleted: a step of its own, as the
// context menu's entries make it.
void TMemo::CutOrDeleteMarking(std::string_view refusal)
{
    OneStep step(this, form1::UndoHistory::EditKind::Other, refusal);
    QTextCursor cursor = textCursor();
    if (!HaveMemoryForEdit(static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart()), 0)) {
        step.Refuse();
        return;
    }
    step.Wait();
    if (refusal == form1::kCutRefused) {
        cut();
    } else {
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
}

// Every paste comes this way: the keys, the context menu, a middle click and
// a drop.
void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Qt 6.4's QWidgetTextControl::insertFromMimeData looks at the first of
    // the pasted formats without asking whether there is one, and crashes on
    // an empty clipboard, or on a middle click where no program offers an
    // X11 selection (QTBUG-110070, mended in Qt 6.4.3; Debian 12 has 6.4.2).
    if (source->formats().isEmpty())
        return;
    const QTextCursor cursor = textCursor();
    const auto marking = static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart());
    // What Qt pastes into a plain text box: the text, where there is one.
    const auto pasted = static_cast<std::size_t>(source->hasText() ? source->text().size() : 0);
    // A paste from outside any event of the box's (a program's call of
    // paste()) is a step of its own, refused as one.
    OneStep step(this, form1::UndoHistory::EditKind::Other, form1::kPasteRefused);
    if (!HaveMemoryForEdit(marking, pasted)) {
        step.Refuse();
        return;
    }
    step.Wait();
    QPlainTextEdit::insertFromMimeData(source);
}
