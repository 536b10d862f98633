/*
 * Makes the note search box, the move-to-folder panel and the drag handler, and ties them to the
 * window's two grids, actions and controller. All the wiring is done once, in the constructor;
 * after that, control runs through signals and action handlers. Moves end in the controller's
 * selected notes, whether the folder is typed in the panel or notes are dropped on it. When the
 * box or the panel is done with the keyboard, a shared handler puts the focus back on the note
 * grid.
 */
#include "shell/panebinding.h"
#include "app/actionnames.h"

#include "panes/foldergrid.h"
#include "panes/movetofolderpanel.h"
#include "panes/notedrag.h"
#include "panes/notegrid.h"
#include "panes/notesearchbox.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QVBoxLayout>

PaneBinding::PaneBinding(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    MainController &controller = window.controller();
    MainActions &a = window.actions();
    NoteGrid *notes = window.noteGrid();
    FolderGrid *folders = window.folderGrid();
    // Enables the action as well as connecting it, so an action bound through here can be used
    // from this point on.
    auto on = [&](const QString &name, auto handler) {
        QAction *action = a[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    auto focusNotes = [notes] { notes->setFocus(Qt::OtherFocusReason); };

    m_search = new NoteSearchBox(controller.lists(), notes);
    connect(m_search, &NoteSearchBox::focusNoteGrid, notes, focusNotes);
    connect(notes, &NoteGrid::quickSearchKey, m_search, &NoteSearchBox::quickSearch);
    on(NoteMenu::search, [this] { m_search->openSearch(); });
    // "Search for notes here": the note grid first, then the box.
    on(FolderMenu::searchHere, [this, notes] {
        notes->setFocus(Qt::OtherFocusReason);
        m_search->openSearch();
    });

    // The panel gets the move as a callback and passes in the typed text; the callback's result
    // goes back to the panel.
    m_movePanel = new MoveToFolderPanel(
        [&controller](const QString &typed) { return controller.selectedNotes().moveSelectedNotesToTypedFolder(typed); },
        notes->parentWidget());
    // Along the bottom of the note list, above the player bar.
    window.noteAreaLayout()->insertWidget(2, m_movePanel);
    connect(m_movePanel, &MoveToFolderPanel::focusNoteGrid, notes, focusNotes);
    // The folder choices are fetched at the moment the panel opens, so they reflect the folders of
    // that time and not of start-up.
    on(Action::moveToFolder,
       [this, &controller] { m_movePanel->showMoveToFolderPanel(controller.operations().moveToFolderChoices()); });

    on(FolderMenu::rename, [folders] { folders->startRename(); });

    m_noteDrag = new NoteDragToFolders(*notes, *folders, window.statusLine(), this);
    connect(m_noteDrag, &NoteDragToFolders::notesDropped, this,
            [&controller](const QString &folder) { controller.selectedNotes().moveSelectedNotesToFolder(folder); });
}
