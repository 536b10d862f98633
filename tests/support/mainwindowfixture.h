#pragma once
// The main window as the program starts it, for window tests: created,
// shown, active and past its first activation; the welcome window, which
// would take the keys, is offered only when asked for.

#include "app/mainsettings.h"
#include "shell/mainwindow.h"

#include <QtTest>

inline void openMainWindow(MainWindow *&window, const QString &programFolder, bool welcome = false)
{
    window = new MainWindow;
    window->controller().setProgramFolder(programFolder);
    QVERIFY(window->create());
    window->controller().settings().setValue(MainEntry::showSplash, welcome);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->firstActivation();
    // The bank is read on other threads; the start ends in a later turn.
    QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
    // The warm-up window took the activation for a while; the main window
    // has asked for it back.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Closes without the quit question and deletes; nothing when none is open.
inline void closeMainWindow(MainWindow *&window)
{
    if (!window)
        return;
    window->controller().setClosing();
    window->close();
    delete window;
    window = nullptr;
}
