/*
 * Follows each drag from the row keys and positions the caller passes in. For a reorder, press
 * records the start, the first over makes the drag a running one, and end or cancel closes it.
 */
#include "panes/folderdrag.h"

#include "general/text.h"
#include "notebank/notedetails.h"

#include <cstdlib>

bool NoteDropMark::takesNotes(const QString &key)
{
    return trimControl(key) != allNotesFolder;
}

bool NoteDropMark::overFolderRow(int row, const QString &key)
{
    if (row < 0 || !takesNotes(key)) {
        m_row = -1;
        return false;
    }
    m_row = row;
    return true;
}

QString NoteDropMark::statusText(const QString &key)
{
    return QStringLiteral("Move to ") + trimControl(key);
}

void FolderReorder::press(const QString &sourceKey, QPoint pos)
{
    m_source = sourceKey;
    m_start = pos;
    m_cancelled = false;
}

bool FolderReorder::cancel()
{
    // Without a running drag nothing is marked cancelled, so a later over can still start one.
    if (!m_dragging)
        return false;
    m_dragging = false;
    m_cancelled = true;
    m_dropName.clear();
    m_dropRow = -1;
    return true;
}

void FolderReorder::over(int row, const QString &key, bool below)
{
    if (m_cancelled)
        return;
    m_dragging = true;
    m_dropRow = row;
    const QString name = trimControl(key);
    if (name.startsWith(QLatin1Char('[')) || name.isEmpty())
        return; // a system row is no place: the last accepted name stays
    m_dropName = name;
    // With 5 rows, row 4 and below give drop row 5 and the name "_".
    if (below) {
        m_dropName = QStringLiteral("_");
        m_dropRow = row + 1;
    }
}

std::optional<FolderReorder::Move> FolderReorder::end(QPoint pos)
{
    if (!m_dragging || m_cancelled)
        return std::nullopt;
    const Move move{trimControl(m_source), trimControl(m_dropName)};
    m_dragging = false;
    m_dropName.clear();
    m_dropRow = -1;
    // Sideways movement does not count: from y 100, an end at 104 moves nothing, one at 105 does.
    if (std::abs(pos.y() - m_start.y()) < minimumDistance || move.before.isEmpty())
        return std::nullopt;
    return move;
}
