/*
 * Builds the main window's commands, menu bar and popup menus, and keeps their actions in one
 * table by name, through which other code reaches them. Commands come first; a menu item linked to
 * a command runs it when triggered and follows its enabled state. Where several items carry the
 * same key, one action owns it and the others display it, or the focused grid decides which one
 * acts. Check items read from and write to the settings. The builders must run in the
 * constructor's order, because later ones look up what earlier ones stored.
 */
#include "shell/mainactions.h"
#include "app/actionnames.h"

#include "general/jsonpropstorage.h"
#include "shell/menuaccesskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

MainActions::MainActions(QWidget *window, QMenuBar *menuBar, JsonPropStorage &settings)
    : QObject(window)
    , m_window(window)
    , m_settings(settings)
{
    // Commands must exist before the menus that link to them. buildTransportExtras adds to the
    // Notes and Automatics menus, so it follows buildMainMenu, and the note commands are mirrored
    // after buildNoteMenu because they copy the popup's captions and keys. Access keys come last,
    // when the captions are in place.
    buildActionList();
    buildMainMenu(menuBar);
    buildNoteMenu();
    buildFolderMenu();
    buildTransportExtras();
    addNoteCommandsToNotesMenu(m_menus.value(MainMenu::notes));
    // Every item reachable from the keyboard once its menu is open.
    for (QMenu *top : std::as_const(m_topMenus))
        giveAccessKeys(top);
    giveAccessKeys(m_noteMenu);
    giveAccessKeys(m_folderMenu);
}

QAction *MainActions::operator[](const QString &name) const
{
    // value() returns null for an unknown name and inserts nothing, so a failed lookup leaves the
    // table and names() unchanged.
    QAction *a = m_actions.value(name);
    if (!a) {
        // A misspelt name would crash later, far from here: say which.
        qWarning("unknown action %s", qPrintable(name));
        Q_ASSERT_X(false, "MainActions", "unknown action");
    }
    // Where asserts are compiled out, an unknown name still yields null here, after the warning.
    return a;
}

// Adding the action to the window makes its shortcut work without a menu item, anywhere in that
// window. Names must be unique: a second insert under the same name replaces the table entry,
// while the first action lives on with its key.
QAction *MainActions::command(const QString &name, const QString &caption, const QString &category)
{
    auto *a = new QAction(caption, m_window);
    a->setObjectName(name);
    a->setProperty("category", category);
    m_window->addAction(a);
    m_actions.insert(name, a);
    return a;
}

// The menu owns the new action; the table merely points to it. Without a key the item gets no
// shortcut, which leaves the caller free to set several or a display-only one.
QAction *MainActions::item(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key)
{
    auto *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    m_actions.insert(name, a);
    return a;
}

// Binds the item to a settings entry in both directions. An item named mmAskQuit is stored as
// mmAskQuit.Checked.
QAction *MainActions::check(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *a = item(menu, name, caption);
    const QString entry = name + QStringLiteral(".Checked");
    a->setCheckable(true);
    // The stored state is applied before toggled is connected, so building the menu writes nothing
    // back to the settings.
    a->setChecked(m_settings.flag(entry));
    connect(a, &QAction::toggled, this, [this, entry](bool on) { m_settings.setValue(entry, on); });
    // A change made elsewhere in the settings reaches the item here. The two connections do not
    // chase each other, because setChecked with the state the item already has emits no toggled.
    // The item is the context, so the connection ends with it.
    connect(&m_settings, &JsonPropStorage::valueChanged, a, [a, entry](const QString &name, const QVariant &v) {
        if (name == entry)
            a->setChecked(v.toBool());
    });
    return a;
}

QAction *MainActions::separator(QMenu *menu, const QString &name)
{
    QAction *a = menu->addSeparator();
    // An unnamed separator stays out of the table; a named one can be looked up later, for
    // instance to hide it.
    if (!name.isEmpty()) {
        a->setObjectName(name);
        m_actions.insert(name, a);
    }
    return a;
}

