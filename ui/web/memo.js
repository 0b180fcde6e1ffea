'use strict';

// The kinds of the user's edits, as form1::UndoHistory::EditKind numbers them.
const EditKind = {Typing: 0, Overtyping: 1, DeletingBackward: 2, DeletingForward: 3, InputMethod: 4, Other: 5};
// A start limit that limits nothing (std::size_t's largest in the module).
const kNoLimit = 0xFFFFFFFF;
// The characters of a line that a double click measures: a line of the box
// holds a few hundred at most, but for a long run of marks or joiners.
const kLineLength = 512;
// A character of a right-to-left script, or a mark or control that starts
// a right-to-left run (UTF-16: the scripts beyond the first plane by their
// high surrogates).
const kRightToLeft = /[\u0590-\u08FF\u200F\u202B\u202E\u2067\uFB1D-\uFDFF\uFE70-\uFEFF\uD802\uD803\uD83A\uD83B]/;
// The line breaks that a change may put in with execCommand('insertText'):
// Chromium makes each of them an edit of its own, each laying out the whole
// text anew, while setRangeText lays it out once, as much as a whole new
// text costs. On 1 MB one line break took 40 ms, against 171 ms, and 30
// took 734 ms, against 154 ms.
const kLineBreaksInserted = 4;
// The steps, each refused for want of memory with a message of its own
// (RefusalOf in box_core.cpp).
const Step = {Color: 0, Paste: 1, Cut: 2, Delete: 3, Typing: 4, Drop: 5, Undo: 6, Redo: 7, Other: 8};

// Whether `text` holds more than `count` line breaks.
function HasMoreLineBreaks(text, count) {
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
        if (--count < 0)
            return true;
    }
    return false;
}

// The step that an edit of this input type is.
function StepOf(inputType) {
    if (inputType === 'insertFromPaste' || inputType === 'insertFromPasteAsQuotation')
        return Step.Paste;
    if (inputType === 'deleteByCut')
        return Step.Cut;
    if (inputType === 'insertFromDrop' || inputType === 'deleteByDrag')
        return Step.Drop;
    if (inputType.startsWith('delete'))
        return Step.Delete;
    if (inputType.startsWith('insert'))
        return Step.Typing;
    return Step.Other;
}

// The kind of run that an edit of this input type belongs to.
function EditKindOf(inputType) {
    switch (inputType) {
    case 'insertText':
    case 'insertLineBreak':
    case 'insertParagraph':
        return EditKind.Typing;
    case 'deleteContentBackward':
    case 'deleteWordBackward':
        return EditKind.DeletingBackward;
    case 'deleteContentForward':
    case 'deleteWordForward':
        return EditKind.DeletingForward;
    default:
        return EditKind.Other;
    }
}

// The `length` UTF-16 code units at `pointer` in the module's memory, as a
// string: code unit for code unit, unpaired surrogates too.
function StringAt(module, pointer, length) {
    const units = module.HEAPU16.subarray(pointer >> 1, (pointer >> 1) + length);
    let text = '';
    for (let at = 0; at < length; at += 8192)
        text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
    return text;
}

function WriteString(module, pointer, text) {
    const units = module.HEAPU16;
    const at = pointer >> 1;
    for (let i = 0; i < text.length; ++i)
        units[at + i] = text.charCodeAt(i);
}

/*
 * The text box: the text area Memo1, with the undo history of the module's
 * box (box_core.cpp) in place of the browser's own. The box tells the module
 * of every edit of the user's, which keeps a copy of the text and makes the
 * steps of them; Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the browser's own Undo and
 * Redo go to that history. A double click marks the word under the mouse by
 * the program's word rule, and dragging on from it marks whole words; Insert
 * switches between inserting and overtyping.
 *
 * The text area lays out its whole text anew for every change, though with
 * the shapes of the glyphs kept: a change costs about 12 ms on 1 MB in
 * Chromium 156 (the layout, about 5 ms; the text area reading its value
 * back, 2.5 ms; the offsets of the selection, up to 5 ms; the pre-paint),
 * against about 230 ms for a whole new text with its pre-paint. A command
 * with more than a few changes gives it the whole new text, and tag ends
 * close together go in as one change (kChangesInPlace, kJoinedGap in
 * box_core.cpp).
 */
