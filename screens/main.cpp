#include "stage/form1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Form1::showWindow();
    return app.exec();
}
