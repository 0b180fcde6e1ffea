'use strict';

/*
 * What the web tests' driver (form_driver.cpp) asks of the page, beside the
 * input that it gives through WebDriver: texts as base64 of their UTF-16
 * code units, so that every code unit crosses as it is; where a character
 * of the box stands, measured in a copy of the box's text laid out as the
 * box lays it out; and the stand-ins for the window's services and its
 * colour chooser.
 */
window.Driver = {
    encode(text) {
        const bytes = new Uint8Array(2 * text.length);
        for (let i = 0; i < text.length; ++i) {
            const unit = text.charCodeAt(i);
            bytes[2 * i] = unit & 0xFF;
            bytes[2 * i + 1] = unit >> 8;
        }
        let binary = '';
        for (let at = 0; at < bytes.length; at += 8192)
            binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
        return btoa(binary);
    },

    decode(base64) {
        const binary = atob(base64);
        const units = new Uint16Array(binary.length / 2);
        for (let i = 0; i < units.length; ++i)
            units[i] = binary.charCodeAt(2 * i) | binary.charCodeAt(2 * i + 1) << 8;
        let text = '';
        for (let at = 0; at < units.length; at += 8192)
            text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
        return text;
    },

    box() {
        return document.getElementById('Memo1');
    },

    // The box's text area: its place in the page and its line height.
    area() {
        const box = this.box();
        const style = getComputedStyle(box);
        const rect = box.getBoundingClientRect();
        const left = rect.left + box.clientLeft + parseFloat(style.paddingLeft);
        const top = rect.top + box.clientTop + parseFloat(style.paddingTop);
        const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        const height = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
        return {left, top, width, height, line: parseFloat(style.lineHeight)};
    },

    // A copy of the box's text in a block of the box's width and font, out
    // of sight, laid out anew where the text or the width changed.
    mirror() {
        const box = this.box();
        const area = this.area();
        if (!this.copy) {
            this.copy = document.createElement('div');
            this.copy.setAttribute('aria-hidden', 'true');
            document.body.appendChild(this.copy);
        }
        const style = getComputedStyle(box);
        const copy = this.copy;
        Object.assign(copy.style, {
            position: 'absolute', left: '-10000px', top: '0', visibility: 'hidden', boxSizing: 'content-box',
            width: area.width + 'px', padding: '0', border: '0', margin: '0', font: style.font,
            lineHeight: style.lineHeight, whiteSpace: style.whiteSpace, overflowWrap: style.overflowWrap,
            wordBreak: style.wordBreak, tabSize: style.tabSize, letterSpacing: style.letterSpacing,
        });
        // A last line break makes a line of its own in the box, as a blank
        // behind it does here.
        if (copy.dataset.text !== box.value) {
            copy.textContent = box.value + '\u200b';
            copy.dataset.text = box.value;
        }
        return copy;
    },

    // The rectangle of the characters [start, end) in the copy, relative to
    // its top left corner: the first of them where they wrap.
    rect(start, end) {
        const copy = this.mirror();
        const range = document.createRange();
        range.setStart(copy.firstChild, start);
        range.setEnd(copy.firstChild, end);
        const rects = range.getClientRects();
        const origin = copy.getBoundingClientRect();
        const rect = rects.length > 0 ? rects[0] : range.getBoundingClientRect();
        return {left: rect.left - origin.left, right: rect.right - origin.left, top: rect.top - origin.top,
            bottom: rect.bottom - origin.top};
    },

    // Where the caret stands at `position`, in the copy: the left edge of
    // the character behind it, or the right edge of the one before it at
    // the end of a line.
    caret(position) {
        const text = this.box().value;
        if (position < text.length && text[position] !== '\n') {
            const rect = this.rect(position, position + 1);
            return {x: rect.left, top: rect.top, bottom: rect.bottom};
        }
        if (position === 0 || text[position - 1] === '\n') {
            const rect = this.rect(position, position + 1);
            return {x: rect.left, top: rect.top, bottom: rect.bottom};
        }
        const rect = this.rect(position - 1, position);
        return {x: rect.right, top: rect.top, bottom: rect.bottom};
    },

    // A point in the page from a point in the copy.
    toPage(x, y) {
        const box = this.box();
        const area = this.area();
        return {x: Math.round(area.left + x - box.scrollLeft), y: Math.round(area.top + y - box.scrollTop)};
    },

    // The point where a click puts the caret at `position`.
    pointAt(position) {
        const caret = this.caret(position);
        return this.toPage(caret.x, (caret.top + caret.bottom) / 2);
    },

    // A point on the character on `side` ('before' or 'after') of
    // `position`, on its pixel column next to it; a cluster of code points
    // that make one glyph (an emoji with its joiners) is one character.
    pointOn(position, side) {
        const text = this.box().value;
        const clusters = [...new Intl.Segmenter().segment(text)];
        const cluster = clusters.find(part => side === 'before'
            ? part.index < position && position <= part.index + part.segment.length
            : part.index <= position && position < part.index + part.segment.length);
        // On a pixel column of its own (glyph): the last, or the first.
        const glyph = this.glyph(cluster.index);
        return {x: side === 'before' ? glyph.left + glyph.width - 1 : glyph.left, y: glyph.y};
    },

    // The glyph that starts at `position`, where the copy puts it: the pixel
    // columns that it takes in the page (the one where it starts, and none
    // where it ends inside a pixel), and the middle of its line; no columns
    // where no glyph starts there. A cluster of code points that make one
    // glyph is one.
    glyph(position) {
        const text = this.box().value;
        const cluster = [...new Intl.Segmenter().segment(text)].find(part => part.index === position);
        if (!cluster || cluster.segment === '\n')
            return {left: 0, width: 0, y: 0};
        const rect = this.rect(position, position + cluster.segment.length);
        const area = this.area();
        const box = this.box();
        const left = Math.floor(area.left + rect.left - box.scrollLeft);
        const right = Math.floor(area.left + rect.right - box.scrollLeft);
        return {left, width: right - left, y: this.toPage(rect.left, (rect.top + rect.bottom) / 2).y};
    },

    center(id) {
        const rect = document.getElementById(id).getBoundingClientRect();
        return {x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2)};
    },

    // The first character of the line that the box shows at `y`, in the page.
    lineStartAt(y) {
        const position = document.caretPositionFromPoint(this.area().left + 0.5, y);
        return position ? position.offset : 0;
    },

    // What the user sees of the box (contract::BoxState).
    state() {
        const box = this.box();
        const area = this.area();
        const backward = box.selectionDirection === 'backward';
        const anchor = backward ? box.selectionEnd : box.selectionStart;
        const caret = backward ? box.selectionStart : box.selectionEnd;
        const topLineStart = this.lineStartAt(area.top + 0.5);
        const topLineY = Math.round(this.caret(topLineStart).top - box.scrollTop);
        let topLineEnd = box.value.length + 1;
        if (this.caret(box.value.length).top > this.caret(topLineStart).top)
            topLineEnd = this.lineStartAt(area.top + topLineY + 1.5 * area.line);
        const caretRect = this.caret(caret);
        const top = caretRect.top - box.scrollTop;
        const bottom = caretRect.bottom - box.scrollTop;
        const visible = top >= -0.5 && bottom <= area.height + 0.5;
        return {anchor, caret, topLineStart, topLineEnd, topLineY, caretVisible: visible,
            caretOnLastLine: visible && bottom + (bottom - top) > area.height,
            focused: document.activeElement === box && !document.getElementById('ErrorBox').open};
    },

    // Puts `text` (base64) on the clipboard; resolves with whether it holds
    // it as it is.
    async toClipboard(base64) {
        const text = this.decode(base64);
        this.box().focus();
        await navigator.clipboard.writeText(text);
        return await navigator.clipboard.readText() === text;
    },

    pasteWithoutClipboard(base64) {
        const box = this.box();
        box.focus();
        box.select();
        document.execCommand('insertText', false, this.decode(base64));
    },

    // Scrolls the box so that the line with `position` is at its top, with
    // the caret there.
    scrollTo(position) {
        const box = this.box();
        box.focus();
        box.setSelectionRange(position, position);
        box.scrollTop = Math.round(this.caret(position).top / this.area().line) * this.area().line;
    },

    // Marks as the keyboard marks: the box scrolls as far as it must to show
    // the caret.
    mark(anchor, caret) {
        const box = this.box();
        const area = this.area();
        box.focus();
        box.setSelectionRange(Math.min(anchor, caret), Math.max(anchor, caret), caret < anchor ? 'backward' : 'forward');
        const rect = this.caret(caret);
        if (rect.top < box.scrollTop)
            box.scrollTop = rect.top;
        else if (rect.bottom > box.scrollTop + area.height)
            box.scrollTop = Math.ceil(rect.bottom - area.height);
    },

    // What the window shows of a control (contract::ControlView), but for
    // the name that screen readers read.
    control(id) {
        const element = document.getElementById(id);
        const client = document.getElementById('ClientArea').getBoundingClientRect();
        const rect = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        const caption = element.tagName === 'TEXTAREA' ? '' : element.textContent;
        const context = document.createElement('canvas').getContext('2d');
        context.font = style.font;
        return {left: Math.round(rect.left - client.left), top: Math.round(rect.top - client.top),
            width: Math.round(rect.width), height: Math.round(rect.height), caption,
            captionWidth: Math.ceil(context.measureText(caption).width),
            fontName: style.fontFamily.split(',')[0].trim().replace(/^"|"$/g, ''),
            fontPixelHeight: parseFloat(style.fontSize)};
    },

    // The wait cursor over the box.
    waitCursor() {
        return getComputedStyle(this.box()).cursor === 'wait';
    },

    // Watches every frame for one that shows the wait cursor with no step
    // left to run: the box painted its result under it.
    watchFrames() {
        this.painted = false;
        const frame = () => {
            if (this.waitCursor() && Form1.Application.pending === null)
                this.painted = true;
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    },

    // A service of the test's, asked of the driver while the page waits.
    ask(service, question) {
        const request = new XMLHttpRequest();
        request.open('POST', '/' + service, false);
        request.send(JSON.stringify(question));
        return JSON.parse(request.responseText);
    },

    useServices(search, memory, undoByteLimit) {
        Form1.UseServices({
            findOccurrences: search ? (text, selection) => this.ask('find',
                {text: this.encode(text), selection: this.encode(selection), waitCursor: this.waitCursor()})
                                    : undefined,
            haveMemory: memory ? blocks => this.ask('memory', {blocks}).answer : undefined,
            undoByteLimit,
        });
    },

    // The colour chooser's stand-in: it keeps the colour it starts from and
    // answers with `answer` ("#rrggbb"), or cancels where it is null.
    answerPalette(answer) {
        this.paletteStart = null;
        Form1.ColorDialog1.Chooser = start => {
            this.paletteStart = start;
            return answer;
        };
    },
};
