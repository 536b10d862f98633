#pragma once
// The Help menu on the main window: the help window on its three pages,
// About, Feedback, the update check and the donation page; and the welcome
// window offered shortly after start.

#include "app/updatecheck.h"
#include "shell/helpwindow.h"
#include "shell/qtdesktopshell.h"

#include <QObject>
#include <QPointer>

class FeedbackWindow;
class MainWindow;
class WelcomeWindow;

class HelpBinding : public QObject
{
    Q_OBJECT
public:
    explicit HelpBinding(MainWindow &window);

    // The windows, made when first needed; the feedback window then keeps
    // its texts between openings.
    HelpWindow &helpWindow();
    FeedbackWindow &feedbackWindow();
    WelcomeWindow &welcomeWindow();
    UpdateCheck &updateCheck() { return m_updateCheck; }

    void showHelp(HelpWindow::Page page);
    void showAbout();
    void showFeedback();
    // Offers the welcome window while "Show splash screen" is checked; its
    // answer is taken when it closes.
    void showFirstTimeWindow();
    // The maker's host: the settings file's, else the build's.
    QString host() const;

Q_SIGNALS:
    // The welcome window has gone (and the help it led to, if any).
    void firstTimeWindowDone();

private:
    void firstTimeWindowClosed(int result);
    // Feedback, Check for updates and Buy me a coffee are offered only where
    // a web address is known (the build's, or the settings file's).
    void offerWebItemsWhereAddressed();

    MainWindow &m_window;
    QString m_programFolder;
    QtDesktopShell m_shell;
    UpdateCheck m_updateCheck;
    QPointer<HelpWindow> m_help;
    QPointer<FeedbackWindow> m_feedback;
    QPointer<WelcomeWindow> m_welcome;
};
