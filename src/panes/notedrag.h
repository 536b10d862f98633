#pragma once
// Notes dragged from the note grid onto the folder grid: the mark follows
// the folder rows that take notes, the note grid itself removes it, and
// the end of the drag moves every selected note into the marked folder.

#include <QObject>
#include <QPoint>

class FolderGrid;
class NoteGrid;
class StatusLine;

class NoteDragToFolders : public QObject
{
    Q_OBJECT
public:
    NoteDragToFolders(NoteGrid &notes, FolderGrid &folders, StatusLine &status, QObject *parent = nullptr);

Q_SIGNALS:
    // The drag ended with folder marked (the row's trimmed key).
    void notesDropped(const QString &folder);

private:
    void moved(QPoint global);
    void ended(QPoint global);

    NoteGrid &m_notes;
    FolderGrid &m_folders;
    StatusLine &m_status;
};
