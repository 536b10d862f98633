/*
 * Builds the main window and ties its widgets to a MainController, which hands out the settings,
 * the lists and the note bank. The constructor creates the controller first, then navigation,
 * actions, panes and connections, and after these the binding objects, which receive the window
 * itself. create() starts the controller and places the window; a first activation then goes on to
 * the controller, whose started signal enables menus and grids. Commands that change a setting
 * only write it, and the view follows through valueChanged. While a recording is busy, neither the
 * folder dialog nor the recent entries open another bank.
 */
#include "shell/mainwindow.h"
#include "app/actionnames.h"
#include "app/mainsettings.h"

#include "audio/recorder.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "panes/panenavigation.h"
#include "app/foldercommands.h"
#include "shell/accessibleviews.h"
#include "shell/announcer.h"
#include "shell/helpbinding.h"
#include "shell/desktopbusbinding.h"
#include "shell/hotkeybinding.h"
#include "shell/mainactions.h"
#include "shell/importfoldersbinding.h"
#include "shell/mediapanel.h"
#include "shell/menufocusreturn.h"
#include "shell/notecommandbinding.h"
#include "shell/panebinding.h"
#include "shell/startframes.h"
#include "app/placement.h"
#include "app/transport.h"
#include "shell/transportbinding.h"
#include "shell/traybinding.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// The order of the steps counts. The controller takes the status line and the prompter, navigation
// and actions take parts of the controller, and buildFrame() dereferences both m_navigation and
// m_actions. bindSettings() and bindCommands() connect widgets that buildFrame() made, so moving
// one of these steps up would meet a null pointer.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Murmelbox 1.0"));
    installAccessibleViews();
    m_announcer = new Announcer(this);
    setMinimumSize(mainWindowMinimum);
    resize(mainWindowDesigned);
    m_prompter.setParent(this);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setSizeGripEnabled(false);
    bar->setAccessibleName(QStringLiteral("Status bar"));
    setStatusBar(bar);
    m_statusLine.attach(bar);
    m_statusLine.setAnnouncer([this](const QString &text) { m_announcer->announce(text); });
    m_controller = std::make_unique<MainController>(m_statusLine, m_prompter);
    m_controller->setDesktopShell(m_desktopShell);
    m_navigation = new PaneNavigation(m_controller->lists(), m_statusLine, m_controller->settings(), this);
    m_actions = new MainActions(this, menuBar(), m_controller->settings());
    buildFrame();
    bindSettings();
    bindCommands();
    // Kept in a member because recordingBusy() asks it. The tray and desktop bus bindings below
    // are not kept: they are looked up later with findChild(), so they must be children of this
    // window.
    m_transport = new TransportBinding(*this);
    new TrayBinding(*this);
    new NoteCommandBinding(*this);
    new PaneBinding(*this);
    new HelpBinding(*this);
    new ImportFoldersBinding(*this);
    new MenuFocusReturn(menuBar());
    new HotkeyBinding(*this);
    new DesktopBusBinding(*this);
    m_startFrames = new StartFrames(*this);
    // Menus and grids open when the start is over, after the bindings' own start-up.
    connect(m_controller.get(), &MainController::started, this, &MainWindow::enableAfterStart);
    m_statusLine.setNoticeOutlet([this](const QString &text) { tellNoticeOutside(text); });
    orderTabStops();
    // A recording is filed into the bank that was open when it started:
    // no other bank is opened until it is filed, kept or aborted.
    connect(&m_transport->transport().recorder(), &Recorder::busyChanged, this, [this] {
        (*m_actions)[Action::changeStoreFolder]->setEnabled(!recordingBusy());
        // The recent entries are enabled only while no recording is busy, so they are worked out
        // again at each change of that state.
        refreshRecentSlots();
    });
}

