#include "shell/mainactions.h"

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
    return m_actions.value(name);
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
    command(QStringLiteral("aPlayCurrentNote"), QStringLiteral("Play"), recPlay);
    command(QStringLiteral("aStopWhatever"), QStringLiteral("Stop"), recPlay)->setShortcut(Qt::Key_Escape);
    // Num * belongs to the action, so it also finishes while "Record new" is disabled.
    command(QStringLiteral("aRecordNew"), QStringLiteral("Record new"), recPlay)->setShortcut(numStar);
    command(QStringLiteral("aStopAndSaveRecording"), QStringLiteral("Stop"), recPlay);
    command(QStringLiteral("aAbortRecording"), QStringLiteral("abortRecording"), recPlay);
    command(QStringLiteral("aStopPlayback"), QStringLiteral("aStopPlayback"), recPlay);
    command(QStringLiteral("aImportAndRefresh"), QStringLiteral("Refresh lists"), noteOp);
    command(QStringLiteral("aChangeStoreFolder"), QStringLiteral("Change store folder"), noteOp);
    command(QStringLiteral("aEmptyTrash"), QStringLiteral("Empty trash"), noteOp);
    command(QStringLiteral("aSaveList"), QStringLiteral("Save list as textfile"), noteOp);
    command(QStringLiteral("aTogglePlayLast"), QStringLiteral("Play last note"), recPlay);
    command(QStringLiteral("aToggleRecordNew"), QStringLiteral("Record new note"), recPlay);
    command(QStringLiteral("aToggleMainWindow"), QStringLiteral("Show/hide main window"), system);
    command(QStringLiteral("aMinimizeToTray"), QStringLiteral("Minimize to tray"), system);
    command(QStringLiteral("aExportNotes"), QStringLiteral("Export selected note(s)"), noteOp);
    command(QStringLiteral("aMoveToFolder"), QStringLiteral("Move to folder ..."), noteOp);
    // Their work comes with the recorder, player, import, note operations and tray.
    for (const char *later :
         {"aPlayCurrentNote", "aRecordNew", "aStopAndSaveRecording", "aAbortRecording", "aStopPlayback",
          "aImportAndRefresh", "aEmptyTrash", "aSaveList", "aTogglePlayLast", "aToggleRecordNew", "aToggleMainWindow",
          "aMinimizeToTray", "aExportNotes", "aMoveToFolder"})
        m_actions.value(QString::fromLatin1(later))->setEnabled(false);
}