QMenu *MainActions::submenu(QMenu *parent, QMenuBar *bar, const QString &name, const QString &caption)
{
    // Exactly one of parent and bar is needed: a parent wins, and bar is used only when parent is
    // null.
    QMenu *m = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_menus.insert(name, m);
    // One name leads to two objects: the menu itself in m_menus, and in m_actions the action that
    // represents it, through which it is enabled or hidden.
    m_actions.insert(name, m->menuAction());
    return m;
}

// Triggering goes from item to action, the enabled state from action to item. A state set directly
// on the item therefore lasts only until the action's next change.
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
    // With this context a key fires only while a widget that holds the action has the focus
    // itself. These items sit in menus, so the key remains a label beside the caption.
    a->setShortcutContext(Qt::WidgetShortcut);
}

// The keypad modifier sets this key apart from an asterisk typed on the main keys.
const QKeySequence numStar(Qt::KeypadModifier | Qt::Key_Asterisk);
// Laptops have no keypad: this key records and finishes as Num * does.
const QKeySequence recordKey(Qt::CTRL | Qt::Key_R);
// What the menus show beside "Record new": both keys, Num * first. Shown
// only (the menu's own context), never pressed as one sequence.
const QKeySequence recordKeysShown(QKeyCombination(Qt::KeypadModifier, Qt::Key_Asterisk),
                                   QKeyCombination(Qt::ControlModifier, Qt::Key_R));
}

// The loop at the end disables the commands made here except stopWhatever and changeStoreFolder,
// which work from the start. Menu items linked afterwards take over that state, and enabling a
// command later enables its items too.
void MainActions::buildActionList()
{
    const QString recPlay = QStringLiteral("Rec/Play");
    const QString noteOp = QStringLiteral("Note operation");
    const QString system = QStringLiteral("System");
    command(Action::playCurrentNote, QStringLiteral("Play"), recPlay);
    // This command owns Escape for the whole window; the Notes menu and the note popup only
    // display the key.
    command(Action::stopWhatever, QStringLiteral("Stop"), recPlay)->setShortcut(Qt::Key_Escape);
    // Num * and Ctrl+R belong to the action, so they also finish while "Record new" is disabled.
    command(Action::recordNew, QStringLiteral("Record new"), recPlay)->setShortcuts({numStar, recordKey});
    command(Action::stopAndSaveRecording, QStringLiteral("Stop"), recPlay);
    command(Action::abortRecording, QStringLiteral("abortRecording"), recPlay);
    command(Action::stopPlayback, Action::stopPlayback, recPlay);
    command(Action::importAndRefresh, QStringLiteral("Refresh lists"), noteOp);
    command(Action::changeStoreFolder, QStringLiteral("Change store folder"), noteOp);
    command(Action::emptyTrash, QStringLiteral("Empty trash"), noteOp);
    command(Action::saveList, QStringLiteral("Save list as textfile"), noteOp);
    command(Action::togglePlayLast, QStringLiteral("Play last note"), recPlay);
    command(Action::toggleRecording, QStringLiteral("Record new note"), recPlay);
    command(Action::toggleMainWindow, QStringLiteral("Show/hide main window"), system);
    command(Action::minimizeToTray, QStringLiteral("Minimize to tray"), system);
    command(Action::exportNotes, QStringLiteral("Export selected note(s)"), noteOp);
    command(Action::moveToFolder, QStringLiteral("Move to folder ..."), noteOp);
    // Their work comes with the recorder, player, import, note operations and tray.
    for (const QString &later :
         {Action::playCurrentNote, Action::recordNew, Action::stopAndSaveRecording, Action::abortRecording,
          Action::stopPlayback, Action::importAndRefresh, Action::emptyTrash, Action::saveList,
          Action::togglePlayLast, Action::toggleRecording, Action::toggleMainWindow, Action::minimizeToTray,
          Action::exportNotes, Action::moveToFolder})
        m_actions.value(later)->setEnabled(false);
}

