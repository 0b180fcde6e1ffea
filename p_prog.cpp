#include "ui/application.h"
#include "ui/u_prog.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