// Runs at the end of the constructor, because some of the named widgets are not made in
// buildFrame(). A name that is not found is left out and its neighbours are joined directly, so
// renaming one of these objects silently drops it from the chain.
void MainWindow::orderTabStops()
{
    QList<QWidget *> chain{m_folderGrid, m_noteGrid};
    for (const char *name : {"searchNotes", "sbRecord", "sbStop", "sbPlay", "sbCloseMediaControls", "slider"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            chain << w;
    // Links neighbours from front to back, as each call places the second widget behind the first.
    // With all six names found the chain holds eight widgets and takes seven calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// False while m_transport is still null: bindSettings() fills the recent entries, and so asks
// this, before the constructor has made the transport.
bool MainWindow::recordingBusy() const
{
    return m_transport && m_transport->transport().recorder().isBusy();
}

// m_created is set only by a start that was not refused, so a refused copy writes nothing here.
// closeEvent() does not clear it, so shutDown() also runs after a normal close.
MainWindow::~MainWindow()
{
    // A window that was never closed still writes its settings.
    if (m_created)
        m_controller->shutDown();
}

// Left of the splitter stands a heading above the folder grid; right of it the header above a row
// with the note grid and the media panel. The context menu policies set at the end are what make
// the grids send the signals that bindCommands() connects.
void MainWindow::buildFrame()
{
    JsonPropStorage &settings = m_controller->settings();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(6);
    m_splitter->setOpaqueResize(false); // a line follows the mouse while dragging
    // Neither pane can be dragged shut, so no width of 0 for the folder pane comes from dragging
    // and ends up in the settings.
    m_splitter->setChildrenCollapsible(false);

    m_leftSide = new QWidget(m_splitter);
    m_leftSide->setObjectName(QStringLiteral("layoutLeftSide"));
    auto *left = new QVBoxLayout(m_leftSide);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto *foldersHeader = new QLabel(QStringLiteral("Folders"), m_leftSide);
    foldersHeader->setObjectName(QStringLiteral("foldersHeader"));
    foldersHeader->setFixedHeight(50);
    foldersHeader->setIndent(12);
    foldersHeader->setStyleSheet(QStringLiteral("font-size: 15pt; background: #E8E8E8;"));
    left->addWidget(foldersHeader);
    m_folderGrid = new FolderGrid(m_controller->lists(), *m_navigation, settings, m_leftSide);
    left->addWidget(m_folderGrid);
    foldersHeader->setBuddy(m_folderGrid); // labels the grid for screen readers

    auto *mainArea = new QWidget(m_splitter);
    mainArea->setObjectName(QStringLiteral("layoutMainArea"));
    m_noteAreaLayout = new QVBoxLayout(mainArea);
    m_noteAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_noteAreaLayout->setSpacing(0);
    m_header = new QWidget(mainArea);
    m_header->setObjectName(QStringLiteral("headerPanel"));
    m_header->setFixedHeight(69);
    m_header->setAttribute(Qt::WA_StyledBackground);
    // The rule names the panel, so the black background is not passed on to the widgets inside it.
    m_header->setStyleSheet(QStringLiteral("QWidget#headerPanel { background: black; }"));
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    m_folderCaption = new QLabel(m_header);
    m_folderCaption->setObjectName(QStringLiteral("folderCaption"));
    m_folderCaption->setStyleSheet(QStringLiteral("color: white; font-size: 20pt;"));
    headerLayout->addWidget(m_folderCaption);
    headerLayout->addStretch();
    m_noteAreaLayout->addWidget(m_header);

    auto *notesRow = new QHBoxLayout;
    notesRow->setSpacing(0);
    m_noteGrid = new NoteGrid(m_controller->lists(), *m_navigation, mainArea);
    // The stretch of 1 against the panel's 0 gives the grid all spare width, and the whole row
    // while the panel is hidden.
    notesRow->addWidget(m_noteGrid, 1);
    m_folderCaption->setBuddy(m_noteGrid);
    m_mediaPanel = new MediaControlPanel(mainArea);
    notesRow->addWidget(m_mediaPanel, 0, Qt::AlignTop);
    m_noteAreaLayout->addLayout(notesRow, 1);

    m_splitter->addWidget(m_leftSide);
    m_splitter->addWidget(mainArea);
    // Extra width of a growing window goes to the main area; the folder pane has stretch 0 and
    // keeps its width.
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);

    m_folderGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_noteGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_actions->attachFolderGridKeys(m_folderGrid);
    m_actions->attachNoteGridKeys(m_noteGrid);
    m_mediaPanel->linkButtons((*m_actions)[Action::recordNew],
                              (*m_actions)[Action::stopAndSaveRecording],
                              (*m_actions)[Action::playCurrentNote]);
}

void MainWindow::bindSettings()
{
    JsonPropStorage &settings = m_controller->settings();
    connect(&settings, &JsonPropStorage::valueChanged, this, [this](const QString &name, const QVariant &v) {
        // Recent banks fill several entries, hence a test by function instead of one name. Other
        // names fall through without effect on the view.
        if (MainEntry::isRecentBankEntry(name))
            refreshRecentSlots();
        else if (name == MainEntry::mediaPanelVisible.name)
            m_mediaPanel->setVisible(v.toBool());
        else if (name == MainEntry::strikeThroughHidden.name)
            m_folderGrid->viewport()->update();
    });
    // The controller asks for the window's geometry with this signal, and the slot writes it into
    // the same settings object.
    connect(m_controller.get(), &MainController::collectWindowState, this, &MainWindow::collectWindowState);
    // The heading names the folder, and a search while one hides notes.
    const auto showHeading = [this] { m_folderCaption->setText(m_controller->lists().noteListHeading()); };
    connect(&m_controller->lists(), &BankLists::currentFolderChanged, m_folderCaption, showHeading);
    connect(&m_controller->lists(), &BankLists::shownNotesChanged, m_folderCaption, showHeading);
    // valueChanged reports changes only, so the entries need this first fill.
    refreshRecentSlots();
}

void MainWindow::bindCommands()
{
    MainActions &a = *m_actions;
    MainController &c = *m_controller;
    // The lambdas below capture these references. They stand for the controller's own objects and
    // not for locals, so they outlive this function, but they rely on the controller handing out
    // the same objects for its whole life.
    NoteBank &bank = c.bank();
    BankLists &lists = c.lists();
    JsonPropStorage &settings = c.settings();

    connect(a[Action::changeStoreFolder], &QAction::triggered, this, &MainWindow::chooseNoteBank);
    // The menu counts its entries from 1 and the controller from 0: i = 0 connects recentBank(1)
    // to openRecentNoteBank(0).
    for (int i = 0; i < RecentNoteBanks::slotCount; ++i)
        connect(a[MainMenu::recentBank(i + 1)], &QAction::triggered, this,
                [this, i] {
                    if (!recordingBusy())
                        m_controller->openRecentNoteBank(i);
                });
    connect(a[MainMenu::clearRecentBanks], &QAction::triggered, this, [this] { m_controller->recent().clear(); });
    connect(a[MainMenu::quit], &QAction::triggered, this, &QWidget::close);
    // Only the setting is written; the handler in bindSettings() then shows or hides the panel.
    // Hiding it here directly would leave the stored value behind.
    connect(a[MainMenu::showMediaControls], &QAction::triggered, this, [&settings](bool on) {
        settings.setValue(MainEntry::mediaPanelVisible, on);
    });
    connect(m_mediaPanel, &MediaControlPanel::closeRequested, this, [&settings] {
        settings.setValue(MainEntry::mediaPanelVisible, false);
        settings.setValue(MainEntry::showMediaControls, false);
    });

    connect(a[NoteMenu::selectAll], &QAction::triggered, m_navigation, &PaneNavigation::selectAllNotes);
    // The new folder's row is current with every effect of a click: its (empty) list shows.
    connect(a[FolderMenu::addFolder], &QAction::triggered, this, [this, &bank] {
        // When no folder was added, the current row and its note list stay as they are.
        if (askAndAddFolder(bank, m_prompter))
            m_navigation->folderRowChosen();
    });
    connect(a[FolderMenu::showHideFolder], &QAction::triggered, this, [&lists] { toggleSelectedFolderHidden(lists); });
    connect(a[FolderMenu::unhideAll], &QAction::triggered, this, [&lists] { unhideAllFolders(lists); });
    connect(a[FolderMenu::listHiddenFolders], &QAction::triggered, this, [&lists] { hiddenFoldersListingToggled(lists); });
    connect(a[FolderMenu::deleteFolder], &QAction::triggered, this, [this, &lists, &settings] {
        // The setting is read at each call, so a change applies to the next deletion. The last
        // argument is all that separates this command from the one below.
        deleteSelectedFolder(lists, m_prompter, settings.flag(MainEntry::askOnFolderDeletion), false);
    });
    connect(a[FolderMenu::deleteWithNotes], &QAction::triggered, this, [this, &lists, &settings] {
        deleteSelectedFolder(lists, m_prompter, settings.flag(MainEntry::askOnFolderDeletion), true);
    });

    connect(m_folderGrid, &FolderGrid::focusNoteGrid, m_noteGrid, [this] { m_noteGrid->setFocus(); });
    connect(m_folderGrid, &FolderGrid::characterForNoteGrid, m_noteGrid, [this](QKeyEvent *event) {
        m_noteGrid->setFocus();
        // The copy may live on the stack, since sendEvent() delivers it before returning and does
        // not take ownership. The focus moves first, so the note grid handles the key as the
        // focused widget.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_noteGrid, &copy);
    });
    connect(m_noteGrid, &NoteGrid::focusFolderGrid, m_folderGrid, [this] { m_folderGrid->setFocus(); });
    // Going through the action means that a request from the grid does nothing while the action is
    // disabled.
    connect(m_noteGrid, &NoteGrid::playRequested, a[Action::playCurrentNote], &QAction::trigger);
    connect(m_folderGrid, &QWidget::customContextMenuRequested, this, &MainWindow::folderMenuPopup);
    connect(m_noteGrid, &QWidget::customContextMenuRequested, this, &MainWindow::noteMenuPopup);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_folderGrid->fitNameColumn(); });
    // Changes from outside wait while a name is edited in place or a dialog asks something.
    m_controller->bankWatcher().setMayFollow([this] {
        // One of these five states is enough to hold changes back; a drag in either grid counts
        // like an open editor, as its rows must not change under the mouse.
        return !QApplication::activeModalWidget() && !m_folderGrid->isEditing() && !m_noteGrid->isEditing()
            && !m_folderGrid->isDragging() && !m_noteGrid->isDragging();
    });
    connect(&m_controller->bankWatcher(), &BankWatcher::followed, this, [this] { m_folderGrid->fitNameColumn(); });
}

