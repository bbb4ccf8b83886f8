/*
 * Builds the application from the command line, calls InitInstance and returns 0.
 */
#include "qt/UpdateApp.h"

int main(int argc, char** argv)
{
    CUpdateApp app(argc, argv);
    app.InitInstance();
    return 0;
}
