/*
 * Connects the system tray icon, its menu and commands arriving through the controller to the main
 * window. The constructor wires everything up but leaves the icon hidden until the controller
 * emits activating; aboutToClose hides it again. Menu clicks on recording and playback trigger the
 * window's own actions, and the check marks come back from the transport widgets' signals. Showing
 * and hiding go through the visibility object, which acts on the window through WindowPort. The
 * window's transport, actions and controller must exist before a TrayBinding is built, since the
 * constructor uses all three.
 */
#include "shell/traybinding.h"

#include "app/actionnames.h"
#include "app/maincontroller.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/programicon.h"
#include "shell/transportbinding.h"
#include "shell/transportwidgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// Long enough to read a notice of a few lines.
constexpr int noticeShownMs = 20000;
}

class TrayBinding::WindowPort : public MainWindowPort
{
public:
    explicit WindowPort(QWidget &window)
        : m_window(window)
    {
    }
    bool isWindowVisible() const override { return m_window.isVisible(); }
    void showWindow() override
    {
        // show() alone would leave a minimized window minimized. Clearing just that bit keeps the
        // others, so a window that was maximized comes back maximized.
        if (m_window.isMinimized())
            m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
        m_window.show();
        m_window.raise();
        m_window.activateWindow();
    }
    void hideWindow() override { m_window.hide(); }
    void minimizeWindow() override { m_window.showMinimized(); }

private:
    QWidget &m_window;
};

TrayBinding::TrayBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_port(std::make_unique<WindowPort>(window))
    , m_visibility(std::make_unique<WindowVisibility>(*m_port, window.statusLine()))
{
    setObjectName(QStringLiteral("trayBinding"));
    m_icon = new QSystemTrayIcon(programIcon(), &window);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setToolTip(QStringLiteral("Murmelbox"));
    // False until showIcon has run, and also on a desktop without a tray, even though the icon
    // counts as visible there.
    m_visibility->setTrayShown([this] { return m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); });
    buildMenu();
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showMainWindow();
    });

    TransportWidgets &pictures = window.transport().widgets();
    connect(&pictures, &TransportWidgets::trayIconChanged, m_icon, &QSystemTrayIcon::setIcon);

    MainActions &a = window.actions();
    QAction *minimize = a[Action::minimizeToTray];
    QAction *toggle = a[Action::toggleMainWindow];
    connect(minimize, &QAction::triggered, this, [this] { m_visibility->minimizeToTray(); });
    connect(toggle, &QAction::triggered, this, [this] { m_visibility->toggleMainWindow(); });
    minimize->setEnabled(true);
    toggle->setEnabled(true);

    MainController &c = window.controller();
    connect(&c, &MainController::activating, this, &TrayBinding::showIcon);
    connect(&c, &MainController::aboutToClose, m_icon, &QSystemTrayIcon::hide);
    RunningCopyCommands &commands = c.runningCopyCommands();
    connect(&commands, &RunningCopyCommands::showRequested, this, &TrayBinding::showMainWindow);
    // A name that gives a null action is ignored.
    connect(&commands, &RunningCopyCommands::actionRequested, this, [this](const QString &name) {
        if (QAction *action = m_window.actions()[name])
            action->trigger();
    });
}

// Defined here because destroying the unique_ptr needs the complete WindowPort, which the header
// only declares.
TrayBinding::~TrayBinding() = default;

void TrayBinding::buildMenu()
{
    m_menu = new QMenu(&m_window);
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    QAction *open = m_menu->addAction(QStringLiteral("Open Murmelbox"));
    open->setObjectName(QStringLiteral("tmOpen"));
    connect(open, &QAction::triggered, this, &TrayBinding::showMainWindow);
    // Choosing it closes the menu, which is all it does.
    m_menu->addAction(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("tmCancel"));
    m_menu->addSeparator();
    QAction *record = toggleItem(QStringLiteral("tmRecord"), Action::toggleRecording);
    addPauseItem();
    QAction *play = toggleItem(QStringLiteral("tmPlay"), Action::togglePlayLast);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(QStringLiteral("Quit Murmelbox"));
    quit->setObjectName(QStringLiteral("tmQuit"));
    connect(quit, &QAction::triggered, this, &TrayBinding::quitFromTray);
    m_icon->setContextMenu(m_menu);

    // The items start unchecked, matching the initial flags in TransportWidgets; from then on
    // these signals set the marks.
    TransportWidgets &marks = m_window.transport().widgets();
    connect(&marks, &TransportWidgets::recordCheckedChanged, record, &QAction::setChecked);
    connect(&marks, &TransportWidgets::playCheckedChanged, play, &QAction::setChecked);
}

// A checked item whose mark follows the transport, not the click.
QAction *TrayBinding::toggleItem(const QString &name, const QString &actionName)
{
    QAction *action = m_window.actions()[actionName];
    QAction *item = m_menu->addAction(action->text());
    item->setObjectName(name);
    item->setCheckable(true);
    // Qt flips a checkable item before triggered arrives. Clicking an unchecked tmRecord gives
    // checked = true, so the handler puts it back to false and then triggers the action; the mark
    // appears when recordCheckedChanged reports it. setChecked emits no triggered, so neither
    // change starts the action again.
    connect(item, &QAction::triggered, this, [item, action](bool checked) {
        item->setChecked(!checked);
        action->trigger();
    });
    // The signal reports later changes alone, so the starting value is set separately below.
    connect(action, &QAction::changed, item, [item, action] { item->setEnabled(action->isEnabled()); });
    item->setEnabled(action->isEnabled());
    return item;
}

// Offered while a recording runs; checked while it is paused.
void TrayBinding::addPauseItem()
{
    // Two actions are involved: this one supplies the enabled state, while a click triggers
    // Action::togglePauseRecording.
    QAction *control = m_window.actions()[MainMenu::pauseRecording];
    QAction *item = m_menu->addAction(QStringLiteral("Pause recording"));
    item->setObjectName(QStringLiteral("tmPause"));
    item->setCheckable(true);
    item->setEnabled(control->isEnabled());
    connect(control, &QAction::enabledChanged, item, &QAction::setEnabled);
    connect(item, &QAction::triggered, this, [this, item](bool checked) {
        item->setChecked(!checked);
        m_window.actions()[Action::togglePauseRecording]->trigger();
    });
    connect(&m_window.transport().widgets(), &TransportWidgets::recordingPausedChanged, item, &QAction::setChecked);
}

void TrayBinding::showIcon()
{
    m_icon->show();
}

void TrayBinding::showMainWindow()
{
    m_visibility->showMainWindow();
}

void TrayBinding::quitFromTray()
{
    MainController &c = m_window.controller();
    // Must come before close(), because the close event is handled while that call runs.
    c.setClosing();
    // A hidden window that closes does not end the program by itself.
    if (m_window.close())
        QCoreApplication::quit();
}

bool TrayBinding::showMessage(const QString &text)
{
    // The caller gets false with nothing shown, so it can tell the user another way. True means
    // the text was handed to the system, not that it was read.
    if (!m_icon->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    m_icon->showMessage(QStringLiteral("Murmelbox"), text, QSystemTrayIcon::Information, noticeShownMs);
    return true;
}
