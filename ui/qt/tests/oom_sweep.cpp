#include "application.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/german_texts.h"
#include "ui/qt/tests/process_status.h"
#include "ui/toolkit_strings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

/*
 * The steps that may run short of memory on a large text, each with the
 * program's address space capped a little above its size, as a sweep over
 * the headroom: a colour command, its undo and its redo on 10 MB; a paste of
 * 2 MB into that text, and a cut of half of it; and a paste of 1 MB behind a
 * command on 5 MB. Each run is a child process of its own; it pastes the
 * text, marks a word, does with all the memory it needs what comes before
 * the step (the command, for an undo or a later paste; the command and its
 * undo, for a redo), caps itself, takes the step, and reports what became of
 * the text:
 *   done     the step completed;
 *   kept     an error box named the step, and the text is as it was;
 * and any other end is a fault: a crash, a text that is neither, a step that
 * failed silently or named another, an edit block left open (typing no
 * longer reaches the document's signals), or a box whose copy of the text
 * is not what its document holds.
 *
 *   oom_sweep [FIRST_MB LAST_MB STEP_MB [command|undo|redo|paste|cut|paste-after-command]]
 * sweeps from FIRST_MB to LAST_MB (default 0 300 10), for every step or the
 * one named.
 */

namespace {

enum Outcome {
    kDone = 0,
    kKept = 1,
    kWrongText = 2,
    kSilentFailure = 3,
    kEditBlockOpen = 4,
    kWrongMessage = 5,
    kSetupFailed = 6,
    kCopyOutOfStep = 7
};

// Lines of a string file, `megabytes` of them.
QString LinesOf(int megabytes)
{
    QString text;
    const qsizetype size = qsizetype {megabytes} * 1'000'000;
    text.reserve(size + 100);
    for (int line = 0; text.size() < size; ++line)
        text += QStringLiteral("Line %1: the footman attacks the grunt for 12 damage.\n").arg(line);
    return text;
}

enum class Step { Command, Undo, Redo, Paste, Cut, PasteAfterCommand };

struct StepInfo {
    Step step;
    const char *name;
    // The text in the box before the command that comes first.
    int megabytes;
    // The message that refuses the step.
    std::string_view refusal;
};

const StepInfo kSteps[] = {
    {Step::Command, "command", 10, form1::kColorRefused},
    {Step::Undo, "undo", 10, form1::kUndoRefused},
    {Step::Redo, "redo", 10, form1::kRedoRefused},
    {Step::Paste, "paste", 10, form1::kPasteRefused},
    {Step::Cut, "cut", 10, form1::kCutRefused},
    {Step::PasteAfterCommand, "paste-after-command", 5, form1::kPasteRefused},
};

int Child(int argc, char *argv[], const StepInfo &info, long headroom)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return kSetupFailed;
    auto *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    auto *rot = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    const QString text = LinesOf(info.megabytes);
    memo->insertPlainText(text);
    QTextCursor cursor(memo->document());
    cursor.setPosition(12);
    cursor.setPosition(19, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // A middle click takes the marking (offscreen, it pastes nothing).
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton);
    if (form.selection() != QStringLiteral("footman"))
        return kSetupFailed;
    const std::string_view red = markup::kPresets[0].code;
    const QString colored = form1::FromUtf16<QString>(
        markup::ColorizeText(form1::Utf16(text), u"footman", std::u16string(red.begin(), red.end())));

    const Step step = info.step;
    if (step == Step::Undo || step == Step::Redo || step == Step::PasteAfterCommand)
        rot->click();
    if (step == Step::Redo)
        QTest::keySequence(memo, QKeySequence::Undo);
    const QString pasted = step == Step::Paste ? LinesOf(2) : LinesOf(1);
    QString before = text;
    QString after = colored;
    switch (step) {
    case Step::Command:
    case Step::Redo:
        break;
    case Step::Undo:
        std::swap(before, after);
        break;
    case Step::Paste:
        after = text + pasted;
        break;
    case Step::PasteAfterCommand:
        before = colored;
        after = colored + pasted;
        break;
    case Step::Cut:
        after = text.left(text.size() / 2);
        break;
    }
    if (step == Step::Paste || step == Step::PasteAfterCommand) {
        QGuiApplication::clipboard()->setText(pasted);
        memo->moveCursor(QTextCursor::End);
    } else if (step == Step::Cut) {
        memo->moveCursor(QTextCursor::End);
        QTextCursor half = memo->textCursor();
        half.setPosition(static_cast<int>(text.size() / 2), QTextCursor::KeepAnchor);
        memo->setTextCursor(half);
    }
    if (memo->Text() != before)
        return kSetupFailed;

