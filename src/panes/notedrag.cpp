/*
 * Turns the note grid's drag signals into a mark on the folder grid and, at the end, at most one
 * notesDropped signal. Positions arrive in global coordinates, because each grid has its own. The
 * mark is kept by the folder grid: moved() updates it and ended() reads it.
 */
#include "panes/notedrag.h"

#include "general/statusline.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"

namespace {
bool isOver(const QWidget *widget, QPoint global)
{
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global));
}
}

NoteDragToFolders::NoteDragToFolders(NoteGrid &notes, FolderGrid &folders, StatusLine &status, QObject *parent)
    : QObject(parent)
    , m_notes(notes)
    , m_folders(folders)
    , m_status(status)
{
    // NoteListStartDrag
    connect(&notes, &NoteGrid::noteDragStarted, this, [this] { m_folders.clearNoteDrop(); });
    connect(&notes, &NoteGrid::noteDragMoved, this, &NoteDragToFolders::moved);
    connect(&notes, &NoteGrid::noteDragEnded, this, &NoteDragToFolders::ended);
}

// Over neither grid the last mark stays, so a release there still goes to the marked folder.
void NoteDragToFolders::moved(QPoint global)
{
    if (isOver(&m_notes, global)) {
        // NoteListDragOver: back over the notes, nothing would move.
        if (m_folders.noteDropRow() >= 0) {
            m_folders.clearNoteDrop();
            m_status.clearStatusText();
        }
    } else if (isOver(m_folders.viewport(), global)) {
        m_folders.noteDragOver(m_folders.viewport()->mapFromGlobal(global));
    }
}

void NoteDragToFolders::ended(QPoint global)
{
    // NoteListEndDrag: a drop back on the note grid moves nothing.
    const QString folder = isOver(&m_notes, global) ? QString() : m_folders.noteDropFolder();
    // The folder had to be read before this, as it comes from the mark.
    m_folders.clearNoteDrop();
    m_status.clearStatusText();
    if (!folder.isEmpty())
        Q_EMIT notesDropped(folder);
}