bool MainWindow::create()
{
    // A refused start leaves m_created false. firstActivation() and the destructor then do
    // nothing, and closeEvent() ignores the request.
    if (m_controller->start() == MainController::Start::Refused)
        return false;
    m_created = true;
    JsonPropStorage &settings = m_controller->settings();
    // The handler in bindSettings() hears only later changes, so the stored state is applied once
    // here.
    m_mediaPanel->setVisible(settings.flag(MainEntry::mediaPanelVisible));
    // Provisional widths from the size before placement; applyPlacement() sets them again for the
    // final width.
    m_splitter->setSizes({std::max(60, settings.integer(MainEntry::leftSideWidth)),
                          std::max(200, width() - settings.integer(MainEntry::leftSideWidth))});
    applyPlacement();
    // Some window managers never activate a new window; start all the same.
    QTimer::singleShot(1500, this, &MainWindow::firstActivation);
    return true;
}

void MainWindow::applyPlacement()
{
    const JsonPropStorage &s = m_controller->settings();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty, and placeMainWindow() gets it like that.
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect r = placeMainWindow(QRect(s.integer(MainEntry::windowLeft), s.integer(MainEntry::windowTop),
                                          s.integer(MainEntry::windowWidth), s.integer(MainEntry::windowHeight)),
                                    s.text(MainEntry::windowPosition), available);
    resize(r.size());
    move(r.topLeft());
    // The folder pane gets at least 60 and the main area at least 200. A stored 40 in a window
    // 1000 wide with a handle of 6 gives 60 and 1000 - 60 - 6 = 934.
    const int leftWidth = std::max(60, s.integer(MainEntry::leftSideWidth));
    m_splitter->setSizes({leftWidth, std::max(200, r.width() - leftWidth - m_splitter->handleWidth())});
}