void MainActions::buildMainMenu(QMenuBar *bar)
{
    bar->setObjectName(QStringLiteral("mainMenu"));
    QAction *a = nullptr;

    QMenu *file = submenu(nullptr, bar, QStringLiteral("mmFile"), QStringLiteral("File"));
    link(item(file, QStringLiteral("mmOpenNoteBank"), QStringLiteral("&Open note bank"), QKeySequence(Qt::CTRL | Qt::Key_O)),
         m_actions[QStringLiteral("aChangeStoreFolder")]);
    QMenu *recent = submenu(file, nullptr, QStringLiteral("mmRecentNoteBanks"), QStringLiteral("&Recent note banks"));
    for (int i = 1; i <= 5; ++i)
        item(recent, QStringLiteral("mmRecentNotebank%1").arg(i), QStringLiteral("(empty)"));
    separator(recent);
    item(recent, QStringLiteral("mmClearRecentNoteBanks"), QStringLiteral("Clear list"));
    link(item(file, QStringLiteral("mmImportNotes"), QStringLiteral("Check notes to import")),
         m_actions[QStringLiteral("aImportAndRefresh")]);
    link(item(file, QStringLiteral("mmExportNotes"), QStringLiteral("&Export selected note(s)"),
              QKeySequence(Qt::CTRL | Qt::Key_E)),
         m_actions[QStringLiteral("aExportNotes")]);
    link(item(file, QStringLiteral("mmExportNoteList"), QStringLiteral("&Save list as textfile"),
              QKeySequence(Qt::CTRL | Qt::Key_S)),
         m_actions[QStringLiteral("aSaveList")]);
    separator(file);
    link(item(file, QStringLiteral("mmEmptyTrash"), QStringLiteral("Empty tras&h")), m_actions[QStringLiteral("aEmptyTrash")]);
    separator(file);
    link(item(file, QStringLiteral("mmTray"), QStringLiteral("&Minimize to tray"), QKeySequence(Qt::CTRL | Qt::Key_M)),
         m_actions[QStringLiteral("aMinimizeToTray")]);
    item(file, QStringLiteral("mmQuit"), QStringLiteral("&Quit"), QKeySequence(Qt::ALT | Qt::Key_F4));

    QMenu *notes = submenu(nullptr, bar, QStringLiteral("mmNotes"), QStringLiteral("Notes"));
    a = item(notes, QStringLiteral("mmRecordNew"), QStringLiteral("Record new"));
    showKeyOnly(a, numStar); // the key is aRecordNew's
    link(a, m_actions[QStringLiteral("aRecordNew")]);
    a = item(notes, QStringLiteral("mmSaveRecording"), QStringLiteral("Finish && save"));
    a->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    link(a, m_actions[QStringLiteral("aStopAndSaveRecording")]);
    link(item(notes, QStringLiteral("mmAbortRecording"), QStringLiteral("Abort")), m_actions[QStringLiteral("aAbortRecording")]);
    separator(notes);
    link(item(notes, QStringLiteral("mmStartPlaying"), QStringLiteral("Play current note"), QKeySequence(Qt::Key_F3)),
         m_actions[QStringLiteral("aPlayCurrentNote")]);
    a = item(notes, QStringLiteral("mmStopPlaying"), QStringLiteral("Stop playing"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape)); // Esc belongs to aStopWhatever
    a->setEnabled(false);
    separator(notes);
    check(notes, QStringLiteral("mmShowMediaControls"), QStringLiteral("Show media controls"));

    QMenu *settings = submenu(nullptr, bar, QStringLiteral("mmSettings"), QStringLiteral("Settings"));
    QMenu *automatics = submenu(settings, nullptr, QStringLiteral("mmAutomatics"), QStringLiteral("&Automatics"));
    check(automatics, QStringLiteral("mmAutoRightClick"), QStringLiteral("&Right click moves selection"));
    check(automatics, QStringLiteral("mmImportOnStart"), QStringLiteral("&Import notes on startup"));
    check(automatics, QStringLiteral("mmImportAlways"), QStringLiteral("Import notes every &5 sec"));
    check(automatics, QStringLiteral("mmAutoQuicksearch"), QStringLiteral("&Quicksearch by typing on note list"));
    check(automatics, QStringLiteral("mmKeepAbortedRec"), QStringLiteral("&Keep last recording on abort"));
    check(automatics, QStringLiteral("mmRecordToUnfiled"), QStringLiteral("&Put recordings to Unfiled"));
    check(automatics, QStringLiteral("mmAutoEmptyTrash"), QStringLiteral("&Empty trash on exit"));
    QMenu *confirmations = submenu(settings, nullptr, QStringLiteral("mmConfirmations"), QStringLiteral("&Confirmations"));
    check(confirmations, QStringLiteral("mmAskNoteDeletion"), QStringLiteral("Ask on note &deletion"));
    check(confirmations, QStringLiteral("mmAskMultiDelete"), QStringLiteral("Ask on &multiple note deletion"));
    check(confirmations, QStringLiteral("mmAskFolderDeletion"), QStringLiteral("Ask on &folder deletion"));
    check(confirmations, QStringLiteral("mmAskEmptyTrash"), QStringLiteral("Ask on emptying &trash"));
    check(confirmations, QStringLiteral("mmAskMultiRename"), QStringLiteral("Ask on multi-&rename"));
    check(confirmations, QStringLiteral("mmAskQuit"), QStringLiteral("Ask on &quit"));
    QMenu *tweaks = submenu(settings, nullptr, QStringLiteral("mmTweaks"), QStringLiteral("&Tweaks"));
    check(tweaks, QStringLiteral("mmEscToTray"), QStringLiteral("&Esc minimizes to tray"));
    a = check(tweaks, QStringLiteral("mmAllowMulti"), QStringLiteral("&Multiple instances"));
    a->setToolTip(QStringLiteral("It's just totally pointless."));
    a->setStatusTip(a->toolTip());
    check(tweaks, QStringLiteral("mmStrikeThru"), QStringLiteral("&Strike-thru hidden folders"));
    check(tweaks, QStringLiteral("mmExportWithTitle"), QStringLiteral("E&xport adds title to filename"));
    check(tweaks, QStringLiteral("mmNotifyOnImport"), QStringLiteral("&Notify about imported notes"));
    check(tweaks, QStringLiteral("mmShowSplash"), QStringLiteral("Show splash screen"));
    separator(settings);
    item(settings, QStringLiteral("mmEditImportList"), QStringLiteral("&Folders to import from ..."))->setEnabled(false);
    item(settings, QStringLiteral("mmLameParameters"), QStringLiteral("&Lame parameters ..."))->setEnabled(false);
    item(settings, QStringLiteral("mmHotkeySettings"), QStringLiteral("&Hotkey settings ..."))->setEnabled(false);

    QMenu *help = submenu(nullptr, bar, QStringLiteral("mmHelp"), QStringLiteral("Help"));
    item(help, QStringLiteral("mmHelpKey"), QStringLiteral("Keyboard shortcuts"), QKeySequence(Qt::Key_F1))->setEnabled(false);
    item(help, QStringLiteral("mmHelpNutshell"), QStringLiteral("Murmelbox in a nutshell"))->setEnabled(false);
    item(help, QStringLiteral("mmHelpHood"), QStringLiteral("Under the hood"))->setEnabled(false);
    separator(help);
    item(help, QStringLiteral("mmCheckForUpdates"), QStringLiteral("Check for updates"))->setEnabled(false);
    item(help, QStringLiteral("mmFeedback"), QStringLiteral("Feedback"))->setEnabled(false);
    item(help, QStringLiteral("mmAbout"), QStringLiteral("About"))->setEnabled(false);
    separator(help);
    item(help, QStringLiteral("mmCoffee"), QStringLiteral("Buy me a coffee"))->setEnabled(false);

    m_topMenus = {file, notes, settings, help};
    setTopMenusEnabled(false);
}

