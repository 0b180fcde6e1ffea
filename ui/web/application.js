'use strict';

/*
 * The application object: the error box, and the steps that show the wait
 * cursor. A colour command, an undo or a redo is a step: the wait cursor
 * shows first, the step runs once a frame has shown it (the browser shows
 * nothing while a script runs), and the cursor goes once a frame has shown
 * the step's result. Whatever the user does before the step has run (a key,
 * a click, a paste) runs it first, so that everything happens in the order
 * the user did it. So does what the window does once the browser has done
 * its own part of an event (Later).
 */
class TApplication {
    constructor(document, core) {
        this.document = document;
        this.core = core;
        this.errorBox = document.getElementById('ErrorBox');
        this.errorMessage = document.getElementById('ErrorMessage');
        this.pending = null;
        this.later = [];
        this.waiting = 0;
        this.idle = [];
        for (const type of ['keydown', 'mousedown', 'beforeinput', 'paste', 'drop', 'compositionstart'])
            document.defaultView.addEventListener(type, () => this.RunPending(), true);
    }

    // Shows `message` in the error box over the form; `closed` runs once the
    // user has closed it. A click on the error box takes the marking out of
    // the text box in Chromium 156; it comes back as it was.
    ShowError(message, closed) {
        const box = this.document.getElementById('Memo1');
        const kept = [box.selectionStart, box.selectionEnd, box.selectionDirection, box.scrollTop];
        this.errorMessage.textContent = message;
        this.errorBox.addEventListener('close', () => {
            box.setSelectionRange(kept[0], kept[1], kept[2]);
            box.scrollTop = kept[3];
            closed();
        }, {once: true});
        this.errorBox.showModal();
    }

    // Runs `run` under the wait cursor, as a step; it returns the message of
    // an error, or nothing. An exception that it throws shows as an unknown
    // error. `done` runs after it, and after the error box where there is one.
    Step(run, done) {
        this.RunPending();
        this.SetWaiting(+1);
        this.pending = () => {
            this.pending = null;
            let message;
            try {
                message = run();
            } catch (error) {
                console.error(error);
                message = this.core.UnknownErrorMessage();
            }
            if (message)
                this.ShowError(message, done);
            else
                done();
            this.AfterFrame(() => this.SetWaiting(-1));
        };
        const pending = this.pending;
        this.AfterFrame(() => {
            if (this.pending === pending)
                pending();
        });
    }

    RunPending() {
        this.later.splice(0).forEach(run => run());
        if (this.pending)
            this.pending();
    }

    // Runs `run` once the browser has done what it does of the event that
    // runs now, such as changing the marking on a mouse button's release.
    Later(run) {
        this.SetWaiting(+1);
        const later = () => {
            this.SetWaiting(-1);
            run();
        };
        this.later.push(later);
        setTimeout(() => {
            const index = this.later.indexOf(later);
            if (index >= 0) {
                this.later.splice(index, 1);
                later();
            }
        }, 0);
    }

    // Runs `then` after the next frame has been painted.
    AfterFrame(then) {
        this.document.defaultView.requestAnimationFrame(() => setTimeout(then, 0));
    }

    SetWaiting(change) {
        this.waiting += change;
        this.document.documentElement.classList.toggle('waiting', this.waiting > 0);
        if (this.waiting === 0)
            this.idle.splice(0).forEach(resolve => resolve());
    }

    // Resolves once no step is waiting or running, after a frame, in which
    // the browser has sent what scrolled.
    Idle() {
        return new Promise(resolve => this.AfterFrame(() => this.waiting === 0 ? resolve() : this.idle.push(resolve)));
    }
}