void MainWindow::collectWindowState()
{
    JsonPropStorage &s = m_controller->settings();
    if (!isVisible())
        return; // nothing of the window changed yet
    // A maximized or minimized window stores the geometry it returns to, not the one it has now.
    // Otherwise pos() and size() are taken, the counterparts of the move() and resize() in
    // applyPlacement().
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
    s.setValue(MainEntry::windowLeft, normal.x());
    s.setValue(MainEntry::windowTop, normal.y());
    s.setValue(MainEntry::windowWidth, normal.width());
    s.setValue(MainEntry::windowHeight, normal.height());
    s.setValue(MainEntry::leftSideWidth, m_leftSide->width());
}

void MainWindow::startInBackground(const QByteArray &commandWord)
{
    m_controller->runningCopyCommands().receive(commandWord);
    // Out of sight once the start is over: its last steps give the window the activation back.
    const auto goAway = [this] {
        if (auto *tray = findChild<TrayBinding *>())
            tray->visibility().minimizeToTray();
        else
            showMinimized();
    };
    // Deferred until the event loop runs. If the start is already over the window goes away at
    // once; otherwise this triggers the start itself, without waiting for an activation.
    QTimer::singleShot(0, this, [this, goAway] {
        if (m_controller->hasStarted()) {
            goAway();
            return;
        }
        // Connected before firstActivation(), so a started signal sent during that call is not
        // missed. enableAfterStart() was connected earlier in the constructor and therefore runs
        // first; goAway follows, once only.
        connect(m_controller.get(), &MainController::started, this, goAway, Qt::SingleShotConnection);
        firstActivation();
    });
}