void MainActions::buildNoteMenu()
{
    m_noteMenu = new QMenu(m_window);
    m_noteMenu->setObjectName(QStringLiteral("noteMenu"));
    QMenu *m = m_noteMenu;
    QAction *a = item(m, QStringLiteral("nmPlay"), QStringLiteral("Play"));
    showKeyOnly(a, QKeySequence(Qt::Key_F3));
    link(a, m_actions[QStringLiteral("aPlayCurrentNote")]);
    a = item(m, QStringLiteral("nmRecordNew"), QStringLiteral("Record new"));
    showKeyOnly(a, numStar);
    link(a, m_actions[QStringLiteral("aRecordNew")]);
    a = item(m, QStringLiteral("nmSaveRecording"), QStringLiteral("Save recording"));
    showKeyOnly(a, QKeySequence(Qt::Key_Return));
    link(a, m_actions[QStringLiteral("aStopAndSaveRecording")]);
    a = item(m, QStringLiteral("nmAbort"), QStringLiteral("Abort"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape));
    a->setEnabled(false); // enabled by the transport state while recording or playing
    separator(m, QStringLiteral("nmBeforeSelectAll"));
    item(m, QStringLiteral("nmSelectAllNotes"), QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    separator(m, QStringLiteral("nmBeforeEdit"));
    item(m, QStringLiteral("nmEditTitle"), QStringLiteral("Edit note title"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, QStringLiteral("nmEditDetails"), QStringLiteral("Edit all details"), QKeySequence(Qt::Key_F4))->setEnabled(false);
    a = item(m, QStringLiteral("nmRefreshLists"), QStringLiteral("Refresh lists"), QKeySequence(Qt::Key_F5));
    link(a, m_actions[QStringLiteral("aImportAndRefresh")]);
    a = item(m, QStringLiteral("nmMoveToFolder"), QStringLiteral("Move to folder ..."), QKeySequence(Qt::Key_F6));
    link(a, m_actions[QStringLiteral("aMoveToFolder")]);
    item(m, QStringLiteral("nmSearch"), QStringLiteral("Search by caption"), QKeySequence(Qt::Key_F7))->setEnabled(false);
    a = item(m, QStringLiteral("nmSaveList"), QStringLiteral("Save list as textfile"));
    showKeyOnly(a, QKeySequence(Qt::CTRL | Qt::Key_S));
    link(a, m_actions[QStringLiteral("aSaveList")]);
    separator(m, QStringLiteral("nmBeforeTrash"));
    item(m, QStringLiteral("nmMoveToTrash"), QStringLiteral("Delete (move to trash)"), QKeySequence(Qt::Key_Delete))
        ->setEnabled(false);
    separator(m, QStringLiteral("nmBeforeHiddenOnes"))->setVisible(false);
    a = item(m, QStringLiteral("nmGoToFolderList"), QStringLiteral("Go to folder list"));
    showKeyOnly(a, QKeySequence(Qt::Key_Left)); // the grid's own Left key does it
    a->setVisible(false);
}

void MainActions::buildFolderMenu()
{
    m_folderMenu = new QMenu(m_window);
    m_folderMenu->setObjectName(QStringLiteral("folderMenu"));
    QMenu *m = m_folderMenu;
    item(m, QStringLiteral("fhAddFolder"), QStringLiteral("&Add new ..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    item(m, QStringLiteral("fmSearchHere"), QStringLiteral("Search for notes here"), QKeySequence(Qt::Key_F7))
        ->setEnabled(false);
    separator(m, QStringLiteral("sep001"));
    item(m, QStringLiteral("fmShowHideFolder"), QStringLiteral("&Hide this folder"), QKeySequence(Qt::Key_F8))
        ->setCheckable(true);
    item(m, QStringLiteral("fmUnhideAll"), QStringLiteral("&Unhide all"));
    check(m, QStringLiteral("fmListHiddenFolders"), QStringLiteral("&See hidden folders in list"));
    separator(m, QStringLiteral("fmAboveEmptyTrash"));
    link(item(m, QStringLiteral("fmEmptyTrash"), QStringLiteral("Empty trash")), m_actions[QStringLiteral("aEmptyTrash")]);
    separator(m, QStringLiteral("fmAboveRename"));
    item(m, QStringLiteral("fmRename"), QStringLiteral("Rename folder"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, QStringLiteral("fmDelete"), QStringLiteral("Delete folder"), QKeySequence(Qt::Key_Delete));
    item(m, QStringLiteral("fmDeleteWithNotes"), QStringLiteral("Delete folder && notes"),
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
    attachKeys(grid, {m_actions[QStringLiteral("nmSelectAllNotes")], m_actions[QStringLiteral("nmEditTitle")],
                      m_actions[QStringLiteral("nmRefreshLists")], m_actions[QStringLiteral("nmMoveToFolder")],
                      m_actions[QStringLiteral("nmSearch")], m_actions[QStringLiteral("nmMoveToTrash")]});
}

void MainActions::attachFolderGridKeys(QWidget *grid)
{
    attachKeys(grid, {m_actions[QStringLiteral("fhAddFolder")], m_actions[QStringLiteral("fmSearchHere")],
                      m_actions[QStringLiteral("fmShowHideFolder")], m_actions[QStringLiteral("fmRename")],
                      m_actions[QStringLiteral("fmDelete")], m_actions[QStringLiteral("fmDeleteWithNotes")]});
}