void MainActions::buildMainMenu(QMenuBar *bar)
{
    bar->setObjectName(QStringLiteral("mainMenu"));
    QMenu *file = buildFileMenu(bar);
    QMenu *notes = buildNotesMenu(bar);
    QMenu *settings = buildSettingsMenu(bar);
    QMenu *help = buildHelpMenu(bar);
    // The list serves setTopMenusEnabled and the constructor's pass over the access keys, so a new
    // top menu has to be added here as well.
    m_topMenus = {file, notes, settings, help};
    setTopMenusEnabled(false);
}

QMenu *MainActions::buildFileMenu(QMenuBar *bar)
{
    QMenu *file = submenu(nullptr, bar, MainMenu::file, QStringLiteral("&File"));
    // This lookup goes straight to the hash, without the warning that MainActions::operator[]
    // gives, and link uses the result at once. The command must therefore already exist under
    // exactly this name.
    link(item(file, MainMenu::openNoteBank, QStringLiteral("&Open note bank"), QKeySequence(Qt::CTRL | Qt::Key_O)),
         m_actions[Action::changeStoreFolder]);
    QMenu *recent = submenu(file, nullptr, MainMenu::recentBanks, QStringLiteral("&Recent note banks"));
    // The slots are named mmRecentNotebank1 to mmRecentNotebank5, so an item can be found by its
    // number. They start with a placeholder caption and no handler.
    for (int i = 1; i <= 5; ++i)
        item(recent, QStringLiteral("mmRecentNotebank%1").arg(i), QStringLiteral("(empty)"));
    separator(recent);
    item(recent, MainMenu::clearRecentBanks, QStringLiteral("Clear list"));
    link(item(file, MainMenu::importNotes, QStringLiteral("Check notes to import")),
         m_actions[Action::importAndRefresh]);
    link(item(file, MainMenu::exportNotes, QStringLiteral("&Export selected note(s)"),
              QKeySequence(Qt::CTRL | Qt::Key_E)),
         m_actions[Action::exportNotes]);
    link(item(file, MainMenu::saveList, QStringLiteral("&Save list as textfile"),
              QKeySequence(Qt::CTRL | Qt::Key_S)),
         m_actions[Action::saveList]);
    separator(file);
    link(item(file, MainMenu::emptyTrash, QStringLiteral("Empty tras&h")), m_actions[Action::emptyTrash]);
    separator(file);
    link(item(file, MainMenu::minimizeToTray, QStringLiteral("&Minimize to tray"), QKeySequence(Qt::CTRL | Qt::Key_M)),
         m_actions[Action::minimizeToTray]);
    // Quit is not linked to a command, so code that handles it has to connect to the item itself.
    item(file, MainMenu::quit, QStringLiteral("&Quit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    return file;
}

QMenu *MainActions::buildNotesMenu(QMenuBar *bar)
{
    QMenu *notes = submenu(nullptr, bar, MainMenu::notes, QStringLiteral("&Notes"));
    QAction *a = item(notes, MainMenu::recordNew, QStringLiteral("Record new"));
    showKeyOnly(a, recordKeysShown); // the keys are aRecordNew's
    link(a, m_actions[Action::recordNew]);
    a = item(notes, MainMenu::saveRecording, QStringLiteral("Finish && save"));
    // Qt treats Return and the keypad's Enter as different keys, so both are listed. The item is
    // disabled together with its command, and while it is, both keys pass on to the focused
    // widget.
    a->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    link(a, m_actions[Action::stopAndSaveRecording]);
    link(item(notes, MainMenu::abortRecording, QStringLiteral("Abort")), m_actions[Action::abortRecording]);
    separator(notes);
    link(item(notes, MainMenu::startPlaying, QStringLiteral("Play current note"), QKeySequence(Qt::Key_F3)),
         m_actions[Action::playCurrentNote]);
    a = item(notes, MainMenu::stopPlaying, QStringLiteral("Stop playing"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape)); // Esc belongs to aStopWhatever
    // This item is not linked, so no command's state carries over to it; it has to be enabled by
    // name.
    a->setEnabled(false);
    separator(notes);
    check(notes, MainMenu::showMediaControls, QStringLiteral("Show media controls"));
    return notes;
}

QMenu *MainActions::buildSettingsMenu(QMenuBar *bar)
{
    QMenu *settings = submenu(nullptr, bar, MainMenu::settings, QStringLiteral("&Settings"));
    // buildTransportExtras later finds this menu by name and appends one more check item.
    QMenu *automatics = submenu(settings, nullptr, MainMenu::automatics, QStringLiteral("&Automatics"));
    // The access keys marked in this menu differ from one another: R, I, 5, Q, K, P and E here,
    // and T for the item added later. A new item needs a free character, or the key no longer
    // picks one item directly.
    check(automatics, MainMenu::rightClickMovesSelection, QStringLiteral("&Right click moves selection"));
    check(automatics, MainMenu::importOnStart, QStringLiteral("&Import notes on startup"));
    check(automatics, MainMenu::importAlways, QStringLiteral("Import notes every &5 sec"));
    check(automatics, MainMenu::quickSearchByTyping, QStringLiteral("&Quicksearch by typing on note list"));
    check(automatics, MainMenu::keepAbortedRecording, QStringLiteral("&Keep last recording on abort"));
    check(automatics, MainMenu::recordToUnfiled, QStringLiteral("&Put recordings to Unfiled"));
    check(automatics, MainMenu::emptyTrashOnExit, QStringLiteral("&Empty trash on exit"));
    QMenu *confirmations = submenu(settings, nullptr, MainMenu::confirmations, QStringLiteral("&Confirmations"));
    check(confirmations, MainMenu::askOnNoteDeletion, QStringLiteral("Ask on note &deletion"));
    check(confirmations, MainMenu::askOnMultipleDeletion, QStringLiteral("Ask on &multiple note deletion"));
    check(confirmations, MainMenu::askOnFolderDeletion, QStringLiteral("Ask on &folder deletion"));
    check(confirmations, MainMenu::askOnEmptyingTrash, QStringLiteral("Ask on emptying &trash"));
    check(confirmations, MainMenu::askOnMultiRename, QStringLiteral("Ask on multi-&rename"));
    check(confirmations, MainMenu::askOnQuit, QStringLiteral("Ask on &quit"));
    QMenu *tweaks = submenu(settings, nullptr, MainMenu::tweaks, QStringLiteral("&Tweaks"));
    check(tweaks, MainMenu::escMinimizesToTray, QStringLiteral("&Esc minimizes to tray"));
    QAction *a = check(tweaks, MainMenu::allowMultipleCopies, QStringLiteral("&Multiple instances"));
    a->setToolTip(QStringLiteral("It's just totally pointless."));
    // QMenu leaves tool tips off by default; the status tip carries the same text to a status bar.
    a->setStatusTip(a->toolTip());
    check(tweaks, MainMenu::strikeThroughHidden, QStringLiteral("&Strike-thru hidden folders"));
    check(tweaks, MainMenu::exportWithTitle, QStringLiteral("E&xport adds title to filename"));
    check(tweaks, MainMenu::notifyOnImport, QStringLiteral("&Notify about imported notes"));
    check(tweaks, MainMenu::desktopNotifications, QStringLiteral("&Desktop notifications when hidden"));
    check(tweaks, MainMenu::showSplash, QStringLiteral("Show splash screen"));
    separator(settings);
    // Starts disabled with nothing connected. ImportFoldersBinding looks the item up by name,
    // enables it and connects the dialog.
    item(settings, MainMenu::importFolders, QStringLiteral("&Folders to import from ..."))->setEnabled(false);
    item(settings, MainMenu::lameParameters, QStringLiteral("&Lame parameters ..."))->setEnabled(false);
    item(settings, MainMenu::hotkeySettings, QStringLiteral("&Hotkey settings ..."))->setEnabled(false);
    return settings;
}

QMenu *MainActions::buildHelpMenu(QMenuBar *bar)
{
    QMenu *help = submenu(nullptr, bar, MainMenu::help, QStringLiteral("&Help"));
    // F1 has no effect while this item is disabled; enabling it makes the key live as well.
    item(help, MainMenu::keyboardShortcuts, QStringLiteral("Keyboard shortcuts"), QKeySequence(Qt::Key_F1))->setEnabled(false);
    item(help, MainMenu::inANutshell, QStringLiteral("Murmelbox in a nutshell"))->setEnabled(false);
    item(help, MainMenu::underTheHood, QStringLiteral("Under the hood"))->setEnabled(false);
    separator(help);
    item(help, MainMenu::checkForUpdates, QStringLiteral("Check for updates"))->setEnabled(false);
    item(help, MainMenu::feedback, QStringLiteral("Feedback"))->setEnabled(false);
    item(help, MainMenu::about, QStringLiteral("About"))->setEnabled(false);
    separator(help);
    item(help, MainMenu::coffee, QStringLiteral("Buy me a coffee"))->setEnabled(false);
    return help;
}

void MainActions::addNoteCommandsToNotesMenu(QMenu *notes)
{
    // Each runs the popup's item and is enabled with it. The keys stay the
    // popup's, acting where it does (F2 renames the folder in the folder
    // pane), so the menu only shows them.
    auto mirror = [this, notes](const QString &name, const QString &popupItem) {
        // Caption and key are copied once, so a later change to the popup item's text does not
        // show here; only the enabled state is kept in step. The popup item must exist by now,
        // since source is used unchecked.
        QAction *source = m_actions.value(popupItem);
        QAction *a = item(notes, name, source->text());
        showKeyOnly(a, source->shortcut());
        link(a, source);
    };
    separator(notes);
    mirror(MainMenu::selectAllNotes, NoteMenu::selectAll);
    mirror(MainMenu::editNoteTitle, NoteMenu::editTitle);
    // Two links in a row: this item triggers the popup's Refresh lists, which triggers
    // importAndRefresh. The enabled state travels the other way, from the command through the
    // popup item to this one.
    mirror(MainMenu::refreshLists, NoteMenu::refreshLists);
    mirror(MainMenu::moveToFolder, NoteMenu::moveToFolder);
    mirror(MainMenu::searchNotes, NoteMenu::search);
    separator(notes);
    mirror(MainMenu::moveToTrash, NoteMenu::moveToTrash);
}

void MainActions::buildNoteMenu()
{
    // The popup belongs to the window but to no menu bar, and it is not entered in m_menus: menu()
    // does not find it, noteMenu() does.
    m_noteMenu = new QMenu(m_window);
    m_noteMenu->setObjectName(QStringLiteral("noteMenu"));
    QMenu *m = m_noteMenu;
    QAction *a = item(m, NoteMenu::play, QStringLiteral("Play"));
    showKeyOnly(a, QKeySequence(Qt::Key_F3));
    link(a, m_actions[Action::playCurrentNote]);
    a = item(m, NoteMenu::recordNew, QStringLiteral("Record new"));
    showKeyOnly(a, recordKeysShown);
    link(a, m_actions[Action::recordNew]);
    a = item(m, NoteMenu::saveRecording, QStringLiteral("Save recording"));
    showKeyOnly(a, QKeySequence(Qt::Key_Return));
    link(a, m_actions[Action::stopAndSaveRecording]);
    a = item(m, NoteMenu::abort, QStringLiteral("Abort"));
    showKeyOnly(a, QKeySequence(Qt::Key_Escape));
    a->setEnabled(false); // enabled by the transport state while recording or playing
    separator(m, NoteMenu::beforeSelectAll);
    // From here on, items given a key directly rely on attachNoteGridKeys to make it work in the
    // note list; those passed to showKeyOnly display a key that acts elsewhere.
    item(m, NoteMenu::selectAll, QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    separator(m, NoteMenu::beforeEdit);
    item(m, NoteMenu::editTitle, QStringLiteral("Edit note title"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, NoteMenu::editDetails, QStringLiteral("Edit all details"), QKeySequence(Qt::Key_F4))->setEnabled(false);
    a = item(m, NoteMenu::refreshLists, QStringLiteral("Refresh lists"), QKeySequence(Qt::Key_F5));
    link(a, m_actions[Action::importAndRefresh]);
    a = item(m, NoteMenu::moveToFolder, QStringLiteral("Move to folder ..."), QKeySequence(Qt::Key_F6));
    link(a, m_actions[Action::moveToFolder]);
    item(m, NoteMenu::search, QStringLiteral("Search by caption"), QKeySequence(Qt::Key_F7))->setEnabled(false);
    a = item(m, NoteMenu::saveList, QStringLiteral("Save list as textfile"));
    showKeyOnly(a, QKeySequence(Qt::CTRL | Qt::Key_S));
    link(a, m_actions[Action::saveList]);
    separator(m, NoteMenu::beforeTrash);
    item(m, NoteMenu::moveToTrash, QStringLiteral("Delete (move to trash)"), QKeySequence(Qt::Key_Delete))
        ->setEnabled(false);
    // This separator and the item below start hidden but are in the table, so they can be found by
    // name and shown.
    separator(m, NoteMenu::beforeHiddenOnes)->setVisible(false);
    a = item(m, NoteMenu::goToFolderList, QStringLiteral("Go to folder list"));
    showKeyOnly(a, QKeySequence(Qt::Key_Left)); // the grid's own Left key does it
    a->setVisible(false);
}

void MainActions::buildFolderMenu()
{
    m_folderMenu = new QMenu(m_window);
    m_folderMenu->setObjectName(QStringLiteral("folderMenu"));
    QMenu *m = m_folderMenu;
    // As in the note popup, the keys in this menu act through the grid, once attachFolderGridKeys
    // has added the items to it.
    item(m, FolderMenu::addFolder, QStringLiteral("&Add new ..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    item(m, FolderMenu::searchHere, QStringLiteral("Search for notes here"), QKeySequence(Qt::Key_F7))
        ->setEnabled(false);
    separator(m, FolderMenu::beforeHiding);
    // Checkable without going through check(), so its state is not tied to a settings entry.
    item(m, FolderMenu::showHideFolder, QStringLiteral("&Hide this folder"), QKeySequence(Qt::Key_F8))
        ->setCheckable(true);
    item(m, FolderMenu::unhideAll, QStringLiteral("&Unhide all"));
    check(m, FolderMenu::listHiddenFolders, QStringLiteral("&See hidden folders in list"));
    separator(m, FolderMenu::beforeEmptyTrash);
    // The File menu's item is linked to the same command, so both are enabled and disabled
    // together.
    link(item(m, FolderMenu::emptyTrash, QStringLiteral("Empty trash")), m_actions[Action::emptyTrash]);
    separator(m, FolderMenu::beforeRename);
    item(m, FolderMenu::rename, QStringLiteral("Rename folder"), QKeySequence(Qt::Key_F2))->setEnabled(false);
    item(m, FolderMenu::deleteFolder, QStringLiteral("Delete folder"), QKeySequence(Qt::Key_Delete));
    item(m, FolderMenu::deleteWithNotes, QStringLiteral("Delete folder && notes"),
         QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

void MainActions::setTopMenusEnabled(bool on)
{
    // Disabling the action that represents a menu greys its title in the bar and leaves the
    // enabled states of the items inside untouched.
    for (QMenu *m : std::as_const(m_topMenus))
        m->menuAction()->setEnabled(on);
}

namespace {
void attachKeys(QWidget *grid, const QList<QAction *> &items)
{
    for (QAction *a : items) {
        // The key now acts only while the grid itself has the focus. That lets F2, F7 and Delete
        // serve both grids: in the note list F2 edits a title, in the folder list it renames a
        // folder. The menu still owns the action; the grid merely holds it too.
        a->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(a);
    }
}
}

void MainActions::attachNoteGridKeys(QWidget *grid)
{
    // Edit all details is not in this list. Its F4 is also the window-wide key of
    // togglePauseRecording, and adding it could give that key two live owners.
    attachKeys(grid, {m_actions[NoteMenu::selectAll], m_actions[NoteMenu::editTitle],
                      m_actions[NoteMenu::refreshLists], m_actions[NoteMenu::moveToFolder],
                      m_actions[NoteMenu::search], m_actions[NoteMenu::moveToTrash]});
}

void MainActions::attachFolderGridKeys(QWidget *grid)
{
    attachKeys(grid, {m_actions[FolderMenu::addFolder], m_actions[FolderMenu::searchHere],
                      m_actions[FolderMenu::showHideFolder], m_actions[FolderMenu::rename],
                      m_actions[FolderMenu::deleteFolder], m_actions[FolderMenu::deleteWithNotes]});
}

void MainActions::buildTransportExtras()
{
    const QString recPlay = QStringLiteral("Rec/Play");
    // Command and menu item share these sequences, so the key displayed cannot drift from the key
    // that acts.
    const QKeySequence back(Qt::ALT | Qt::Key_Left);
    const QKeySequence forward(Qt::ALT | Qt::Key_Right);
    command(Action::skipBack, QStringLiteral("Back 5 seconds"), recPlay)->setShortcut(back);
    command(Action::skipForward, QStringLiteral("Forward 30 seconds"), recPlay)->setShortcut(forward);
    command(Action::togglePauseRecording, QStringLiteral("Pause/resume recording"), recPlay)
        ->setShortcut(Qt::Key_F4);

    // Fetched by name, which needs buildMainMenu to have run; a missing menu would come back as
    // null.
    QMenu *notes = m_menus.value(MainMenu::notes);
    separator(notes, MainMenu::beforeSkips);
    // The keys belong to the actions; the items are enabled while recording
    // (pause) or while a note plays (skips).
    QAction *a = item(notes, MainMenu::pauseRecording, QStringLiteral("&Pause recording"));
    showKeyOnly(a, QKeySequence(Qt::Key_F4));
    link(a, m_actions[Action::togglePauseRecording]);
    a = item(notes, MainMenu::skipBack, QStringLiteral("Back &5 seconds"));
    showKeyOnly(a, back);
    link(a, m_actions[Action::skipBack]);
    a = item(notes, MainMenu::skipForward, QStringLiteral("Forward &30 seconds"));
    showKeyOnly(a, forward);
    link(a, m_actions[Action::skipForward]);

    buildSpeedMenu(notes);
    check(m_menus.value(MainMenu::automatics), MainMenu::titleAfterRecording,
          QStringLiteral("&Title a new note right away"));
}

void MainActions::buildSpeedMenu(QMenu *parent)
{
    const QString recPlay = QStringLiteral("Rec/Play");
    const QKeySequence faster(Qt::ALT | Qt::Key_Up);
    const QKeySequence slower(Qt::ALT | Qt::Key_Down);
    // The commands own Alt+Up and Alt+Down for the whole window, so the speed can be changed
    // without opening the submenu.
    command(Action::playFaster, QStringLiteral("Play faster"), recPlay)->setShortcut(faster);
    command(Action::playSlower, QStringLiteral("Play slower"), recPlay)->setShortcut(slower);
    QMenu *speed = submenu(parent, nullptr, MainMenu::playbackSpeed, QStringLiteral("Playback &speed"));
    QAction *a = item(speed, MainMenu::playFaster, QStringLiteral("&Faster"));
    showKeyOnly(a, faster);
    link(a, m_actions[Action::playFaster]);
    a = item(speed, MainMenu::playSlower, QStringLiteral("&Slower"));
    showKeyOnly(a, slower);
    link(a, m_actions[Action::playSlower]);
    separator(speed);
    // An action group is exclusive by default: checking one step unchecks the previous one. No
    // step is checked here.
    auto *steps = new QActionGroup(speed);
    for (const int percent : {50, 75, 100, 125, 150, 175, 200}) {
        // The factor is formatted without trailing zeros: 75 gives 0.75×, 150 gives 1.5× and 100
        // gives 1× with the note behind it. Dividing by 100.0 matters, as integer division would
        // turn 75 into 0 and 150 into 1.
        a = item(speed, MainMenu::speedStep(percent),
                 QString::number(percent / 100.0) + QChar(0x00D7) + (percent == 100 ? QStringLiteral("  (as spoken)")
                                                                                   : QString()));
        a->setCheckable(true);
        // The item carries the whole percentage, so a handler can read the speed without parsing
        // the caption.
        a->setData(percent);
        steps->addAction(a);
    }
}
