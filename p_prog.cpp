// The program's start, for either window: application.h (TApplication) and
// u_prog.h (TForm1) come from the toolkit's folder that GLINTMARK_UI chooses,
// ui/qt or ui/win32, whose library glintmark::ui puts it on the include path.
#include "application.h"
#include "u_prog.h"

int main(int argc, char *argv[])
{
    TApplication Application(argc, argv);
    try {
        TForm1 Form1;
        Form1.show();
        return Application.exec();
    } catch (...) {
        // A window that cannot be made says why before the program ends.
        TApplication::HandleException();
        return 1;
    }
}
