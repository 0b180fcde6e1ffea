'use strict';

/*
 * The main window: the box Memo1, the palette button Button10, the six
 * colour buttons Button1 to Button6, and the selection that the box had
 * marked when a mouse button was last released over it.
 */
class TForm1 {
    constructor(document, module) {
        const control = name => document.getElementById(name);
        this.module = module;
        this.Application = new TApplication(document, module);
        this.Memo1 = new TMemo(control('Memo1'), module, this.Application);
        this.Button10 = control('Button10');
        this.Label1 = control('Label1');
        this.Label2 = control('Label2');
        this.ColorDialog1 = new TColorDialog(control('ColorDialog1'));
        this.Selection = '';
        this.Memo1.OnMouseUp = event => this.Memo1MouseUp(event);
        this.Button10.addEventListener('click', () => this.Button10Click());
        for (const number of [1, 2, 3, 4, 5, 6]) {
            const name = 'Button' + number;
            this[name] = control(name);
            this[name].addEventListener('click', () => this[name + 'Click']());
        }
        // Tab goes round the form's controls, as in a window.
        const stops = [...document.querySelectorAll('#ClientArea > :is(textarea, button)')];
        document.addEventListener('keydown', event => {
            const at = stops.indexOf(document.activeElement);
            if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || at < 0)
                return;
            const next = event.shiftKey ? (at === 0 ? stops.length - 1 : -1) : (at === stops.length - 1 ? 0 : -1);
            if (next >= 0) {
                event.preventDefault();
                stops[next].focus();
            }
        });
        this.Memo1.Focus();
    }

    Memo1MouseUp() {
        this.Selection = this.Memo1.SelectedText();
    }

    Button1Click() {
        this.ApplyColor(this.Button1.dataset.code);
    }

    Button2Click() {
        this.ApplyColor(this.Button2.dataset.code);
    }

    Button3Click() {
        this.ApplyColor(this.Button3.dataset.code);
    }

    Button4Click() {
        this.ApplyColor(this.Button4.dataset.code);
    }

    Button5Click() {
        this.ApplyColor(this.Button5.dataset.code);
    }

    Button6Click() {
        this.ApplyColor(this.Button6.dataset.code);
    }

    Button10Click() {
        this.ColorDialog1.Execute().then(color => {
            this.Memo1.Focus();
            if (color)
                this.ApplyColor(this.module.ColorCode(color));
        });
    }

    ApplyColor(code) {
        this.Memo1.Focus();
        this.Memo1.ApplyColorCommand(this.Selection, code, () => this.Memo1.Focus());
    }

    // Stand-ins for the window's services, as a test gives them; the box
    // starts anew with them. findOccurrences(text, selection) answers
    // {starts}, {error} or {outOfMemory: true}; haveMemory(blocks) whether
    // blocks of those sizes can be had.
    UseServices({findOccurrences, haveMemory, undoByteLimit}) {
        this.module.standIns = {findOccurrences, haveMemory};
        this.Memo1.Restart(Boolean(findOccurrences), Boolean(haveMemory), undoByteLimit ?? 0);
    }
}
