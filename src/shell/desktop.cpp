// The program body: the application object, the main window, the message loop.
#include "shell/desktop.h"

#include "shell/mainwindow.h"

#include <QApplication>

int runDesktop(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("murmelbox"));
    QApplication::setApplicationVersion(QStringLiteral(MURMELBOX_VERSION));
    MainWindow window;
    // A refused second copy has shown its error box and ends here, untouched.
    if (!window.create())
        return 0;
    window.show();
    return app.exec();
}
