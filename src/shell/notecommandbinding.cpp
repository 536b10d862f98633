/*
 * Connects the window's note actions to NoteCommands. Most of them go straight through; exporting
 * and saving the list first ask for a folder or a file. Both dialogs start from a path in the
 * controller's settings, and the new choice is stored there before the command runs, so the next
 * dialog starts from it. A cancelled dialog ends the method with settings and notes untouched.
 */
#include "shell/notecommandbinding.h"
#include "app/actionnames.h"
#include "app/mainsettings.h"

#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

NoteCommandBinding::NoteCommandBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_commands(window.controller())
{
    MainActions &a = window.actions();
    // Takes an action by name, enables it and connects the handler with this object as context, so
    // the connection ends when the object does.
    auto on = [&](const QString &name, auto handler) {
        QAction *action = a[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    on(Action::importAndRefresh, [this] { m_commands.importAndRefresh(); });
    on(Action::emptyTrash, [this] { m_commands.emptyTrash(); });
    on(NoteMenu::editTitle, [this] { m_commands.retitleSelectedNotes(); });
    on(NoteMenu::moveToTrash, [this] { m_commands.trashSelectedNotes(); });
    on(Action::exportNotes, [this] { exportNotes(); });
    on(Action::saveList, [this] { saveList(); });
    // The check mark has already toggled (and reached the settings) when this runs.
    connect(a[MainMenu::importAlways], &QAction::triggered, this, [this] { m_commands.importAlwaysToggled(); });
}

void NoteCommandBinding::exportNotes()
{
    JsonPropStorage &settings = m_window.controller().settings();
    const QString folder = QFileDialog::getExistingDirectory(&m_window, QStringLiteral("Export selected note(s)"),
                                                             settings.text(MainEntry::exportTo));
    if (folder.isEmpty())
        return;
    settings.setValue(MainEntry::exportTo, folder);
    m_commands.exportSelectedNotes(folder);
}

void NoteCommandBinding::saveList()
{
    JsonPropStorage &settings = m_window.controller().settings();
    const QString start = QDir(settings.text(MainEntry::saveListFolder)).filePath(QStringLiteral("notes.txt"));
    const QString file = QFileDialog::getSaveFileName(&m_window, QStringLiteral("Save list as textfile"), start,
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    // Only the folder is kept: after choosing /tmp/x/list.txt the setting holds /tmp/x, and the
    // next dialog proposes /tmp/x/notes.txt.
    settings.setValue(MainEntry::saveListFolder, QFileInfo(file).absolutePath());
    m_commands.saveList(file);
}
