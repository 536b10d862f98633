#pragma once
// The main window's life without the widgets: creation (settings, encoder,
// note bank, samples, one running copy), the first activation, the quit
// question and the exit actions. The window forwards its events here and
// follows the signals; tests drive it headless.

#include "general/desktopshell.h"
#include "general/jsonpropstorage.h"
#include "general/runonce.h"
#include "lists/banklists.h"
#include "lists/selectednotes.h"
#include "notebank/notebank.h"
#include "notebank/noteoperations.h"
#include "app/bankwatcher.h"
#include "app/recentbanks.h"
#include "app/runningcopy.h"
#include "app/singleinstance.h"
#include "app/ticker.h"

#include <functional>
#include <memory>

struct SampleInstall;
class Prompter;
class StatusLine;

class MainController : public QObject
{
    Q_OBJECT
public:
    MainController(StatusLine &status, Prompter &prompter, QObject *parent = nullptr);
    ~MainController() override;

    JsonPropStorage &settings() { return m_settings; }
    NoteBank &bank() { return m_bank; }
    // The bank's folder list and note list, as the window shows them.
    BankLists &lists() { return m_lists; }
    // The note operations with the settings that steer them.
    NoteOperations &operations();
    // The commands on the selected notes, with the same settings.
    SelectedNotes &selectedNotes();
    // The stored list of import folders ("  <path>=  yes|no" rows).
    QStringList importFolderRows() const;
    // The import folders window's stored entries, written with the main window's.
    JsonPropStorage &importSettings() { return m_importSettings; }
    Prompter &prompter() { return m_prompter; }
    StatusLine &statusLine() { return m_status; }
    // The desktop's file manager: none until the window (or a test) puts one in.
    DesktopShell &desktopShell() { return *m_desktopShell; }
    void setDesktopShell(DesktopShell &shell)
    {
        m_desktopShell = &shell;
        m_operations.setDesktopShell(shell);
    }
    RecentNoteBanks &recent() { return m_recent; }
    // Commands from other processes ("murmelbox --toggle-record"), taken
    // from the single-copy socket once this copy holds it.
    RunningCopyCommands &runningCopyCommands() { return m_commands; }

    // Where init.mp3, samples/ and lame are looked for; the executable's folder by default.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // The bank named on the command line ("murmelbox --bank DIR"): opened
    // instead of the one used last, and remembered as the one used last.
    void setStartBank(const QString &path) { m_startBank = path; }
    QString programFolder() const { return m_programFolder; }
    QString encoderPath() const { return m_encoderPath; }
    QString initSoundPath() const;

    enum class Start { Running, Refused };
    // The window's creation: settings, encoder, note bank, samples, one
    // running copy. Refused: another copy runs; the error box has been shown,
    // nothing was created or written and the window must not be shown.
    Start start();
    // The window's first activation: the first call in the run begins the
    // start-up work; later ones do nothing. Returns whether it began. The
    // bank is read on other threads while the window goes on answering, and
    // a large one is listed in steps; started() says when all is done.
    bool firstActivation();
    // Asked before the window closes: false keeps the program running.
    bool mayClose();
    // The window closes: exit actions and the settings write; runs once.
    void close();
    // The window goes away: writes the settings when it was never closed.
    void shutDown();

    bool isClosing() const { return m_isClosing; }
    // Set by quit paths that must not ask (the tray's quit).
    void setClosing() { m_isClosing = true; }
    enum class StartState { Waiting, LoadingBank, Started };
    StartState startState() const { return m_startState; }
    bool hasStarted() const { return m_startState == StartState::Started; }
    // From how many notes the start shows the newest first and sorts the
    // names on another thread (below, it lists them at once).
    void setLargeBank(qsizetype notes) { m_largeBank = notes; }

    // Asked before the quit question, also while closing; false refuses the
    // close. The transport refuses while a recording is being finished.
    void setQuitGuard(std::function<bool()> guard) { m_quitGuard = std::move(guard); }

    // Switches to another bank and remembers it among the recent ones.
    void openNoteBank(const QString &path);
    void openRecentNoteBank(int index);

    bool writeSettings();
    // The status line while the lists are being filled: from the window's creation
    // until the first activation has filled them, and while an import reloads.
    static QString loadingText();
    int firstTimeCountdown() const { return m_ticker.firstTimeCountdown(); }
    // The one 25 ms tick; it runs from the first activation to the close.
    Ticker &ticker() { return m_ticker; }
    BankWatcher &bankWatcher() { return m_watcher; }

Q_SIGNALS:
    // The first activation begins (its first step shows the tray icon).
    void activating();
    // Before every settings write: the window puts its size and position in.
    void collectWindowState();
    // close() has begun (isClosing is set) and the settings are not written
    // yet: whatever must be finished before the program ends is done here.
    void aboutToClose();
    // The first activation has listed the first screenful of a large bank's
    // notes, before the whole list: the window shows them now.
    void firstRowsListed();
    // The first activation has filled both lists (before the audio warm-up):
    // the window shows them now.
    void listsFilled();
    // The first activation has loaded the bank: menus and grids may be used.
    void started();
    // Third tick after the first activation, when "Show splash screen" is on.
    void firstTimeWindowDue();

private:
    void loadConfig();
    // False after telling the user that the bank could not be claimed.
    bool locateNoteBank();
    bool claimNoteBank(const QString &path);
    void installSamplesOnce();
    // Gives the samples just copied their titles, filed where the first start looks.
    void fileSamples(const SampleInstall &installed);
    void bindBankToSettings();
    // The steps of the start after the bank was read, in this order.
    void showLoadedBank();
    void sortNotes();
    void fillLists();
    void watchBank();
    void finishStart();
    // Runs step in a later turn of the event loop, unless the window closes first.
    void startStep(void (MainController::*step)());

    StatusLine &m_status;
    Prompter &m_prompter;
    JsonPropStorage m_settings;
    JsonPropStorage m_importSettings;
    NoteBank m_bank;
    NoDesktopShell m_noDesktop;
    DesktopShell *m_desktopShell = &m_noDesktop;
    NoteOperations m_operations;
    BankLists m_lists{m_bank};
    SelectedNotes m_selectedNotes{m_operations, m_lists, m_prompter};
    RecentNoteBanks m_recent;
    std::unique_ptr<SingleInstance> m_instance;
    // The window's claim on the bank it shows: one window per bank, even
    // where the socket is gone or several copies are allowed.
    BankOpenLock m_bankHold;
    BankWatcher m_watcher{m_bank};
    RunningCopyCommands m_commands;
    RunOnceLog m_runOnce;
    Ticker m_ticker;
    QString m_programFolder;
    QString m_startBank;
    QString m_encoderPath;
    QString m_pendingNotice;
    std::function<bool()> m_quitGuard;
    bool m_isClosing = false;
    bool m_closeRan = false;
    bool m_created = false;
    StartState m_startState = StartState::Waiting;
    qsizetype m_largeBank = 250000;
    bool m_written = false;
};
