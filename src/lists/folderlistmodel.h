#pragma once
// The folder grid's rows, "name = count", with the current row and the top
// visible row: the folders of the catalogue as the user lists them, each
// with the number of notes the records file under it.

#include "lists/keyvaluemodel.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QObject>

class FolderCatalogue;

class FolderListModel : public QObject
{
    Q_OBJECT
public:
    explicit FolderListModel(FolderCatalogue &catalogue, QObject *parent = nullptr);

    KeyValueModel &rows() { return m_rows; }
    const KeyValueModel &rows() const { return m_rows; }
    QItemSelectionModel &selection() { return m_selection; }

    // The rows again from the catalogue, every count 0; the current row
    // keeps its number within the new row count.
    void reload();
    void resetCounts();
    // Counts not known yet: no number rather than a wrong one.
    void blankCounts();
    // Notes per folder name (trimmed), as the records give them.
    void showCounts(const QHash<QString, int> &counts);
    // One more note in folder (and in "[ All notes ]" unless it is the Trash).
    void countNote(const QString &folder);
    int count(const QString &folder) const;
    bool rowExists(const QString &folder) const;

    QString selectedFolderName() const;
    bool isSystemFolderSelected() const;
    // The folders the rows stand for, in order.
    QStringList listedFolders() const;
    bool selectFolder(const QString &folder);
    void selectFirstRow();

    // The grid's top visible row, kept in step by the view.
    int topRow() const { return m_topRow; }
    void setTopRow(int row) { m_topRow = row; }
    // A change that rebuilds the rows keeps the user's place.
    void savePosition();
    void restorePosition();

Q_SIGNALS:
    void rowTagReset();
    // The view scrolls so that this row is the top visible one.
    void topRowRestored(int row);

private:
    void setEveryCount(const QString &value);

    FolderCatalogue &m_catalogue;
    KeyValueModel m_rows;
    QItemSelectionModel m_selection;
    int m_topRow = 0;
    int m_savedRow = 0;
    int m_savedTopRow = 0;
};
