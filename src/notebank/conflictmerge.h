#pragma once
// The copies sync tools make of a catalogue file changed on two computers
// before they met, and how they are merged back: text in, text out, nothing
// touched on disk.
//
// Syncthing:  details.sync-conflict-20261216-120000-ABCDEFG.txt
// Nextcloud:  details (conflicted copy 2026-12-16 120000).txt
// Dropbox:    details (Ann's conflicted copy 2026-12-16).txt
// and the same for folders.txt.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringList>

enum class ConflictCopyOf { None, Details, Folders };

// Which catalogue file a file name is a conflict copy of.
ConflictCopyOf conflictCopyOf(QByteArrayView fileName);

struct MergedRecords
{
    QByteArray text;          // the main file with the copy merged in
    bool changed = false;     // text differs from the main file
    QByteArrayList added;     // notes whose record only the copy had
    QByteArrayList differed;  // notes whose records differed on the two sides
    QByteArrayList fromCopy;  // of those, the ones whose record now is the copy's
};

// Record by record: a record only the copy holds is added; where both hold
// different records of a note, a side whose record is found in an earlier
// version of the file (the backups) while the other's is not has not changed
// since, and the other side's is kept; else the one that carries more (a
// title over none or "(new recording)", a folder over "[ Unfiled ]"), on a
// tie the main file's. Every other line of the main file stays byte for byte.
MergedRecords mergeDetailsCopy(const QByteArray &main, const QByteArray &copy,
                               const QList<QByteArray> &earlier = {});

// The main file's folders in their order, then those only the copy names.
QStringList mergeFolderNames(const QStringList &main, const QStringList &copy, QStringList *added = nullptr);
