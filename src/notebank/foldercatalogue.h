#pragma once
// The folders of the bank: the names in folders.txt, in the user's order,
// and the set of folders the user hides. Renaming and deleting a folder
// also refile records, which the bank does; here are the names.

#include "notebank/notestore.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

// A folder's row key in a folder grid: the name behind a fixed indent.
QString folderRowKey(const QString &name);
// The name of a row key.
QString folderOfRowKey(const QString &key);

// The count a folder's row shows, from the notes per folder name: "[ All
// notes ]" counts every note outside the Trash.
int shownNoteCount(const QString &folder, const QHash<QString, int> &countsByFolder);

class FolderCatalogue : public QObject
{
    Q_OBJECT
public:
    // The store must outlive the catalogue.
    explicit FolderCatalogue(const NoteStore &store, QObject *parent = nullptr);

    // The names of folders.txt; none when it is missing or cannot be read.
    QStringList names() const;
    // The same, but nothing when the file exists and cannot be read.
    std::optional<QStringList> tryNames() const;
    // The folders a grid lists, in order: "[ All notes ]", "[ Unfiled ]",
    // "[ Trash ]", then those of folders.txt, each hidden one left out
    // unless hidden folders are listed.
    QStringList shownFolders() const;
    // A bank without folders.txt gets the first folders; false with the
    // message when the file could not be made.
    bool makeFileIfMissing(QString *failure) const;

    // Whether a grid lists folder (a name as folders.txt holds it), without making anything.
    bool isShown(const QString &folder) const;

    // Each returns false with the message to show in failure (empty when
    // there is nothing to tell).
    bool add(const QString &name, QString *failure);
    // Moves name before the folder before ("_": after the last).
    bool move(const QString &name, const QString &before, QString *failure);
    // The names after a rename or delete of a folder, written.
    bool applyChange(const FolderChangeNote &change, QString *failure);
    // Whether the names can be read for a change (failure otherwise).
    std::optional<QStringList> namesToChange(QString *failure) const;
    // A name a folder can take: no TAB, no line break.
    static bool isValidName(const QString &name, QString *failure);

    // ---- hidden folders ----
    QString foldersToHide() const { return m_foldersToHide; }
    void setFoldersToHide(const QString &set);
    bool isHidden(const QString &name) const;
    void toggleHidden(const QString &name);
    bool listHiddenFolders() const { return m_listHiddenFolders; }
    void setListHiddenFolders(bool on) { m_listHiddenFolders = on; }

Q_SIGNALS:
    void foldersToHideChanged(const QString &set);

private:
    bool write(const QStringList &names, QString *failure) const;

    const NoteStore &m_store;
    QString m_foldersToHide;
    bool m_listHiddenFolders = false;
};
