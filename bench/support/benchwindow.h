#pragma once
// The one main window a window benchmark drives: started for the scratch
// user as the program starts it, an aborted recording not kept.

#include "shell/mainwindow.h"
#include "windowframes.h"

#include <QCoreApplication>

inline MainWindow &window()
{
    static MainWindow *w = [] {
        auto *mw = new MainWindow;
        mw->controller().setProgramFolder(QCoreApplication::applicationDirPath());
        mw->create();
        mw->controller().settings().setValue(QStringLiteral("mmKeepAbortedRec.Checked"), false);
        mw->show();
        mw->firstActivation();
        processUntil([mw] { return mw->controller().hasStarted(); });
        return mw;
    }();
    return *w;
}
