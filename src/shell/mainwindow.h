#pragma once
// The main window `Form1`: folder pane, note area with its black header and
// the media control panel, menus, status bar. Its events go to the
// MainController; the panes' behaviour lives in PaneNavigation.

#include "app/maincontroller.h"
#include "shell/messageboxprompter.h"
#include "shell/qtdesktopshell.h"
#include "shell/statusbarline.h"

#include <QMainWindow>

class Announcer;
class FolderGrid;
class MainActions;
class MediaControlPanel;
class NoteGrid;
class PaneNavigation;
class QLabel;
class QSplitter;
class QVBoxLayout;
class StartFrames;
class TransportBinding;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The controller's start and the stored placement. False: another copy runs and
    // this window must not be shown.
    bool create();
    // The first activation, also run when the window manager never activates us.
    void firstActivation();
    // Started by a command while no copy ran (a desktop shortcut's
    // "--toggle-record"): the window goes to the tray, or is minimized
    // without one, and the command runs once the bank and the sound are ready.
    void startInBackground(const QByteArray &commandWord);

    MainController &controller() { return *m_controller; }
    MainActions &actions() { return *m_actions; }
    PaneNavigation &navigation() { return *m_navigation; }
    StatusBarLine &statusLine() { return m_statusLine; }
    Prompter &prompter() { return m_prompter; }
    FolderGrid *folderGrid() const { return m_folderGrid; }
    NoteGrid *noteGrid() const { return m_noteGrid; }
    MediaControlPanel *mediaPanel() const { return m_mediaPanel; }
    // The black header, for the recording and playback indicators.
    QWidget *headerPanel() const { return m_header; }
    // The note area's column: the player bar goes below the note grid.
    QVBoxLayout *noteAreaLayout() const { return m_noteAreaLayout; }
    // Recording and playback: views, transport logic, their windows.
    TransportBinding &transport() { return *m_transport; }
    // Says a change the user must know about to a screen reader.
    Announcer &announcer() { return *m_announcer; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFrame();
    // Tab runs folders, notes, search box, media controls, slider.
    void orderTabStops();
    void bindSettings();
    void bindCommands();
    void applyPlacement();
    // The start is over: menus and grids may be used.
    void enableAfterStart();
    void collectWindowState();
    void refreshRecentSlots();
    void folderMenuPopup(const QPoint &pos);
    void noteMenuPopup(const QPoint &pos);
    void chooseNoteBank();
    // A recording is starting, running or being finished.
    bool recordingBusy() const;
    // A notice the status line cannot show in full, beside the tray icon or on the desktop.
    void tellNoticeOutside(const QString &text);
    // On the screen, not minimized: the notices held back are told.
    void noticeWhetherSeen();

    StatusBarLine m_statusLine;
    MessageBoxPrompter m_prompter;
    QtDesktopShell m_desktopShell;
    std::unique_ptr<MainController> m_controller;
    PaneNavigation *m_navigation = nullptr;
    MainActions *m_actions = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_leftSide = nullptr;
    FolderGrid *m_folderGrid = nullptr;
    NoteGrid *m_noteGrid = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_folderCaption = nullptr;
    QVBoxLayout *m_noteAreaLayout = nullptr;
    MediaControlPanel *m_mediaPanel = nullptr;
    TransportBinding *m_transport = nullptr;
    StartFrames *m_startFrames = nullptr;
    Announcer *m_announcer = nullptr;
    bool m_created = false;
};