    QString error;
    QTimer closeErrorBox;
    QObject::connect(&closeErrorBox, &QTimer::timeout, [&error] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            error = box->text();
            box->accept();
        }
    });
    closeErrorBox.start(20);

    rlimit original {};
    getrlimit(RLIMIT_AS, &original);
    rlimit capped = original;
    capped.rlim_cur = static_cast<rlim_t>(ProcessStatusKiB("VmSize") * 1024 + headroom);
    setrlimit(RLIMIT_AS, &capped);
    switch (step) {
    case Step::Command:
        rot->click();
        break;
    case Step::Undo:
        QTest::keySequence(memo, QKeySequence::Undo);
        break;
    case Step::Redo:
        QTest::keySequence(memo, QKeySequence::Redo);
        break;
    case Step::Paste:
    case Step::PasteAfterCommand:
        QTest::keySequence(memo, QKeySequence::Paste);
        break;
    case Step::Cut:
        QTest::keySequence(memo, QKeySequence::Cut);
        break;
    }
    setrlimit(RLIMIT_AS, &original);
    closeErrorBox.stop();

    int changes = 0;
    memo->moveCursor(QTextCursor::End);
    QObject::connect(memo->document(), &QTextDocument::contentsChanged, [&changes] { ++changes; });
    QTest::keyClick(memo, Qt::Key_X);
    if (changes == 0)
        return kEditBlockOpen;
    QTest::keyClick(memo, Qt::Key_Backspace);

    const QString now = memo->Text();
    if (now != memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')))
        return kCopyOutOfStep;
    if (now == after)
        return kDone;
    if (now != before)
        return kWrongText;
    if (error.isEmpty())
        return kSilentFailure;
    return error == QString::fromUtf8(info.refusal.data(), static_cast<qsizetype>(info.refusal.size())) ? kKept
                                                                                                        : kWrongMessage;
}

const char *Describe(int status)
{
    if (WIFSIGNALED(status))
        return strsignal(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case kDone:
        return "done";
    case kKept:
        return "kept, with an error box that names the step";
    case kWrongText:
        return "FAULT: the text is neither the old one nor the coloured one";
    case kSilentFailure:
        return "FAULT: nothing happened and nothing was said";
    case kEditBlockOpen:
        return "FAULT: an edit block was left open";
    case kWrongMessage:
        return "FAULT: the error box named another step or cause";
    case kCopyOutOfStep:
        return "FAULT: the box's copy of the text is not what its document holds";
    default:
        return "the run could not be set up";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const long first = argc > 1 ? std::atol(argv[1]) : 0;
    const long last = argc > 2 ? std::atol(argv[2]) : 300;
    const long step = argc > 3 ? std::max(1L, std::atol(argv[3])) : 10;
    int faults = 0;
    for (const StepInfo &info : kSteps) {
        if (argc > 4 && std::strcmp(argv[4], info.name) != 0)
            continue;
        std::printf("%-20s headroom   outcome\n", info.name);
        for (long megabytes = first; megabytes <= last; megabytes += step) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0)
                std::_Exit(Child(argc, argv, info, megabytes << 20));
            int status = 0;
            waitpid(child, &status, 0);
            const bool fine = WIFEXITED(status) && (WEXITSTATUS(status) == kDone || WEXITSTATUS(status) == kKept);
            faults += fine ? 0 : 1;
            std::printf("%20s +%4ld MB   %s\n", "", megabytes, Describe(status));
        }
    }
    std::printf("%d fault(s)\n", faults);
    return faults == 0 ? 0 : 1;
}
