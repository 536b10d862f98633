#include "shell/hotkeybinding.h"

#include "app/actionnames.h"
#include "app/firsthotkeyoffer.h"
#include "app/mainsettings.h"
#include "shell/helpbinding.h"
#include "hotkeys/portalhotkeybackend.h"
#include "hotkeys/x11hotkeybackend.h"
#include "shell/hotkeysettingswindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>

namespace {
// The desktop's shortcut portal where the session bus offers it (the only
// way on Wayland); key grabs on an X11 display; otherwise none, and the
// hotkey window says how to reach the program instead.
std::unique_ptr<HotkeyBackend> desktopHotkeyBackend()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (PortalHotkeyBackend::offeredOn(bus, 3000))
        return std::make_unique<PortalHotkeyBackend>(bus);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11HotkeyBackend>();
    return std::make_unique<NoHotkeyBackend>();
}
} // namespace

HotkeyBinding::HotkeyBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_storage(hotkeySettingsWindowName, hotkeySettingsEntries())
{
    QAction *item = window.actions()[MainMenu::hotkeySettings];
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, &HotkeyBinding::openHotkeySettings);
    MainController &c = window.controller();
    // After the warm-up window of the first activation has closed.
    connect(&c, &MainController::started, this, &HotkeyBinding::startUp);
    connect(&c, &MainController::aboutToClose, this, &HotkeyBinding::shutDown);
    if (auto *help = window.findChild<HelpBinding *>())
        connect(help, &HelpBinding::firstTimeWindowDone, this, &HotkeyBinding::offerFirstHotkey);
}

HotkeyBinding::~HotkeyBinding()
{
    // The dispatch lets go of its grabs through the backend: it goes first.
    m_dispatch.reset();
}

void HotkeyBinding::setBackend(std::unique_ptr<HotkeyBackend> backend)
{
    m_dispatch.reset();
    m_backend = std::move(backend);
}

HotkeyDispatch &HotkeyBinding::dispatch()
{
    if (!m_dispatch) {
        if (!m_backend)
            m_backend = desktopHotkeyBackend();
        m_dispatch = std::make_unique<HotkeyDispatch>(*m_backend, [this](const QString &name) {
            // Run as if chosen from a menu, also while the window is hidden.
            QAction *action = m_window.actions()[name];
            if (action && action->isEnabled())
                action->trigger();
        });
    }
    return *m_dispatch;
}

void HotkeyBinding::startUp()
{
    m_storage.setFileName(m_window.controller().settings().fileName());
    m_storage.read();
    applyHotkeySettings(true);
    // Without the welcome window the offer comes at once; else after it.
    if (!m_window.controller().settings().flag(MainEntry::showSplash))
        QTimer::singleShot(0, this, &HotkeyBinding::offerFirstHotkey);
}

bool HotkeyBinding::hotkeyFree(const QString &text)
{
    HotkeyDispatch &d = dispatch();
    for (const QString &held : {d.hotkeyShowHide(), d.hotkeyRecord(), d.hotkeyPlayLast()})
        if (held == text)
            return false;
    if (m_backend->assignsKeys())
        return true; // a wish; the desktop decides
    const HotkeyCode code = parseHotkey(text);
    if (m_backend->grab(code) != GrabResult::Grabbed)
        return false;
    m_backend->release(code);
    return true;
}

void HotkeyBinding::offerFirstHotkey()
{
    dispatch();
    // Only where global hotkeys can work, and where the user sees the question.
    if (!m_backend->isAvailable() || !m_window.isVisible() || m_window.isMinimized())
        return;
    using FirstHotkeyOffer::Outcome;
    const Outcome outcome = FirstHotkeyOffer::offer(m_storage, m_window.prompter(),
                                                    [this](const QString &text) { return hotkeyFree(text); });
    if (outcome == Outcome::NotAsked && !m_storage.flag(HotkeyEntry::firstOfferMade))
        return;
    if (outcome == Outcome::Taken) {
        applyHotkeySettings(true);
        m_window.statusLine().showNotice(QStringLiteral("Recording hotkey: %1 (Settings \u2192 Hotkey settings)")
                                             .arg(displayHotkey(dispatch().hotkeyRecord())));
    }
    // Kept at once: asked once, even if the program is killed.
    writeSettings();
}

void HotkeyBinding::shutDown()
{
    unregisterHotkeys();
    writeSettings();
}

bool HotkeyBinding::writeSettings()
{
    return m_storage.fileName().isEmpty() || m_storage.write();
}

void HotkeyBinding::applyHotkeySettings(bool noticeInStatusLine)
{
    HotkeyDispatch &d = dispatch();
    d.applyHotkeySettings(hotkeyTexts(m_storage));
    const QString notice = d.problemNotice();
    if (!noticeInStatusLine || notice.isEmpty())
        return;
    // A notice of the same start-up (recovered recordings) stays in front.
    const QString shown = m_window.statusLine().panelText(1).trimmed();
    m_window.statusLine().showNotice(shown.isEmpty() ? notice : shown + QStringLiteral("  ") + notice);
}

void HotkeyBinding::unregisterHotkeys()
{
    if (m_dispatch)
        m_dispatch->unregisterHotkeys();
}

void HotkeyBinding::openHotkeySettings()
{
    HotkeySettingsWindow form(
        m_storage,
        [this](int row, const QString &text) {
            // Only what was applied for this very text is known.
            HotkeyDispatch &d = dispatch();
            const QString applied = row == 1 ? d.hotkeyShowHide() : row == 2 ? d.hotkeyRecord() : d.hotkeyPlayLast();
            return applied == text ? d.rowProblem(row) : QString();
        },
        &m_window);
    if (dispatch().desktopAssignsKeys())
        form.setSessionNote(hotkeySessionNote(true));
    else
        unregisterHotkeys(); // the combinations held now reach the window's "press the keys" fields
    form.exec();
    // Esc and the close box apply too: there is no cancel.
    applyHotkeySettings(true);
    // Kept at once, so that a program that is killed keeps its hotkeys.
    writeSettings();
}
