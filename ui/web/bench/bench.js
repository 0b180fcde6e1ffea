'use strict';

/*
 * The page's benchmark, run in the page by page_bench: a colour command, its
 * undo and its redo on 1 MB with 10,000 occurrences and with 3, each against
 * its floor, the box's value set to the text that the step leaves in a bare
 * text area of the box's size and font, forced to lay it out, in the same
 * iteration; and a double click in the middle of the 1 MB text, and in the
 * middle of a tooltip that is one line of 1 MB.
 *
 * Each is timed twice over: to its layout, and on to its pre-paint (forced by
 * a hit test), which Chromium does in the next frame for a text area given a
 * new text whether or not the page looks at it, about 50 ms on 1 MB; a step
 * that shows its place with hit tests has it within the first figure. What
 * is left to the frame is done before the next step, so that no step is
 * charged with the floor's.
 */
window.Bench = {
    // 10,000 lines of about a hundred characters, each with one "damage";
    // or with "damage" in three lines only.
    text(sparse) {
        let text = '';
        for (let line = 0; line < 10000; ++line) {
            const damage = !sparse || line === 0 || line === 5000 || line === 9999 ? 'damage' : "harm's";
            text += ('Line ' + String(line).padStart(5, '0') + ': deals ' + damage
                + ' to nearby enemy units and slows them for a few seconds.').padEnd(100) + '\n';
        }
        return text;
    },

    // The box as a paste leaves it, with "damage" marked with the mouse.
    load(text) {
        const memo = Form1.Memo1;
        memo.element.value = text;
        memo.Record(EditKind.Other, false, kNoLimit, {anchor: 0, caret: 0, top: 0}, Step.Paste);
        const at = text.indexOf('damage');
        memo.element.setSelectionRange(at, at + 6);
        Form1.Memo1MouseUp();
    },

    floorBox() {
        if (!this.floor) {
            this.floor = document.createElement('textarea');
            this.floor.style.cssText = getComputedStyle(Memo1).cssText;
            this.floor.style.position = 'absolute';
            this.floor.style.left = '-1000px';
            document.body.appendChild(this.floor);
        }
        return this.floor;
    },

    // Milliseconds that `run` takes with the layout that it leaves.
    time(box, run) {
        const start = performance.now();
        run();
        void box.scrollHeight;
        return performance.now() - start;
    },

    // The same, and on to the pre-paint of the whole page.
    timeToPrePaint(box, run) {
        const start = performance.now();
        const layout = this.time(box, run);
        this.prePaint();
        return [layout, performance.now() - start];
    },

    prePaint() {
        document.elementFromPoint(0, 0);
    },

    // The median ratio of each step to its floor, and the medians of both.
    steps(sparse, iterations) {
        const text = this.text(sparse);
        this.load(text);
        const colored = text.replaceAll('damage', '|cFFFF0000damage|r');
        const floor = this.floorBox();
        const times = {command: [], undo: [], redo: []};
        const step = (name, run, from, leaves) => {
            this.prePaint();
            const took = this.timeToPrePaint(Memo1, () => {
                run();
                Form1.Application.RunPending();
            });
            this.time(floor, () => (floor.value = from));
            this.prePaint();
            const floorTook = this.timeToPrePaint(floor, () => (floor.value = leaves));
            times[name].push(took.concat(floorTook));
        };
        for (let i = 0; i < iterations; ++i) {
            step('command', () => Form1.ApplyColor('FFFF0000'), text, colored);
            step('undo', () => Form1.Memo1.UndoOrRedo(true), colored, text);
            step('redo', () => Form1.Memo1.UndoOrRedo(false), text, colored);
            Form1.Memo1.UndoOrRedo(true);
            Form1.Application.RunPending();
        }
        const median = list => list.sort((a, b) => a - b)[list.length >> 1];
        const result = {};
        for (const [name, list] of Object.entries(times)) {
            const figures = at => ({ratio: median(list.map(t => t[at] / t[at + 2])), step: median(list.map(t => t[at])),
                floor: median(list.map(t => t[at + 2]))});
            result[name] = {layout: figures(0), prePaint: figures(1)};
        }
        return result;
    },

    // A tooltip that is one line of 1 MB, which the box wraps.
    longLine() {
        const tooltip = 'Deals 2.5 damage to nearby |cffffcc00Tsufuru-jin|r warriors and +15 armor to their allies. ';
        return tooltip.repeat(Math.ceil(1e6 / tooltip.length)).slice(0, 1e6);
    },

    // The median time of a double click's marking in the middle of `text`
    // (the 1 MB text, or one line of 1 MB), from the press to the marking
    // laid out.
    doubleClick(iterations, text = this.text(false)) {
        this.load(text);
        const memo = Form1.Memo1;
        memo.element.scrollTop = memo.element.scrollHeight / 2;
        const area = memo.Geometry();
        const x = area.left + 60;
        const y = area.top + 2.5 * area.line;
        const times = [];
        for (let i = 0; i < iterations; ++i) {
            times.push(this.time(memo.element, () => {
                const word = memo.WordUnder(x, y);
                memo.Mark(word.start, word.end);
            }));
        }
        times.sort((a, b) => a - b);
        return times[times.length >> 1];
    },
};
