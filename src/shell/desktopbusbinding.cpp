/*
 * Connects the main window to the desktop's media controls and notifications. Both services are
 * built when the controller starts, and one that cannot reach the bus is deleted, its null pointer
 * telling the other methods to do without it. Recorded notes and errors are notified only while
 * the window is out of sight and the setting is on, whereas showNotice checks neither. Choosing a
 * note's notification leads back through showNote to its row in the list.
 */
#include "shell/desktopbusbinding.h"

#include "app/desktopnotifier.h"
#include "app/mainsettings.h"
#include "app/mprisservice.h"
#include "app/ticker.h"
#include "app/transport.h"
#include "audio/mp3decoder.h"
#include "general/text.h"
#include "notebank/notedetails.h"
#include "lists/notelistmodel.h"
#include "notebank/noterowkey.h"
#include "shell/mainwindow.h"
#include "shell/traybinding.h"
#include "shell/transportbinding.h"

#include <QCoreApplication>

namespace {
// The media controls' state is compared five times a second.
constexpr int ticksPerAnnouncement = 8;
} // namespace

DesktopBusBinding::DesktopBusBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    MainController &c = window.controller();
    connect(&c, &MainController::started, this, &DesktopBusBinding::startUp);
    connect(&c, &MainController::aboutToClose, this, [this] {
        // The service is the context object of its tick connection, so deleting it ends the
        // announcements as well.
        delete m_mpris;
        m_mpris = nullptr;
    });
    // Other kinds of prompter have no error listener, and errors then raise no notification.
    if (auto *boxes = dynamic_cast<MessageBoxPrompter *>(&window.prompter()))
        boxes->setErrorListener([this](const QString &message) {
            if (m_notifier && notificationsWanted())
                m_notifier->problem(message);
        });
}

DesktopBusBinding::~DesktopBusBinding()
{
    // The listener holds this object's pointer and must be cleared before the object goes, or a
    // later error would call into freed memory.
    if (auto *boxes = dynamic_cast<MessageBoxPrompter *>(&m_window.prompter()))
        boxes->setErrorListener({});
}

void DesktopBusBinding::startUp()
{
    Transport &transport = m_window.transport().transport();
    MainController &c = m_window.controller();
    MprisService::WindowHooks hooks;
    hooks.raise = [this] {
        // The tray is looked up at each call, not when the hooks are made; without one the request
        // does nothing.
        if (auto *tray = m_window.findChild<TrayBinding *>())
            tray->showMainWindow();
    };
    hooks.quit = [this] {
        if (auto *tray = m_window.findChild<TrayBinding *>())
            tray->quitFromTray();
    };
    m_mpris = new MprisService(transport.player(), transport.recorder(), c.lists(), std::move(hooks), this);
    // Without a bus the program works as before; a second copy leaves the name to the first.
    if (!m_mpris->publish()) {
        delete m_mpris;
        m_mpris = nullptr;
    } else {
        connect(&c.ticker(), &Ticker::ticked, m_mpris, [this](int tickCount) {
            // Ticks 8, 16 and 24 announce, those between are skipped.
            if (tickCount % ticksPerAnnouncement == 0)
                m_mpris->announceChanges();
        });
    }

    m_notifier = new DesktopNotifier(this);
    if (!m_notifier->connectToBus()) {
        delete m_notifier;
        m_notifier = nullptr;
        // Leaves before the connections below, which need a notifier. The media service set up
        // above is not affected.
        return;
    }
    connect(&transport, &Transport::noteRecorded, this, &DesktopBusBinding::noteRecorded);
    connect(m_notifier, &DesktopNotifier::noteChosen, this, &DesktopBusBinding::showNote);
}

// False tells the caller that the text was not passed on because there is no notifier.
bool DesktopBusBinding::showNotice(const QString &text)
{
    if (!m_notifier)
        return false;
    m_notifier->notice(text);
    return true;
}

bool DesktopBusBinding::windowOutOfSight() const
{
    return !m_window.isVisible() || m_window.isMinimized();
}

bool DesktopBusBinding::notificationsWanted() const
{
    return windowOutOfSight() && m_window.controller().settings().flag(MainEntry::desktopNotifications);
}

void DesktopBusBinding::noteRecorded(const QString &mp3Path)
{
    if (!m_notifier || !notificationsWanted())
        return;
    Mp3Decoder decoder;
    // A file that cannot be opened is still notified, with length 0.
    const qint64 lengthMs = decoder.open(mp3Path) ? decoder.lengthMs() : 0;
    const QString folder = m_window.controller().bank().getNoteDetails(bareFileName(mp3Path)).folder;
    m_notifier->noteSaved(mp3Path, lengthMs, normaliseFolderName(folder));
}

void DesktopBusBinding::showNote(const QString &notePath)
{
    // The window comes up even if the note is not found in the list; the current row then stays
    // where it was.
    if (auto *tray = m_window.findChild<TrayBinding *>())
        tray->showMainWindow();
    BankLists &lists = m_window.controller().lists();
    const int row = lists.noteList().rowOfKey(noteRowKey(notePath));
    if (row >= 0)
        lists.setCurrentNoteRow(row);
}