class TMemo {
    constructor(element, module, application) {
        this.element = element;
        this.module = module;
        this.application = application;
        this.OnMouseUp = null;
        this.overtyping = false;
        // The edit that the browser is about to make, told by beforeinput.
        this.coming = null;
        // Where the user was when an input method began composing.
        this.composing = null;
        // The word of a double click while its button is held, and what it
        // marks.
        this.doubleClicked = null;
        this.wordwise = null;
        this.pressedInBox = false;
        this.changing = false;
        this.codeRoom = module._malloc(16);
        this.Restart(false, false, 0);

        const on = (target, type, handler) => target.addEventListener(type, handler.bind(this));
        on(element, 'beforeinput', this.BeforeInput);
        on(element, 'input', this.Input);
        on(element, 'compositionstart', this.CompositionStart);
        on(element, 'compositionend', this.CompositionEnd);
        on(element, 'dragend', this.DragEnd);
        on(element, 'scroll', this.Scrolled);
        on(element, 'scrollend', this.Scrolled);
        element.addEventListener('wheel', () => (this.wheeled = performance.now()), {passive: true});
        on(element, 'keydown', this.KeyDown);
        on(element, 'mousedown', this.MouseDown);
        const window = element.ownerDocument.defaultView;
        on(window, 'mousemove', this.MouseMove);
        on(window, 'mouseup', this.MouseUp);
    }

    // A new history and services: the module's own, or a test's stand-ins.
    Restart(searchStandIn, memoryStandIn, undoByteLimit) {
        if (this.box)
            this.module._BoxDelete(this.box);
        this.box = this.module._BoxCreate(searchStandIn, memoryStandIn, undoByteLimit);
        // What was typed before the module started is the first step.
        if (this.element.value)
            this.Record(EditKind.Other, false, kNoLimit, {anchor: 0, caret: 0, top: 0}, Step.Typing);
    }

    // As form1::TextBox has them: the whole text, and the marked text.
    Text() {
        return StringAt(this.module, this.module._BoxText(this.box), this.module._BoxLength(this.box));
    }

    SelectedText() {
        const start = this.element.selectionStart;
        return StringAt(this.module, this.module._BoxText(this.box) + 2 * start, this.element.selectionEnd - start);
    }

    Focus() {
        this.element.focus({preventScroll: true});
    }

    // A colour command with `code` on the occurrences of `selection`, as a
    // step under the wait cursor.
    ApplyColorCommand(selection, code, done) {
        this.application.Step(() => {
            const room = this.module._BoxSelectionRoom(this.box, selection.length);
            if (room === 0 && selection.length > 0)
                return this.module.RefusalOf(Step.Color);
            WriteString(this.module, room, selection);
            this.module.stringToUTF8(code, this.codeRoom, 16);
            const place = this.Place();
            return this.Carry(
                this.module._BoxApplyColor(this.box, this.codeRoom, place.anchor, place.caret, place.top));
        }, done);
    }

    UndoOrRedo(undo) {
        this.application.Step(() => {
            const place = this.Place();
            const step = undo ? this.module._BoxUndo : this.module._BoxRedo;
            return this.Carry(step(this.box, place.anchor, place.caret, place.top));
        }, () => this.Focus());
    }

    // Carries out what the module's step made of its copy (StepResult in
    // box_core.cpp) in the text area, and shows the place it gives; returns
    // the step's error message, if any.
    Carry(result) {
        const module = this.module;
        const words = module.HEAPU32.slice(result >> 2, (result >> 2) + 7);
        const [error, whole, count, changes] = words;
        if (error !== 0)
            return module.UTF8ToString(error);
        const list = module.HEAPU32.slice(changes >> 2, (changes >> 2) + 3 * count);
        const text = module._BoxText(this.box);
        // The text area scrolls as it takes the changes, which the place to
        // show does not follow.
        const scrolled = this.element.scrollTop;
        this.changing = true;
        try {
            if (whole) {
                this.element.value = this.Text();
            } else {
                for (let i = 0; i < list.length; i += 3) {
                    const inserted = StringAt(module, text + 2 * list[i], list[i + 2]);
                    // An undo or a redo of a paste of thousands of lines
                    // took minutes one line break after another.
                    if (HasMoreLineBreaks(inserted, kLineBreaksInserted))
                        this.element.setRangeText(inserted, list[i], list[i] + list[i + 1]);
                    else
                        this.Replace(list[i], list[i + 1], inserted);
                }
            }
            // The text area holds what the copy holds, whatever it made of
            // an edit.
            if (this.element.textLength !== module._BoxLength(this.box))
                this.element.value = this.Text();
        } finally {
            this.changing = false;
        }
        this.ShowPlace({anchor: words[4], caret: words[5], top: words[6]}, scrolled);
        return undefined;
    }