void MainWindow::firstActivation()
{
    // Reached from the timer in create(), from each activation of the window and from
    // startInBackground(). No flag here stops repeats, so the controller's method has to accept
    // being called again.
    if (m_created)
        m_controller->firstActivation();
}

void MainWindow::enableAfterStart()
{
    m_folderGrid->fitNameColumn();
    m_actions->setTopMenusEnabled(true);
    m_folderGrid->setEnabled(true);
    m_noteGrid->setEnabled(true);
    m_navigation->setRowSelectLook(PaneNavigation::Grid::Folders, false);
    m_navigation->setRowSelectLook(PaneNavigation::Grid::Notes, true);
    // Comes after setEnabled(true), because a disabled widget does not take the focus.
    m_noteGrid->setFocus();
}

void MainWindow::tellNoticeOutside(const QString &text)
{
    // The desktop bus is tried only when there is no tray binding or it reports that it showed
    // nothing, so a notice does not appear twice. With neither of them the text is dropped.
    auto *tray = findChild<TrayBinding *>();
    if (tray && tray->showMessage(text))
        return;
    if (auto *bus = findChild<DesktopBusBinding *>())
        bus->showNotice(text);
}

void MainWindow::noticeWhetherSeen()
{
    // Asked after a show event and after a change of window state, since a window shown minimized
    // is visible but still cannot be read. Its notices wait for the restore.
    if (isVisible() && !isMinimized())
        m_statusLine.windowShown();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    noticeWhetherSeen();
}

