'use strict';

// The program's start, once the browser has painted the form: the module,
// then the window on the form.
const Start = () => GlintmarkCore().then(module => {
    module.StringAt = (pointer, length) => StringAt(module, pointer, length);
    module.RefusalOf = step => module.UTF8ToString(module._RefusalOf(step));
    module.UnknownErrorMessage = () => module.UTF8ToString(module._UnknownErrorMessage());
    module.ColorCode = color => {
        const value = parseInt(color.slice(1), 16);
        return module.UTF8ToString(module._ColorCode(value >> 16, (value >> 8) & 0xFF, value & 0xFF));
    };
    window.Form1 = new TForm1(document, module);
});
requestAnimationFrame(() => setTimeout(Start, 0));