    // Puts `text` in place of the `length` characters at `start`, as an edit
    // of the text area's own, which lays out only what changed.
    Replace(start, length, text) {
        this.element.setSelectionRange(start, start + length);
        this.element.ownerDocument.execCommand(text ? 'insertText' : 'delete', false, text);
    }

    BeforeInput(event) {
        const type = event.inputType;
        if (type === 'historyUndo' || type === 'historyRedo') {
            event.preventDefault();
            this.UndoOrRedo(type === 'historyUndo');
            return;
        }
        if (type === 'insertCompositionText')
            return;
        const element = this.element;
        const start = element.selectionStart;
        const marked = element.selectionEnd - start;
        const data = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
        // A drag within the box is two edits, which make one step: Chromium
        // deletes the dragged text (deleteByDrag), and then drops it
        // (insertFromDrop), whose refusal leaves the deletion made. The
        // deletion asks for the memory of the whole move.
        const deletion = type === 'insertFromDrop' && this.coming?.dragged ? this.coming : null;
        const editLength = type === 'deleteByDrag' ? 2 * marked : marked + data.length;
        if (event.cancelable
            && !this.module._BoxHaveMemoryForEdit(this.box, element.textLength + data.length, editLength)) {
            event.preventDefault();
            if (deletion) {
                this.coming = null;
                element.value = this.Text();
                this.ShowPlace(deletion.before);
            }
            this.application.ShowError(this.module.RefusalOf(StepOf(type)), () => this.Focus());
            return;
        }
        if (deletion) {
            // The step starts where the user was before the drag.
            this.coming = {...deletion, dragged: false, startLimit: Math.min(deletion.startLimit, start)};
            return;
        }
        const before = this.Place();
        const step = StepOf(type);
        if (type === 'insertText' && this.overtyping && marked === 0) {
            // The text area cannot overtype: the characters behind the caret,
            // up to the end of the line, are marked and typed over.
            event.preventDefault();
            const units = this.module.HEAPU16;
            const text = this.module._BoxText(this.box) >> 1;
            const length = this.module._BoxLength(this.box);
            let end = start;
            for (let left = [...data].length; left > 0 && end < length && units[text + end] !== 10; --left)
                end += units[text + end] >= 0xD800 && units[text + end] < 0xDC00 ? 2 : 1;
            this.coming = {kind: EditKind.Overtyping, marked: false, startLimit: start, before, step};
            this.Replace(start, end - start, data);
            return;
        }
        const dragged = type === 'deleteByDrag';
        this.coming = {kind: EditKindOf(type), marked: marked > 0, startLimit: start, before, step, dragged};
    }

    Input(event) {
        if (this.changing || this.composing || event.isComposing || event.inputType === 'deleteByDrag')
            return;
        const coming = this.coming
            ?? {kind: EditKind.Other, marked: false, startLimit: kNoLimit, before: this.Place(), step: Step.Other};
        this.coming = null;
        this.Record(coming.kind, coming.marked, coming.startLimit, coming.before, coming.step);
    }

    // The end of a drag from the box: a drop elsewhere leaves the deletion
    // alone to record.
    DragEnd() {
        const coming = this.coming
            ?? {kind: EditKind.Other, marked: false, startLimit: kNoLimit, before: this.Place(), step: Step.Drop};
        this.coming = null;
        this.Record(coming.kind, coming.marked, coming.startLimit, coming.before, coming.step);
    }

    CompositionStart() {
        this.module._BoxEndRun(this.box);
        this.composing = {before: this.Place(), startLimit: this.element.selectionStart};
    }

