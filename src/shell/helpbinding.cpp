/*
 * Connects the Help menu's actions to their windows, the update check and the donation page, and
 * decides how each window is opened. The help, feedback and welcome windows are made on first
 * request, as children of the main window, and used again. Help, feedback and About run their own
 * event loops, while the welcome window is merely opened and answers through its finished signal.
 * firstTimeWindowClosed acts on that answer and sees that firstTimeWindowDone follows.
 */
#include "shell/helpbinding.h"

#include "app/abouttext.h"
#include "app/actionnames.h"
#include "app/mainsettings.h"
#include "app/startup.h"
#include "general/paths.h"
#include "general/versioninfo.h"
#include "general/webhost.h"
#include "shell/feedbackwindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/welcomewindow.h"

#include <QAction>
#include <QMessageBox>
#include <QTimer>

// m_shell is declared before m_updateCheck in the class and so is already constructed when passed
// to it; keep that order.
HelpBinding::HelpBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_programFolder(programFolder())
    , m_updateCheck(window.prompter(), window.statusLine(), m_shell, this)
{
    MainActions &a = window.actions();
    auto on = [&](const QString &name, auto handler) {
        QAction *action = a[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    on(MainMenu::keyboardShortcuts, [this] { showHelp(HelpWindow::Page::KeyControls); });
    on(MainMenu::inANutshell, [this] { showHelp(HelpWindow::Page::Nutshell); });
    on(MainMenu::underTheHood, [this] { showHelp(HelpWindow::Page::UnderTheHood); });
    on(MainMenu::about, [this] { showAbout(); });
    on(MainMenu::feedback, [this] { showFeedback(); });
    // The host is asked for at the click, so a settings file read after construction still counts.
    on(MainMenu::checkForUpdates, [this] { m_updateCheck.checkForUpdates(host()); });
    on(MainMenu::coffee, [this] { m_updateCheck.openDonationPage(host()); });
    connect(&window.controller(), &MainController::firstTimeWindowDue, this, &HelpBinding::showFirstTimeWindow);
    offerWebItemsWhereAddressed();
    // The settings file, which may name a host, is read by then.
    connect(&window.controller(), &MainController::activating, this, &HelpBinding::offerWebItemsWhereAddressed);
}

void HelpBinding::offerWebItemsWhereAddressed()
{
    const bool addressed = !host().isEmpty();
    MainActions &a = m_window.actions();
    for (const QString &name : {MainMenu::checkForUpdates, MainMenu::feedback, MainMenu::coffee})
        a[name]->setVisible(addressed);
}

QString HelpBinding::host() const
{
    return webHost(appConfigJson());
}

HelpWindow &HelpBinding::helpWindow()
{
    if (!m_help)
        m_help = new HelpWindow(m_programFolder, &m_window);
    return *m_help;
}

FeedbackWindow &HelpBinding::feedbackWindow()
{
    if (!m_feedback)
        m_feedback = new FeedbackWindow(m_programFolder, m_window.prompter(), [this] { return host(); }, &m_window);
    return *m_feedback;
}

WelcomeWindow &HelpBinding::welcomeWindow()
{
    if (!m_welcome) {
        m_welcome = new WelcomeWindow(m_programFolder, &m_window);
        // Connected where the window is made, not where it is shown; otherwise each further
        // showing would add a call of the handler per closing.
        connect(m_welcome, &QDialog::finished, this, &HelpBinding::firstTimeWindowClosed);
    }
    return *m_welcome;
}

void HelpBinding::showHelp(HelpWindow::Page page)
{
    HelpWindow &help = helpWindow();
    if (help.isVisible()) {
        // An open window gets no new showEvent to apply the page, so it is applied by hand.
        help.setStartPage(page);
        help.applyStartPage();
        return; // already open: its own loop runs
    }
    help.showPage(page);
}

void HelpBinding::showAbout()
{
    // Rich text, so that no web address is broken across two lines.
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Murmelbox"), aboutHtml(programVersion()),
                    QMessageBox::Ok, &m_window);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void HelpBinding::showFeedback()
{
    FeedbackWindow &feedback = feedbackWindow();
    // A second exec on the open dialog would nest its event loop, so a repeated request does
    // nothing.
    if (!feedback.isVisible())
        feedback.exec();
}

void HelpBinding::showFirstTimeWindow()
{
    // With the flag off no window is made, and firstTimeWindowDone is not emitted either.
    if (!m_window.controller().settings().flag(MainEntry::showSplash))
        return;
    WelcomeWindow &welcome = welcomeWindow();
    // Modal to the main window, without holding up the tick that offered it.
    if (!welcome.isVisible())
        welcome.open();
}

void HelpBinding::firstTimeWindowClosed(int result)
{
    switch (result) {
    // This answer leaves showSplash as it is, so the welcome window is offered again at a later
    // start.
    case WelcomeWindow::Yes:
        // After the welcome window has gone.
        QTimer::singleShot(0, this, [this] {
            // Unless the help is already open, showHelp returns only when it is closed, so the
            // signal comes after the help too.
            showHelp(HelpWindow::Page::Nutshell);
            Q_EMIT firstTimeWindowDone();
        });
        return;
    case WelcomeWindow::Close:
        // Written with the other settings when the program ends.
        m_window.controller().settings().setValue(MainEntry::showSplash, false);
        break;
    default:
        break; // the frame's close button: offered again next time
    }
    // Deferred like the Yes case, so listeners run after the dialog's finished signal has been
    // dealt with.
    QTimer::singleShot(0, this, &HelpBinding::firstTimeWindowDone);
}
