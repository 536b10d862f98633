#pragma once
// Edits of the catalogue files' text: bytes in, the new bytes and the records
// that changed out. Nothing here touches a file or a table, so each edit can
// be tried on any input and its result compared with a fresh load.

#include "general/filewrite.h"
#include "general/splicedtext.h"
#include "notebank/notedetails.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <optional>

// A record as it stands after an edit, as a fresh load would read it.
struct RecordUpdate
{
    QByteArray fileName;
    QByteArray caption;
    QByteArray description;
    QByteArray folder;
};

struct EditedRecords
{
    SplicedText text; // runs of the text it was made from, which must outlive it
    QList<RecordUpdate> updates;
};

// A field as it goes into a record: one line, no TAB, trimmed.
QByteArray recordField(const QString &value);

// The fields a change gives the named notes; an empty one keeps the stored
// field, any other is taken trimmed (so a single space empties it).
struct NoteFieldValues
{
    QString caption;
    QString description;
    QString folder;
};

// The bank's notes by letter-case folded name, asked for only where a name
// has no record of its own.
using NotesByFolded = std::function<QHash<QByteArray, QByteArrayList>()>;

// details.txt (current) with the records of names (bare file names) set to
// values: each name's own record, else the one record that differs from it
// only in letter case and names no note of its own; a name without either
// gets a new record at the end.
EditedRecords setNoteFields(const QByteArray &current, QStringList names, const NoteFieldValues &values,
                            const NotesByFolded &notesByFolded);

// details.txt with the records filed under from filed under to; every line
// ends in CR LF after it. changed: how many records were; none: the text
// stays as it is. The updates are listed only where tables are to follow.
enum class UpdateList { Made, Skipped };
struct RefiledRecords
{
    QByteArray text;
    QList<RecordUpdate> updates;
    qsizetype changed = 0;
};
RefiledRecords refileFolderRecords(const QByteArray &current, const QString &from, const QString &to,
                                   UpdateList list = UpdateList::Made);
// Whether text holds a record filed under folder (as stored): whether a
// refiling changes anything.
bool hasRecordFiledUnder(const QByteArray &text, const QByteArray &folder);
// The text refileFolderRecords makes, given to write a block at a time as it
// is made (a large file is written without a copy of it being held); write
// answers false when it failed. How many records changed, -1 when a write failed.
qsizetype writeRefiledRecords(const QByteArray &current, const QString &from, const QString &to,
                              const BlockWrite &write);

// details.txt after a cleanup: what it was, what it becomes.
struct CleanedDetails
{
    QByteArray basedOn;
    QByteArray text;
    QByteArrayList dropped; // the names whose records go
    bool changed = false;
};

// details.txt without blank lines and without the records drop(name) lets
// go. A kept line ends in CR LF: one byte more than it had at most (two for
// a last line without its end), so the lines go straight into a buffer of
// twice the size; appending them one at a time costs more than the copying.
template<typename Drop>
CleanedDetails withoutRecords(const QByteArray &bytes, Drop drop)
{
    CleanedDetails cleaned;
    cleaned.basedOn = bytes;
    QByteArray &out = cleaned.text;
    out = rewriteStart(bytes);
    const qsizetype startSize = out.size();
    out.resize(startSize + 2 * bytes.size() + 2);
    char *end = out.data() + startSize;
    forEachDetailsLine(bytes, [&](QByteArrayView line) {
        const QByteArrayView name = detailsLineName(line);
        if (name.isEmpty()) {
            cleaned.changed = true; // blank lines go
            return;
        }
        if (drop(name)) {
            cleaned.changed = true;
            cleaned.dropped.append(name.toByteArray());
            return;
        }
        std::memcpy(end, line.data(), size_t(line.size()));
        end += line.size();
        *end++ = '\r';
        *end++ = '\n';
    });
    out.truncate(end - out.constData());
    cleaned.changed = cleaned.changed || out != bytes;
    return cleaned;
}

// ---- folders.txt ----

enum class FolderChange { Rename, Delete };

// What the journal of a folder change holds.
struct FolderChangeNote
{
    FolderChange kind = FolderChange::Rename;
    QString name;
    QString target; // the new name, or the folder the notes go to
};
QByteArray folderChangeText(const FolderChangeNote &change);
// Nothing when text is not such a note (not ours, or cut off before the change began).
std::optional<FolderChangeNote> parseFolderChangeText(const QByteArray &text);

// The folder names after a rename or delete of name.
QStringList changedFolderNames(FolderChange kind, QStringList names, const QString &name, const QString &target);
// The names with name moved before the folder before ("_": after the last);
// nothing when either is not among them.
std::optional<QStringList> movedFolderNames(QStringList names, const QString &name, const QString &before);
