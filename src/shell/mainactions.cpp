#include "shell/mainactions.h"
#include "app/actionnames.h"

#include "general/jsonpropstorage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

MainActions::MainActions(QWidget *window, QMenuBar *menuBar, JsonPropStorage &settings)
    : QObject(window)
    , m_window(window)
    , m_settings(settings)
{
    buildActionList();
    buildMainMenu(menuBar);
    buildNoteMenu();
    buildFolderMenu();
}

QAction *MainActions::operator[](const QString &name) const
{
    QAction *a = m_actions.value(name);
    if (!a) {
        // A misspelt name would crash later, far from here: say which.
        qWarning("unknown action %s", qPrintable(name));
        Q_ASSERT_X(false, "MainActions", "unknown action");
    }
    return a;
}

QAction *MainActions::command(const QString &name, const QString &caption, const QString &category)
{
    auto *a = new QAction(caption, m_window);
    a->setObjectName(name);
    a->setProperty("category", category);
    m_window->addAction(a);
    m_actions.insert(name, a);
    return a;
}

QAction *MainActions::item(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key)
{
    auto *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    m_actions.insert(name, a);
    return a;
}

QAction *MainActions::check(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *a = item(menu, name, caption);
    const QString entry = name + QStringLiteral(".Checked");
    a->setCheckable(true);
    a->setChecked(m_settings.flag(entry));
    connect(a, &QAction::toggled, this, [this, entry](bool on) { m_settings.setValue(entry, on); });
    connect(&m_settings, &JsonPropStorage::valueChanged, a, [a, entry](const QString &name, const QVariant &v) {
        if (name == entry)
            a->setChecked(v.toBool());
    });
    return a;
}

QAction *MainActions::separator(QMenu *menu, const QString &name)
{
    QAction *a = menu->addSeparator();
    if (!name.isEmpty()) {
        a->setObjectName(name);
        m_actions.insert(name, a);
    }
    return a;
}

QMenu *MainActions::submenu(QMenu *parent, QMenuBar *bar, const QString &name, const QString &caption)
{
    QMenu *m = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_menus.insert(name, m);
    m_actions.insert(name, m->menuAction());
    return m;
}

void MainActions::link(QAction *item, QAction *action)
{
    // The item runs the action and is enabled with it, as a linked menu item does.
    item->setEnabled(action->isEnabled());
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
}

namespace {
// The key is shown beside the item while another action owns it, so that
// one key never has two live owners (Qt runs neither of an ambiguous pair).
void showKeyOnly(QAction *a, const QKeySequence &key)
{
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
}

const QKeySequence numStar(Qt::KeypadModifier | Qt::Key_Asterisk);
}

void MainActions::buildActionList()
{
    const QString recPlay = QStringLiteral("Rec/Play");
    const QString noteOp = QStringLiteral("Note operation");
    const QString system = QStringLiteral("System");
    command(Action::aPlayCurrentNote, QStringLiteral("Play"), recPlay);
    command(Action::aStopWhatever, QStringLiteral("Stop"), recPlay)->setShortcut(Qt::Key_Escape);
    // Num * belongs to the action, so it also finishes while "Record new" is disabled.
    command(Action::aRecordNew, QStringLiteral("Record new"), recPlay)->setShortcut(numStar);
    command(Action::aStopAndSaveRecording, QStringLiteral("Stop"), recPlay);
    command(Action::aAbortRecording, QStringLiteral("abortRecording"), recPlay);
    command(Action::aStopPlayback, Action::aStopPlayback, recPlay);
    command(Action::aImportAndRefresh, QStringLiteral("Refresh lists"), noteOp);
    command(Action::aChangeStoreFolder, QStringLiteral("Change store folder"), noteOp);
    command(Action::aEmptyTrash, QStringLiteral("Empty trash"), noteOp);
    command(Action::aSaveList, QStringLiteral("Save list as textfile"), noteOp);
    command(Action::aTogglePlayLast, QStringLiteral("Play last note"), recPlay);
    command(Action::aToggleRecordNew, QStringLiteral("Record new note"), recPlay);
    command(Action::aToggleMainWindow, QStringLiteral("Show/hide main window"), system);
    command(Action::aMinimizeToTray, QStringLiteral("Minimize to tray"), system);
    command(Action::aExportNotes, QStringLiteral("Export selected note(s)"), noteOp);
    command(Action::aMoveToFolder, QStringLiteral("Move to folder ..."), noteOp);
    // Their work comes with the recorder, player, import, note operations and tray.
    for (const QString &later :
         {Action::aPlayCurrentNote, Action::aRecordNew, Action::aStopAndSaveRecording, Action::aAbortRecording,
          Action::aStopPlayback, Action::aImportAndRefresh, Action::aEmptyTrash, Action::aSaveList,
          Action::aTogglePlayLast, Action::aToggleRecordNew, Action::aToggleMainWindow, Action::aMinimizeToTray,
          Action::aExportNotes, Action::aMoveToFolder})
        m_actions.value(later)->setEnabled(false);
}