    CompositionEnd() {
        const composing = this.composing;
        this.composing = null;
        this.Record(EditKind.InputMethod, false, composing.startLimit, composing.before, Step.Typing);
        this.module._BoxEndRun(this.box);
    }

    // Tells the module what the text area holds now, after the user's edit
    // `step`. Where the module cannot record it, the edit is taken back, so
    // that the history still fits the text.
    Record(kind, marked, startLimit, before, step) {
        const value = this.element.value;
        const takeBack = message => {
            this.element.value = this.Text();
            this.ShowPlace(before);
            this.application.ShowError(message, () => this.Focus());
        };
        const room = this.module._BoxTextRoom(this.box, value.length);
        if (room === 0) {
            takeBack(this.module.RefusalOf(step));
            return;
        }
        WriteString(this.module, room, value);
        const after = this.Place();
        const error = this.module._BoxEdited(this.box, value.length, kind, marked, step, startLimit, before.anchor,
            before.caret, before.top, after.anchor, after.caret, after.top);
        if (error !== 0)
            takeBack(this.module.UTF8ToString(error));
    }

    // The box scrolls by whole lines, as the desktop windows' boxes do, so
    // that undo and redo find the lines where they stood: where the browser
    // scrolls it by pixels (to show the caret, while the mouse marks, or,
    // once it stops, by the wheel), it goes on to the next whole line.
    Scrolled(event) {
        const element = this.element;
        const scrolled = element.scrollTop;
        const last = this.scrolled ?? 0;
        this.scrolled = scrolled;
        const wheeling = performance.now() - (this.wheeled ?? -1e9) < 250;
        const line = this.Geometry().line;
        if ((wheeling && event.type === 'scroll') || scrolled % line === 0
            || scrolled >= element.scrollHeight - element.clientHeight - 0.5)
            return;
        const round = scrolled > last ? Math.ceil : Math.floor;
        element.scrollTop = this.scrolled = round(scrolled / line) * line;
    }

    KeyDown(event) {
        const control = (event.ctrlKey || event.metaKey) && !event.altKey;
        const key = event.key.toLowerCase();
        const undo = control && key === 'z' && !event.shiftKey;
        const redo = control && ((key === 'z' && event.shiftKey) || (key === 'y' && !event.shiftKey));
        if (undo || redo) {
            event.preventDefault();
            this.UndoOrRedo(undo);
        } else if (event.key === 'Insert' && !control && !event.shiftKey && !event.altKey) {
            event.preventDefault();
            this.overtyping = !this.overtyping;
        }
    }

    MouseDown(event) {
        this.pressedInBox = true;
        this.doubleClicked = null;
        // A right click opens the context menu on the marking as it is,
        // where the browser would move the caret to the click.
        if (event.button === 2)
            event.preventDefault();
        if (event.button !== 0 || event.detail !== 2)
            return;
        // The browser's own double click marks its own words.
        event.preventDefault();
        this.doubleClicked = this.WordUnder(event.clientX, event.clientY);
        this.wordwise = {anchor: this.doubleClicked.start, caret: this.doubleClicked.end};
        this.Mark(this.wordwise.anchor, this.wordwise.caret);
    }

    MouseMove(event) {
        if (this.doubleClicked === null || (event.buttons & 1) === 0)
            return;
        const pointed = this.WordUnder(event.clientX, event.clientY);
        const clicked = this.doubleClicked;
        const marking = this.module._WordwiseMarking(clicked.start, clicked.end, pointed.start, pointed.end) >> 2;
        this.wordwise = {anchor: this.module.HEAPU32[marking], caret: this.module.HEAPU32[marking + 1]};
        this.Mark(this.wordwise.anchor, this.wordwise.caret);
    }

    // A mouse button released over the box, or where the box had its press
    // (OnMouseUp).
    MouseUp(event) {
        const pressedInBox = this.pressedInBox;
        this.pressedInBox = false;
        const wordwise = event.button === 0 ? this.wordwise : null;
        if (event.button === 0)
            this.doubleClicked = this.wordwise = null;
        if (!pressedInBox && event.target !== this.element)
            return;
        // The back and forward buttons would leave the page.
        if (event.button === 3 || event.button === 4)
            event.preventDefault();
        // The browser changes the marking after the event, and may undo a
        // double click's there.
        this.application.Later(() => {
            if (wordwise)
                this.Mark(wordwise.anchor, wordwise.caret);
            if (this.OnMouseUp)
                this.OnMouseUp(event);
        });
    }

