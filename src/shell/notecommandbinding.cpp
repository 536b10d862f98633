#include "shell/notecommandbinding.h"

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
    auto on = [&](const char *name, auto handler) {
        QAction *action = a[QString::fromLatin1(name)];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    on("aImportAndRefresh", [this] { m_commands.aImportAndRefreshExecute(); });
    on("aEmptyTrash", [this] { m_commands.aEmptyTrashExecute(); });
    on("nmEditTitle", [this] { m_commands.nmEditTitleClick(); });
    on("nmMoveToTrash", [this] { m_commands.nmMoveToTrashClick(); });
    on("aExportNotes", [this] { exportNotes(); });
    on("aSaveList", [this] { saveList(); });
    // The check mark has already toggled (and reached the settings) when this runs.
    connect(a[QStringLiteral("mmImportAlways")], &QAction::triggered, this, [this] { m_commands.mmImportAlwaysClick(); });
}

void NoteCommandBinding::exportNotes()
{
    JsonPropStorage &settings = m_window.controller().settings();
    const QString folder = QFileDialog::getExistingDirectory(&m_window, QStringLiteral("Export selected note(s)"),
                                                             settings.text(QStringLiteral("exportTo.InitialDir")));
    if (folder.isEmpty())
        return;
    settings.setValue(QStringLiteral("exportTo.InitialDir"), folder);
    m_commands.aExportNotesExecute(folder);
}

void NoteCommandBinding::saveList()
{
    JsonPropStorage &settings = m_window.controller().settings();
    const QString start = QDir(settings.text(QStringLiteral("saveNotes.InitialDir"))).filePath(QStringLiteral("notes.txt"));
    const QString file = QFileDialog::getSaveFileName(&m_window, QStringLiteral("Save list as textfile"), start,
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    settings.setValue(QStringLiteral("saveNotes.InitialDir"), QFileInfo(file).absolutePath());
    m_commands.aSaveListExecute(file);
}