void MainActions::buildMainMenu(QMenuBar *bar)
{
    bar->setObjectName(QStringLiteral("mainMenu"));
    QMenu *file = buildFileMenu(bar);
    QMenu *notes = buildNotesMenu(bar);
    QMenu *settings = buildSettingsMenu(bar);
    QMenu *help = buildHelpMenu(bar);
    m_topMenus = {file, notes, settings, help};
    setTopMenusEnabled(false);
}

QMenu *MainActions::buildFileMenu(QMenuBar *bar)
{
    QMenu *file = submenu(nullptr, bar, Action::mmFile, QStringLiteral("File"));
    link(item(file, Action::mmOpenNoteBank, QStringLiteral("&Open note bank"), QKeySequence(Qt::CTRL | Qt::Key_O)),
         m_actions[Action::aChangeStoreFolder]);
    QMenu *recent = submenu(file, nullptr, Action::mmRecentNoteBanks, QStringLiteral("&Recent note banks"));
    for (int i = 1; i <= 5; ++i)
        item(recent, QStringLiteral("mmRecentNotebank%1").arg(i), QStringLiteral("(empty)"));
    separator(recent);
    item(recent, Action::mmClearRecentNoteBanks, QStringLiteral("Clear list"));
    link(item(file, Action::mmImportNotes, QStringLiteral("Check notes to import")),
         m_actions[Action::aImportAndRefresh]);
    link(item(file, Action::mmExportNotes, QStringLiteral("&Export selected note(s)"),
              QKeySequence(Qt::CTRL | Qt::Key_E)),
         m_actions[Action::aExportNotes]);
    link(item(file, Action::mmExportNoteList, QStringLiteral("&Save list as textfile"),
              QKeySequence(Qt::CTRL | Qt::Key_S)),
         m_actions[Action::aSaveList]);
    separator(file);
    link(item(file, Action::mmEmptyTrash, QStringLiteral("Empty tras&h")), m_actions[Action::aEmptyTrash]);
    separator(file);
    link(item(file, Action::mmTray, QStringLiteral("&Minimize to tray"), QKeySequence(Qt::CTRL | Qt::Key_M)),
         m_actions[Action::aMinimizeToTray]);
    item(file, Action::mmQuit, QStringLiteral("&Quit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    return file;
}

QMenu *MainActions::buildNotesMenu(QMenuBar *bar)
{
    QMenu *notes = submenu(nullptr, bar, Action::mmNotes, QStringLiteral("Notes"));
    QAction *a = item(notes, Action::mmRecordNew, QStringLiteral("Record new"));
    showKeyOnly(a, numStar); // the key is aRecordNew's
    link(a, m_actions[Action::aRecordNew]);
    a = item(notes, Action::mmSaveRecording, QStringLiteral("Finish && save"));
    a->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    link(a, m_actions[Action::aStopAndSaveRecording]);
    link(item(notes, Action::mmAbortRecording, QStringLiteral("Abort")), m_actions[Action::aAbortRecording]);
    separator(notes);
    link(item(notes, Action::mmStartPlaying, QStringLiteral("Play current note"), QKeySequence(Qt::Key_F3)),
         m_actions[Action::aPlayCurrentNote]);
    a = item(notes, Action::mmStopPlaying, QStringLiteral("Stop playing"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape)); // Esc belongs to aStopWhatever
    a->setEnabled(false);
    separator(notes);
    check(notes, Action::mmShowMediaControls, QStringLiteral("Show media controls"));
    return notes;
}

QMenu *MainActions::buildSettingsMenu(QMenuBar *bar)
{
    QMenu *settings = submenu(nullptr, bar, Action::mmSettings, QStringLiteral("Settings"));
    QMenu *automatics = submenu(settings, nullptr, Action::mmAutomatics, QStringLiteral("&Automatics"));
    check(automatics, Action::mmAutoRightClick, QStringLiteral("&Right click moves selection"));
    check(automatics, Action::mmImportOnStart, QStringLiteral("&Import notes on startup"));
    check(automatics, Action::mmImportAlways, QStringLiteral("Import notes every &5 sec"));
    check(automatics, Action::mmAutoQuicksearch, QStringLiteral("&Quicksearch by typing on note list"));
    check(automatics, Action::mmKeepAbortedRec, QStringLiteral("&Keep last recording on abort"));
    check(automatics, Action::mmRecordToUnfiled, QStringLiteral("&Put recordings to Unfiled"));
    check(automatics, Action::mmAutoEmptyTrash, QStringLiteral("&Empty trash on exit"));
    QMenu *confirmations = submenu(settings, nullptr, Action::mmConfirmations, QStringLiteral("&Confirmations"));
    check(confirmations, Action::mmAskNoteDeletion, QStringLiteral("Ask on note &deletion"));
    check(confirmations, Action::mmAskMultiDelete, QStringLiteral("Ask on &multiple note deletion"));
    check(confirmations, Action::mmAskFolderDeletion, QStringLiteral("Ask on &folder deletion"));
    check(confirmations, Action::mmAskEmptyTrash, QStringLiteral("Ask on emptying &trash"));
    check(confirmations, Action::mmAskMultiRename, QStringLiteral("Ask on multi-&rename"));
    check(confirmations, Action::mmAskQuit, QStringLiteral("Ask on &quit"));
    QMenu *tweaks = submenu(settings, nullptr, Action::mmTweaks, QStringLiteral("&Tweaks"));
    check(tweaks, Action::mmEscToTray, QStringLiteral("&Esc minimizes to tray"));
    QAction *a = check(tweaks, Action::mmAllowMulti, QStringLiteral("&Multiple instances"));
    a->setToolTip(QStringLiteral("It's just totally pointless."));
    a->setStatusTip(a->toolTip());
    check(tweaks, Action::mmStrikeThru, QStringLiteral("&Strike-thru hidden folders"));
    check(tweaks, Action::mmExportWithTitle, QStringLiteral("E&xport adds title to filename"));
    check(tweaks, Action::mmNotifyOnImport, QStringLiteral("&Notify about imported notes"));
    check(tweaks, Action::mmShowSplash, QStringLiteral("Show splash screen"));
    separator(settings);
    item(settings, Action::mmEditImportList, QStringLiteral("&Folders to import from ..."))->setEnabled(false);
    item(settings, Action::mmLameParameters, QStringLiteral("&Lame parameters ..."))->setEnabled(false);
    item(settings, Action::mmHotkeySettings, QStringLiteral("&Hotkey settings ..."))->setEnabled(false);
    return settings;
}

QMenu *MainActions::buildHelpMenu(QMenuBar *bar)
{
    QMenu *help = submenu(nullptr, bar, Action::mmHelp, QStringLiteral("Help"));
    item(help, Action::mmHelpKey, QStringLiteral("Keyboard shortcuts"), QKeySequence(Qt::Key_F1))->setEnabled(false);
    item(help, Action::mmHelpNutshell, QStringLiteral("Murmelbox in a nutshell"))->setEnabled(false);
    item(help, Action::mmHelpHood, QStringLiteral("Under the hood"))->setEnabled(false);
    separator(help);
    item(help, Action::mmCheckForUpdates, QStringLiteral("Check for updates"))->setEnabled(false);
    item(help, Action::mmFeedback, QStringLiteral("Feedback"))->setEnabled(false);
    item(help, Action::mmAbout, QStringLiteral("About"))->setEnabled(false);
    separator(help);
    item(help, Action::mmCoffee, QStringLiteral("Buy me a coffee"))->setEnabled(false);
    return help;
}

void MainActions::buildNoteMenu()
{
    m_noteMenu = new QMenu(m_window);
    m_noteMenu->setObjectName(QStringLiteral("noteMenu"));
    QMenu *m = m_noteMenu;
    QAction *a = item(m, Action::nmPlay, QStringLiteral("Play"));
    showKeyOnly(a, QKeySequence(Qt::Key_F3));
    link(a, m_actions[Action::aPlayCurrentNote]);
    a = item(m, Action::nmRecordNew, QStringLiteral("Record new"));
    showKeyOnly(a, numStar);
    link(a, m_actions[Action::aRecordNew]);
    a = item(m, Action::nmSaveRecording, QStringLiteral("Save recording"));
    showKeyOnly(a, QKeySequence(Qt::Key_Return));
    link(a, m_actions[Action::aStopAndSaveRecording]);
    a = item(m, Action::nmAbort, QStringLiteral("Abort"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape));
    a->setEnabled(false); // enabled by the transport state while recording or playing
    separator(m, Action::nmBeforeSelectAll);
    item(m, Action::nmSelectAllNotes, QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    separator(m, Action::nmBeforeEdit);
    item(m, Action::nmEditTitle, QStringLiteral("Edit note title"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, Action::nmEditDetails, QStringLiteral("Edit all details"), QKeySequence(Qt::Key_F4))->setEnabled(false);
    a = item(m, Action::nmRefreshLists, QStringLiteral("Refresh lists"), QKeySequence(Qt::Key_F5));
    link(a, m_actions[Action::aImportAndRefresh]);
    a = item(m, Action::nmMoveToFolder, QStringLiteral("Move to folder ..."), QKeySequence(Qt::Key_F6));
    link(a, m_actions[Action::aMoveToFolder]);
    item(m, Action::nmSearch, QStringLiteral("Search by caption"), QKeySequence(Qt::Key_F7))->setEnabled(false);
    a = item(m, Action::nmSaveList, QStringLiteral("Save list as textfile"));
    showKeyOnly(a, QKeySequence(Qt::CTRL | Qt::Key_S));
    link(a, m_actions[Action::aSaveList]);
    separator(m, Action::nmBeforeTrash);
    item(m, Action::nmMoveToTrash, QStringLiteral("Delete (move to trash)"), QKeySequence(Qt::Key_Delete))
        ->setEnabled(false);
    separator(m, Action::nmBeforeHiddenOnes)->setVisible(false);
    a = item(m, Action::nmGoToFolderList, QStringLiteral("Go to folder list"));
    showKeyOnly(a, QKeySequence(Qt::Key_Left)); // the grid's own Left key does it
    a->setVisible(false);
}

void MainActions::buildFolderMenu()
{
    m_folderMenu = new QMenu(m_window);
    m_folderMenu->setObjectName(QStringLiteral("folderMenu"));
    QMenu *m = m_folderMenu;
    item(m, Action::fhAddFolder, QStringLiteral("&Add new ..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    item(m, Action::fmSearchHere, QStringLiteral("Search for notes here"), QKeySequence(Qt::Key_F7))
        ->setEnabled(false);
    separator(m, Action::sep001);
    item(m, Action::fmShowHideFolder, QStringLiteral("&Hide this folder"), QKeySequence(Qt::Key_F8))
        ->setCheckable(true);
    item(m, Action::fmUnhideAll, QStringLiteral("&Unhide all"));
    check(m, Action::fmListHiddenFolders, QStringLiteral("&See hidden folders in list"));
    separator(m, Action::fmAboveEmptyTrash);
    link(item(m, Action::fmEmptyTrash, QStringLiteral("Empty trash")), m_actions[Action::aEmptyTrash]);
    separator(m, Action::fmAboveRename);
    item(m, Action::fmRename, QStringLiteral("Rename folder"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, Action::fmDelete, QStringLiteral("Delete folder"), QKeySequence(Qt::Key_Delete));
    item(m, Action::fmDeleteWithNotes, QStringLiteral("Delete folder && notes"),
         QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

void MainActions::setTopMenusEnabled(bool on)
{
    for (QMenu *m : std::as_const(m_topMenus))
        m->menuAction()->setEnabled(on);
}

namespace {
void attachKeys(QWidget *grid, const QList<QAction *> &items)
{
    for (QAction *a : items) {
        a->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(a);
    }
}
}

void MainActions::attachNoteGridKeys(QWidget *grid)
{
    attachKeys(grid, {m_actions[Action::nmSelectAllNotes], m_actions[Action::nmEditTitle],
                      m_actions[Action::nmRefreshLists], m_actions[Action::nmMoveToFolder],
                      m_actions[Action::nmSearch], m_actions[Action::nmMoveToTrash]});
}

void MainActions::attachFolderGridKeys(QWidget *grid)
{
    attachKeys(grid, {m_actions[Action::fhAddFolder], m_actions[Action::fmSearchHere],
                      m_actions[Action::fmShowHideFolder], m_actions[Action::fmRename],
                      m_actions[Action::fmDelete], m_actions[Action::fmDeleteWithNotes]});
}