    Mark(anchor, caret) {
        this.element.setSelectionRange(Math.min(anchor, caret), Math.max(anchor, caret),
            caret < anchor ? 'backward' : 'forward');
    }

    // The marking and the first character of the line at the top of the box.
    Place() {
        const element = this.element;
        const backward = element.selectionDirection === 'backward';
        return {
            anchor: backward ? element.selectionEnd : element.selectionStart,
            caret: backward ? element.selectionStart : element.selectionEnd,
            top: this.LineStartAt(this.Geometry().top + 0.5),
        };
    }

    // The marking and the line at the top of `place`, as far from the top
    // of the box as the line at the top stood when the box was scrolled to
    // `scrolled`; the box scrolls further only as far as it must to show the
    // caret.
    ShowPlace(place, scrolled = this.element.scrollTop) {
        const element = this.element;
        this.Mark(place.anchor, place.caret);
        const geometry = this.Geometry();
        const shownBefore = Math.floor(scrolled / geometry.line);
        const offset = scrolled - shownBefore * geometry.line;
        const top = this.LineOf(place.top, shownBefore);
        const caret = this.LineOf(place.caret, top);
        // The caret's line comes into sight by whole lines, so that the
        // lines keep where they stand in the box.
        const shown = Math.max(1, Math.floor((geometry.height + offset) / geometry.line));
        const first = Math.min(Math.max(top, caret - shown + 1), caret);
        element.scrollTop = first * geometry.line + offset;
    }

    // The box's text area in the page, and the height of its lines.
    Geometry() {
        const element = this.element;
        const style = getComputedStyle(element);
        const rect = element.getBoundingClientRect();
        const left = rect.left + element.clientLeft + parseFloat(style.paddingLeft);
        const top = rect.top + element.clientTop + parseFloat(style.paddingTop);
        const width = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        const height = element.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
        return {left, top, width, height, line: parseFloat(style.lineHeight), font: style.font};
    }

    // The caret position nearest to the point (x, y) of the page.
    PositionAt(x, y) {
        const position = this.element.ownerDocument.caretPositionFromPoint(x, y);
        return position ? position.offset : 0;
    }

    // The first character of the line that the box shows at `y`.
    LineStartAt(y) {
        return this.PositionAt(this.Geometry().left + 0.5, y);
    }

    // The number of the line, as the box wraps the text, that holds the
    // caret position `position`, looked for from the line `near`. The box
    // scrolls to look and is scrolled back.
    LineOf(position, near) {
        const element = this.element;
        const geometry = this.Geometry();
        const scrolled = element.scrollTop;
        const lines = Math.max(1, Math.round(element.scrollHeight / geometry.line));
        // The first character of line `line`, brought into sight.
        const startOf = line => {
            element.scrollTop = line * geometry.line;
            return this.LineStartAt(geometry.top + line * geometry.line - element.scrollTop + geometry.line / 2);
        };
        // The last line that starts at or before `position`, between `low`
        // (which does) and `high` (which does not).
        let low = Math.min(Math.max(near, 0), lines - 1);
        let high = low + 1;
        for (let step = 1; low > 0 && startOf(low) > position; step *= 2) {
            high = low;
            low = Math.max(0, low - step);
        }
        for (let step = 1; high < lines && startOf(high) <= position; step *= 2) {
            low = high;
            high = Math.min(lines, high + step);
        }
        while (high - low > 1) {
            const middle = (low + high) >> 1;
            if (startOf(middle) <= position)
                low = middle;
            else
                high = middle;
        }
        element.scrollTop = scrolled;
        return low;
    }

    // What a double click at the point (x, y) marks (form1::WordUnder).
    WordUnder(x, y) {
        const pointer = this.PointerAt(x, y);
        const span = this.module._BoxWordUnder(this.box, pointer.index, pointer.onCharacter) >> 2;
        return {start: this.module.HEAPU32[span], end: this.module.HEAPU32[span + 1]};
    }

