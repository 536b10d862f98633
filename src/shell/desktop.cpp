// The program body: the application object, the main window, the message loop.
#include "shell/desktop.h"

#include "app/runningcopy.h"
#include "shell/mainwindow.h"
#include "shell/programicon.h"

#include <QApplication>
#include <QDir>

int runDesktop(int &argc, char **argv, const RunningCopyCommand *startedBy, const QString &bank)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("murmelbox"));
    QApplication::setApplicationVersion(QStringLiteral(MURMELBOX_VERSION));
    // The desktop groups the windows under the menu entry and shows its icon.
    QGuiApplication::setDesktopFileName(desktopEntryName());
    QApplication::setWindowIcon(programIcon());
    MainWindow window;
    // A refused second copy has shown its error box and ends here, untouched.
    if (!bank.isEmpty())
        window.controller().setStartBank(QDir(bank).absolutePath());
    if (!window.create())
        return 0;
    if (startedBy && startsInBackground(*startedBy))
        window.startInBackground(startedBy->word);
    else
        window.show();
    return app.exec();
}
