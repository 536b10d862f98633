#pragma once
// The two drags the folder pane takes part in, as state without a view:
// notes dragged from the note grid onto a folder row, and a folder row
// dragged within the grid to a new place.

#include <QPoint>
#include <QString>

#include <optional>

// The folder row marked as the target of a running note drag (noteDropRow).
class NoteDropMark
{
public:
    int row() const { return m_row; }
    // The pointer is over a folder row with this key. False: the row takes
    // no notes ("[ All notes ]"), and no row stays marked, so that a drop
    // there moves nothing.
    bool overFolderRow(int row, const QString &key);
    // Over the note grid, or over no row at all: nothing would be moved.
    void clear() { m_row = -1; }
    // "Move to " and the folder's name, for the status line.
    static QString statusText(const QString &key);
    static bool takesNotes(const QString &key);

private:
    int m_row = -1;
};

// Reordering folders by dragging a row: the pressed row, the insertion line
// while dragging, and the move when the drag ends.
class FolderReorder
{
public:
    struct Move
    {
        QString source; // the dragged folder
        QString before; // the folder it goes before, "_" for the end
    };

    // Left button down on a row (folderDragSource, folderDragStartX/Y).
    void press(const QString &sourceKey, QPoint pos);
    // Right button down: a running drag is cancelled and stays so until the next press.
    bool cancel();
    // The pointer over the grid: row is the row under the pointer moved down
    // by half a row, below whether that point lies past the last row, key
    // the found row's key. The insertion line follows the row; only user
    // folders are accepted as places.
    void over(int row, const QString &key, bool below);
    // The drag ends at this pointer position: the move to make, if any. A
    // drag that ends less than 5 pixels above or below its start moves nothing.
    std::optional<Move> end(QPoint pos);

    bool dragging() const { return m_dragging; }
    bool cancelled() const { return m_cancelled; }
    // The row before which the insertion line is drawn (the row count: after the last).
    int dropRow() const { return m_dropRow; }
    QString dropName() const { return m_dropName; }
    QString sourceKey() const { return m_source; }
    QPoint start() const { return m_start; }

    static constexpr int minimumDistance = 5;

private:
    bool m_dragging = false;
    bool m_cancelled = false;
    QString m_source;
    QPoint m_start;
    QString m_dropName;
    int m_dropRow = -1;
};
