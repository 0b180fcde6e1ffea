'use strict';

/*
 * The colour dialog: the browser's own colour chooser, an <input
 * type="color"> that the form does not show. It starts from the colour last
 * confirmed in it, black at first. A test may give a stand-in for the
 * chooser, Chooser(start), which answers with a colour or null.
 */
class TColorDialog {
    constructor(input) {
        this.input = input;
        this.Color = '#000000';
        this.Chooser = null;
        this.open = null;
    }

    // Shows the chooser; resolves with the confirmed colour ("#rrggbb"), or
    // with null where the user cancelled.
    Execute() {
        if (this.open)
            this.open(null);
        const answer = new Promise(resolve => {
            this.open = color => {
                this.open = null;
                this.input.onchange = this.input.oncancel = null;
                if (color)
                    this.Color = color;
                resolve(color);
            };
        });
        const open = this.open;
        if (this.Chooser) {
            Promise.resolve(this.Chooser(this.Color)).then(open);
        } else {
            this.input.value = this.Color;
            this.input.onchange = () => open(this.input.value);
            this.input.oncancel = () => open(null);
            this.input.showPicker();
        }
        return answer;
    }
}