    // Where the mouse points (form1::Pointer): at the character whose glyph
    // holds the point, or beside the caret position there, past the end of
    // a line. The text area tells only the caret position nearest to a
    // point; where the glyphs of the line at the point's height stand (at a
    // soft wrap, the end of a line and the start of the next are one caret
    // position) is measured in a copy of the line, laid out out of sight as
    // the box lays it out: from the line's start, so that it breaks where
    // the box breaks the line; in the order the browser draws them, right to
    // left where the text runs so, and in the fonts it draws them with, an
    // emoji's too. A glyph holds the pixel column where it starts, and leaves
    // the one where it ends inside a pixel to the glyph after it.
    PointerAt(x, y) {
        const geometry = this.Geometry();
        const position = this.PositionAt(x, y);
        const text = this.element.value;
        // A character of the line: its first, or, where the line starts with
        // a right-to-left run, the end of that run, and the copy starts with
        // the paragraph.
        const onLine = this.LineStartAt(y);
        const paragraphStart = text.lastIndexOf('\n', onLine - 1) + 1;
        const paragraphEnd = text.indexOf('\n', onLine) < 0 ? text.length : text.indexOf('\n', onLine);
        const from = Math.max(paragraphStart, onLine - kLineLength);
        const start = kRightToLeft.test(text.slice(from, onLine + 1)) ? paragraphStart : onLine;
        const copy = this.LineCopy(text.slice(start, Math.min(paragraphEnd, onLine + kLineLength)), geometry);
        const at = Math.min(onLine, paragraphEnd - 1) - start;
        if (at < 0 || copy.firstChild === null)
            return {index: position, onCharacter: false};
        const origin = copy.getBoundingClientRect();
        const rectOf = (first, end) => {
            const range = this.element.ownerDocument.createRange();
            range.setStart(copy.firstChild, first);
            range.setEnd(copy.firstChild, end);
            const rects = range.getClientRects();
            return rects.length > 0 ? rects[0] : range.getBoundingClientRect();
        };
        const lineTop = rectOf(at, at + 1).top;
        // The copy's x as the page's, where the box shows it.
        const shift = geometry.left - this.element.scrollLeft - origin.left;
        // Where the rectangles of two glyphs overlap (a blank beside a
        // right-to-left run), the column goes to the glyph that starts in it.
        let holding = null;
        const clustersFrom = Math.max(start, from);
        for (const cluster of new Intl.Segmenter().segment(copy.firstChild.data.slice(clustersFrom - start))) {
            const index = clustersFrom + cluster.index;
            const rect = rectOf(index - start, index - start + cluster.segment.length);
            if (rect.top > lineTop + 0.5)
                break;
            if (rect.top < lineTop - 0.5 || rect.width === 0)
                continue;
            const left = Math.floor(rect.left + shift);
            if (left === x)
                return {index, onCharacter: true};
            if (holding === null && left < x && x < Math.floor(rect.right + shift))
                holding = index;
        }
        return holding !== null ? {index: holding, onCharacter: true} : {index: position, onCharacter: false};
    }

    // A copy of `line` in a block of the box's width and font, out of sight,
    // laid out anew where the line or the box changed.
    LineCopy(line, geometry) {
        const document = this.element.ownerDocument;
        if (!this.copy) {
            this.copy = document.createElement('div');
            this.copy.setAttribute('aria-hidden', 'true');
            document.body.appendChild(this.copy);
        }
        const style = getComputedStyle(this.element);
        const copy = this.copy;
        Object.assign(copy.style, {
            position: 'absolute', left: '-10000px', top: '0', visibility: 'hidden', boxSizing: 'content-box',
            width: geometry.width + 'px', padding: '0', border: '0', margin: '0', font: style.font,
            lineHeight: style.lineHeight, whiteSpace: style.whiteSpace, overflowWrap: style.overflowWrap,
            wordBreak: style.wordBreak, tabSize: style.tabSize, letterSpacing: style.letterSpacing,
            direction: style.direction, unicodeBidi: style.unicodeBidi,
        });
        if (copy.textContent !== line)
            copy.textContent = line;
        return copy;
    }
}