// ActivationChange comes both on gaining and on losing the activation, hence the isActiveWindow()
// tests. When waitForFirstFrame() returns true the start is left to its callback; when false, it
// happens here at once.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        noticeWhetherSeen();
    // An activation ahead of the first frame waits for it: the bank may take
    // a while to open, and the window says so first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && !m_startFrames->waitForFirstFrame([this] { firstActivation(); }))
        firstActivation();
    // Where the file system does not report changes, coming back to the window shows them.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_controller->bankWatcher().checkSoon();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The Quit command calls QWidget::close() and so passes this test as well. An ignored event
    // leaves the window open.
    if (!m_created || !m_controller->mayClose()) {
        event->ignore();
        return;
    }
    // Runs before Qt hides the window, as collectWindowState() stores nothing for a hidden one.
    m_controller->close();
    event->accept();
}

void MainWindow::refreshRecentSlots()
{
    const RecentNoteBanks &recent = m_controller->recent();
    for (int i = 0; i < RecentNoteBanks::slotCount; ++i) {
        QAction *item = (*m_actions)[MainMenu::recentBank(i + 1)];
        const RecentSlot slot = recent.slot(i);
        QString caption = slot.caption;
        // In a menu text a single "&" marks an access key, so each one is doubled: "R&D" becomes
        // "R&&D" and is shown as "R&D". replace() changes the string in place, which is why
        // caption is a copy.
        item->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setToolTip(slot.hint);
        item->setStatusTip(slot.hint);
        item->setEnabled(slot.enabled && !recordingBusy());
        item->setVisible(slot.visible);
    }
}

void MainWindow::chooseNoteBank()
{
    const QString start = m_controller->settings().text(MainEntry::storeFolderPath);
    // Tested before the dialog, so that it does not open in vain, and again after it, because the
    // dialog runs its own event loop. A cancelled dialog returns an empty string.
    if (recordingBusy())
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Open note bank"), start);
    // A recording may have started while the dialog was open.
    if (!folder.isEmpty() && !recordingBusy())
        m_controller->openNoteBank(folder);
}

void MainWindow::folderMenuPopup(const QPoint &pos)
{
    // The right press has already moved the selection (FolderGrid).
    const BankLists &lists = m_controller->lists();
    MainActions &a = *m_actions;
    // The same menu object serves every folder, so each popup sets these items both ways; setting
    // them only to hidden would leave them missing for the next folder.
    const bool user = !lists.isSystemFolderSelected();
    for (const QString &name : {FolderMenu::rename, FolderMenu::deleteFolder, FolderMenu::deleteWithNotes, FolderMenu::beforeRename})
        a[name]->setVisible(user);
    a[FolderMenu::showHideFolder]->setChecked(lists.bank().isFolderHidden(lists.selectedFolderName()));
    const bool trash = lists.selectedFolderName() == trashFolder;
    a[FolderMenu::emptyTrash]->setVisible(trash);
    a[FolderMenu::beforeEmptyTrash]->setVisible(trash);
    // The position is in viewport coordinates, so the viewport maps it, not the grid. popup()
    // returns at once, and the chosen action reports through its own connection.
    a.folderMenu()->popup(m_folderGrid->viewport()->mapToGlobal(pos));
}

void MainWindow::noteMenuPopup(const QPoint &pos)
{
    // The right press has already moved the selection unless several rows were selected (NoteGrid).
    const BankLists &lists = m_controller->lists();
    MainActions &a = *m_actions;
    const bool several = lists.hasMultiSelection();
    // With several rows selected these items and separators disappear and the rest of the menu
    // stays. They are set at each popup, so they return with a single selection.
    for (const QString &name : {NoteMenu::play, NoteMenu::recordNew, NoteMenu::abort, NoteMenu::saveRecording,
                                NoteMenu::editDetails, NoteMenu::refreshLists, NoteMenu::search,
                                NoteMenu::beforeSelectAll, NoteMenu::beforeTrash})
        a[name]->setVisible(!several);
    a.noteMenu()->popup(m_noteGrid->viewport()->mapToGlobal(pos));
}
