#pragma once
// The main window's action list, main menu and the two popup menus, every
// item named, captioned and keyed as designed. Check items are bound to the
// settings; items whose commands come later are present and disabled.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>

class JsonPropStorage;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MainActions : public QObject
{
    Q_OBJECT
public:
    // Builds the actions into window (window-wide keys) and the menu bar.
    MainActions(QWidget *window, QMenuBar *menuBar, JsonPropStorage &settings);

    // An action or menu item by its name ("aRecordNew", "mmAskQuit", "nmPlay").
    QAction *operator[](const QString &name) const;
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QMenu *noteMenu() const { return m_noteMenu; }
    QMenu *folderMenu() const { return m_folderMenu; }
    // File, Notes, Settings and Help: off from creation to the first activation.
    void setTopMenusEnabled(bool on);
    // The keys of the popup items that act while their grid has the focus.
    void attachNoteGridKeys(QWidget *grid);
    void attachFolderGridKeys(QWidget *grid);
    QStringList names() const { return m_actions.keys(); }

private:
    QAction *command(const QString &name, const QString &caption, const QString &category);
    QAction *item(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key = {});
    QAction *check(QMenu *menu, const QString &name, const QString &caption);
    QAction *separator(QMenu *menu, const QString &name = {});
    QMenu *submenu(QMenu *parent, QMenuBar *bar, const QString &name, const QString &caption);
    void link(QAction *item, QAction *action);
    void buildActionList();
    void buildMainMenu(QMenuBar *bar);
    // The main menu's four top menus, each added to bar.
    QMenu *buildFileMenu(QMenuBar *bar);
    QMenu *buildNotesMenu(QMenuBar *bar);
    QMenu *buildSettingsMenu(QMenuBar *bar);
    QMenu *buildHelpMenu(QMenuBar *bar);
    // The note list popup's commands, appended to the Notes menu.
    void addNoteCommandsToNotesMenu(QMenu *notes);
    void buildNoteMenu();
    void buildFolderMenu();
    // Skips, pause and speed: their actions and the Notes menu's items for them.
    void buildTransportExtras();
    void buildSpeedMenu(QMenu *parent);

    QWidget *m_window;
    JsonPropStorage &m_settings;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QList<QMenu *> m_topMenus;
    QMenu *m_noteMenu = nullptr;
    QMenu *m_folderMenu = nullptr;
};
