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
