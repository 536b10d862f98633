#pragma once
// "&Folders to import from ..." in the Settings menu: the list of import
// folders lives as long as the main window; the window over it is shown
// modally, and what was changed there is written to the settings file as
// soon as it closes.

#include <QObject>

class ImportFolderList;
class ImportFoldersWindow;
class MainWindow;

class ImportFoldersBinding : public QObject
{
    Q_OBJECT
public:
    explicit ImportFoldersBinding(MainWindow &window);

    ImportFolderList &list() { return *m_list; }
    // editImportList.
    void editImportList();

Q_SIGNALS:
    // The window is open (tests and the whole-program run reach it here).
    void windowShown(ImportFoldersWindow *form);

private:
    MainWindow &m_window;
    ImportFolderList *m_list;
};
