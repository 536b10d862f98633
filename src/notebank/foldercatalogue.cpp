// The folder catalogue: folders.txt, the folder grid with its counts,
// hidden folders and the folder operations.

#include "notebank/notebank.h"

#include "general/filewrite.h"
#include "general/itemset.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"

#include <QFile>
#include <QByteArrayMatcher>
#include <QFileInfo>

#include <cstring>

namespace {
const QString rowIndent = QStringLiteral("      ");
const QString zeroCount = QStringLiteral("  0");
const QByteArray defaultFolders = "Important\r\nActionable\r\nLater\r\nWhatever else";

QString folderKey(const QString &name)
{
    return rowIndent + name;
}

int countValue(const QString &value)
{
    bool ok = false;
    const int n = trimControl(value).toInt(&ok);
    return ok ? n : 0;
}

bool isValidFolderName(const QString &name, Prompter &prompter)
{
    if (hasLineBreakOrTab(name)) {
        prompter.showError(QStringLiteral("A folder name cannot contain tabs or line breaks."));
        return false;
    }
    return true;
}
}

bool NoteBank::isFolderHidden(const QString &name) const
{
    return itemSetContains(m_foldersToHide, trimControl(name));
}

void NoteBank::setFoldersToHide(const QString &set)
{
    if (m_foldersToHide == set)
        return;
    m_foldersToHide = set;
    Q_EMIT foldersToHideChanged(set);
}

void NoteBank::toggleFolderHidden(const QString &name)
{
    const QString n = trimControl(name);
    QString set = m_foldersToHide;
    if (itemSetContains(set, n))
        itemSetRemove(set, n);
    else
        itemSetAdd(set, n, true);
    setFoldersToHide(set);
}

bool NoteBank::unhideAllFolders()
{
    if (!m_prompter.askYesNo(QStringLiteral("Make all hidden folders visible again?")))
        return false;
    setFoldersToHide(QString());
    return true;
}

QStringList NoteBank::readFolderNames() const
{
    return tryReadFolderNames().value_or(QStringList());
}

std::optional<QStringList> NoteBank::tryReadFolderNames() const
{
    QStringList names;
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytes(foldersFilePath(), &missing);
    if (!bytes) {
        if (missing)
            return names; // no folders yet
        return std::nullopt;
    }
    for (QByteArrayView line : splitDetailsLines(*bytes))
        names.append(QString::fromUtf8(line));
    return names;
}

std::optional<QStringList> NoteBank::folderNamesToChange() const
{
    std::optional<QStringList> names = tryReadFolderNames();
    if (!names)
        reportError(QStringLiteral("The folder list could not be read:|%1|Nothing was changed.").arg(foldersFilePath()));
    return names;
}

bool NoteBank::writeFolderNames(const QStringList &names)
{
    QByteArray out = rewriteStart(readFileBytes(foldersFilePath()).value_or(QByteArray()));
    for (const QString &name : names) {
        out += name.toUtf8();
        out += "\r\n";
    }
    QString error;
    if (!writeFileSafely(foldersFilePath(), out, &error)) {
        reportError(QStringLiteral("The folder list could not be saved:|%1|%2").arg(foldersFilePath(), error));
        return false;
    }
    return true;
}

void NoteBank::reloadFolderList()
{
    if (m_folderChangeCheckedPath != m_path) {
        // Once per opening: a change that fails now is told about now, and
        // finished at the next opening.
        m_folderChangeCheckedPath = m_path;
        finishInterruptedFolderChange();
    }
    const bool listHidden = m_listHiddenFolders;
    const int row = currentRow(m_folderSelection);

    m_folders.beginBulkUpdate();
    m_folders.clear();
    for (const QString &f : {allNotesFolder, unfiledFolder, trashFolder})
        if (listHidden || !isFolderHidden(f))
            m_folders.appendRow(folderKey(f), zeroCount);
    if (!QFileInfo::exists(foldersFilePath())) {
        QString error;
        if (!writeFileSafely(foldersFilePath(), defaultFolders, &error))
            reportError(QStringLiteral("The folder list could not be created:|%1|%2").arg(foldersFilePath(), error));
    }
    for (const QString &line : readFolderNames())
        if (listHidden || !isFolderHidden(line))
            m_folders.setValue(folderKey(line), zeroCount);
    m_folders.endBulkUpdate();

    // The grid keeps its row across the rebuild, within the new row count.
    if (m_folders.rowCount() > 0)
        selectRow(m_folderSelection, std::clamp(row, 0, m_folders.rowCount() - 1));
}

void NoteBank::resetFolderCounts()
{
    m_folders.beginBulkUpdate();
    for (int row = 0; row < m_folders.rowCount(); ++row)
        m_folders.setValue(m_folders.keyAt(row), zeroCount);
    m_folders.endBulkUpdate();
}

void NoteBank::countNoteInFolder(const QString &folder)
{
    auto increment = [this](const QString &key) {
        const int row = m_folders.rowOfKey(key);
        if (row < 0)
            return;
        const QString value = m_folders.valueAt(row);
        if (trimControl(value).isEmpty())
            return;
        m_folders.setValue(key, QStringLiteral("  %1").arg(countValue(value) + 1));
    };
    const QString name = trimControl(folder);
    increment(folderKey(name));
    if (name != trashFolder)
        increment(folderKey(allNotesFolder));
}

void NoteBank::recountFolders()
{
    scanNoteFilesOnce();
    m_folders.beginBulkUpdate();
    resetFolderCounts();
    // Count per folder number first, then per name: one grid update per folder, not per note.
    QList<int> perId(m_folderNames.size() + 1, 0); // the last: notes without a record
    for (int id : noteFolderIds())
        ++perId[id < 0 ? perId.size() - 1 : id];
    QHash<QString, int> counts;
    for (qsizetype id = 0; id < perId.size(); ++id)
        if (perId.at(id) > 0)
            counts[trimControl(id + 1 == perId.size() ? unfiledFolder : m_folderNames.at(id))] += perId.at(id);
    const int allRow = m_folders.rowOfKey(folderKey(allNotesFolder));
    int allCount = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const int row = m_folders.rowOfKey(folderKey(it.key()));
        if (row >= 0 && row != allRow)
            m_folders.setValue(folderKey(it.key()), QStringLiteral("  %1").arg(it.value()));
        if (it.key() != trashFolder)
            allCount += it.value();
    }
    if (allRow >= 0)
        m_folders.setValue(folderKey(allNotesFolder),
                           QStringLiteral("  %1").arg(allCount + (counts.value(allNotesFolder))));
    m_folders.endBulkUpdate();
}

int NoteBank::folderCount(const QString &folder) const
{
    const int row = m_folders.rowOfKey(folderKey(folder));
    return row < 0 ? 0 : countValue(m_folders.valueAt(row));
}

bool NoteBank::folderRowExists(const QString &folder) const
{
    const int row = m_folders.rowOfKey(folderKey(trimControl(folder)));
    return row >= 0 && !trimControl(m_folders.valueAt(row)).isEmpty();
}

QString NoteBank::selectedFolderName() const
{
    const QString key = trimControl(m_folders.keyAt(currentRow(m_folderSelection)));
    if (!key.startsWith(QLatin1Char('[')))
        return key;
    const QString inner = trimControl(key.mid(1, key.size() - 2));
    if (inner == QLatin1String("Unfiled"))
        return unfiledFolder;
    if (inner == QLatin1String("Trash"))
        return trashFolder;
    if (inner == QLatin1String("All notes"))
        return allNotesFolder;
    return inner;
}

bool NoteBank::isSystemFolderSelected() const
{
    return trimControl(m_folders.keyAt(currentRow(m_folderSelection))).startsWith(QLatin1Char('['));
}

bool NoteBank::selectFolderRow(const QString &folder)
{
    const int row = m_folders.rowOfKey(folderKey(folder));
    if (row < 0)
        return false;
    selectRow(m_folderSelection, row);
    return true;
}

void NoteBank::saveFolderGridPosition()
{
    m_savedFolderRow = currentRow(m_folderSelection);
    m_savedFolderTopRow = m_folderTopRow;
}

void NoteBank::restoreFolderGridPosition()
{
    if (m_savedFolderRow >= 0 && m_savedFolderRow < m_folders.rowCount())
        selectRow(m_folderSelection, m_savedFolderRow);
    m_folderTopRow = m_savedFolderTopRow;
    Q_EMIT folderTopRowRestored(m_folderTopRow);
}

void NoteBank::reloadAll()
{
    saveFolderGridPosition();
    scanNoteFiles();
    reloadFolderList();
    loadNoteDetails();
    refreshNoteList();
    restoreFolderGridPosition();
}

bool NoteBank::addFolder(const QString &name)
{
    if (!isValidFolderName(name, m_prompter))
        return false;
    m_status.setStatusText(QStringLiteral("Adding new folder ..."));
    std::optional<QStringList> read = folderNamesToChange();
    if (!read) {
        m_status.clearStatusText();
        return false;
    }
    QStringList names = *read;
    if (names.contains(name)) {
        reportError(QStringLiteral("A folder with this name already exists!"));
        m_status.clearStatusText();
        return false;
    }
    names.prepend(name);
    if (!writeFolderNames(names)) {
        m_status.clearStatusText();
        return false;
    }
    // Only the folder list changed: the notes and their records stay as they are.
    reloadFolderList();
    recountFolders();
    refreshNoteList();
    selectFolderRow(name);
    m_status.clearStatusText();
    return true;
}

namespace {
// A rename or delete changes two files. Before the first is touched, this
// note says what is under way; it goes once both are written. A run that
// finds it was stopped between the two and finishes the change.
const QString folderChangeName = QStringLiteral("folders.change.txt");
const QByteArray renameKind = "rename";
const QByteArray deleteKind = "delete";
}

bool NoteBank::renameUserFolder(const QString &oldName, const QString &newName)
{
    const QString name = trimControl(newName);
    // A blank name would turn the folder's notes into unfiled ones.
    if (name.isEmpty() || !isValidFolderName(name, m_prompter))
        return false;
    m_status.setStatusText(QStringLiteral("Renaming folder ..."));
    const std::optional<QStringList> names = folderNamesToChange();
    if (!names) {
        m_status.clearStatusText();
        return false;
    }
    if (names->contains(name)) {
        if (name != oldName)
            reportError(QStringLiteral("That folder name already exists."));
        m_status.clearStatusText();
        return false;
    }
    const bool ok = changeFolderInTables(renameKind, oldName, name);
    m_status.clearStatusText();
    return ok;
}

bool NoteBank::changeFolder(const QByteArray &kind, const QString &name, const QString &target,
                            QByteArrayList *refiled)
{
    // The records first: until folders.txt follows, the folder still stands
    // in the grid. The note written before lets the next load finish a
    // change cut off between the two files.
    const QString note = notePathInBank(folderChangeName);
    QString error;
    if (!writeFileSafely(note, kind + '\t' + name.toUtf8() + '\t' + target.toUtf8() + '\n', &error)) {
        reportError(QStringLiteral("The folder could not be changed:|%1|%2|The notes keep their folder.").arg(note, error));
        return false;
    }
    m_status.setStatusText(kind == renameKind ? QStringLiteral("Updating references ...")
                                              : QStringLiteral("Moving notes to Unfiled ..."));
    if (!refileFolderRecords(name, target, refiled)) {
        QFile::remove(note);
        return false;
    }
    std::optional<QStringList> names = folderNamesToChange();
    if (!names || !writeFolderNames(changedFolderNames(kind, *names, name, target))) {
        reportError(kind == renameKind
                        ? QStringLiteral("The notes of \"%1\" are filed under \"%2\" now, but the folder list "
                                         "still names \"%1\".|This is completed when the note bank is next opened.")
                              .arg(name, target)
                        : QStringLiteral("The notes of \"%1\" were moved, but the folder list still names it.|"
                                         "This is completed when the note bank is next opened.")
                              .arg(name));
        return false;
    }
    if (!QFile::remove(note)) {
        reportError(QStringLiteral("This file could not be removed:|%1").arg(note));
        return false;
    }
    return true;
}

bool NoteBank::changeFolderInTables(const QByteArray &kind, const QString &name, const QString &target)
{
    const bool tablesHeld = m_noteNames && m_noteFilesListed && m_detailsComplete;
    QByteArrayList refiled;
    const bool ok = changeFolder(kind, name, target, &refiled);
    if (!tablesHeld || !m_detailsComplete) {
        reloadAll();
        return ok;
    }
    // The records took the change as it was written: the folder rows come
    // from folders.txt again, the counts from the folder numbers, and only
    // the rows of the refiled notes move in the shown list.
    saveFolderGridPosition();
    reloadFolderList();
    recountFolders();
    const int row = currentNoteRow();
    if (refiled.contains(QByteArray()) || !updateShownRows(refiled)) {
        buildNoteList(m_currentFolderName);
    } else if (row >= 0) {
        // As a rebuild keeps the place: the row of the same number, else the first.
        setCurrentNoteRow(row < m_noteList.rowCount() ? row : (m_noteList.rowCount() > 0 ? 0 : -1));
    }
    restoreFolderGridPosition();
    return ok;
}

QStringList NoteBank::changedFolderNames(const QByteArray &kind, QStringList names, const QString &name,
                                         const QString &target)
{
    if (kind == renameKind) {
        const bool targetListed = names.contains(target);
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            if (names.at(i) == name) {
                if (targetListed)
                    names.removeAt(i);
                else
                    names[i] = target;
            }
    } else {
        const qsizetype at = names.lastIndexOf(name);
        if (at >= 0)
            names.removeAt(at);
    }
    return names;
}

void NoteBank::finishInterruptedFolderChange()
{
    const QString note = notePathInBank(folderChangeName);
    const std::optional<QByteArray> bytes = readFileBytes(note);
    if (!bytes)
        return;
    const QList<QByteArray> fields = bytes->trimmed().split('\t');
    if (fields.size() != 3 || (fields.at(0) != renameKind && fields.at(0) != deleteKind)) {
        QFile::remove(note); // not ours, or cut off before the change began
        return;
    }
    const QByteArray kind = fields.at(0);
    const QString name = QString::fromUtf8(fields.at(1));
    const QString target = QString::fromUtf8(fields.at(2));
    const std::optional<QStringList> names = tryReadFolderNames();
    if (!names)
        return; // tried again next time
    // Each step is safe to repeat: records still filed under the old name
    // move, and the list changes only while it still names the folder.
    if (!renameFolderInDetails(name, target))
        return;
    if (names->contains(name) && !writeFolderNames(changedFolderNames(kind, *names, name, target)))
        return;
    QFile::remove(note);
    m_prompter.showInfo(kind == renameKind
                            ? QStringLiteral("The renaming of the folder \"%1\" to \"%2\" was interrupted "
                                             "and has been completed.").arg(name, target)
                            : QStringLiteral("The deletion of the folder \"%1\" was interrupted and has been "
                                             "completed.").arg(name));
}

bool NoteBank::renameFolderInDetails(const QString &oldName, const QString &newName)
{
    return refileFolderRecords(oldName, newName, nullptr);
}

bool NoteBank::refileFolderRecords(const QString &oldName, const QString &newName, QByteArrayList *refiled)
{
    const QString details = detailsFilePath();
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytes(details, &missing);
    if (!bytes) {
        if (missing)
            return true; // no records, nothing refers to the folder
        reportError(QStringLiteral("The note details file could not be read:|%1|The notes keep their folder.")
                        .arg(details));
        return false;
    }
    // While the tables hold the file as it is, they take the changed records
    // as a fresh load would read them; otherwise the caller reloads.
    const bool tablesMatch = m_detailsComplete && *bytes == m_committedText;
    const QByteArray from = oldName.toUtf8();
    const QByteArray to = trimControl(flattenLineBreaks(newName)).toUtf8();
    // Every line ends in CR LF after this rewrite. Most records are of other
    // folders and go over as they are, copied straight into place; only a
    // line holding the folder's name anywhere is looked at more closely.
    const QByteArrayMatcher nameFinder(from);
    qsizetype nextHit = from.isEmpty() ? 0 : nameFinder.indexIn(*bytes);
    const char *const text = bytes->constData();
    QList<TableUpdate> updates;
    QByteArrayList records; // the changed lines, in order
    QList<qsizetype> changedLines;
    const QByteArray start = rewriteStart(*bytes);
    qsizetype size = start.size();
    qsizetype lineNumber = 0;
    forEachDetailsLine(*bytes, [&](QByteArrayView line) {
        const qsizetype lineStart = line.data() - text;
        const qsizetype lineEnd = lineStart + line.size();
        while (nextHit >= 0 && nextHit + from.size() <= lineStart && !from.isEmpty())
            nextHit = nameFinder.indexIn(*bytes, nextHit + 1);
        const bool mayMatch = from.isEmpty() || (nextHit >= 0 && nextHit + from.size() <= lineEnd);
        if (mayMatch && !isBlankLine(line) && parseDetailsViews(line).folder == from) {
            DetailsFields f = parseDetailsFields(line);
            f.folder = to;
            records.append(joinDetails(f));
            const DetailsFieldViews read = parseDetailsViews(records.last());
            updates.append({read.fileName.toByteArray(), read.caption.toByteArray(), read.description.toByteArray(),
                            read.folder.toByteArray()});
            changedLines.append(lineNumber);
            size += records.last().size() + 2;
        } else {
            size += line.size() + 2;
        }
        ++lineNumber;
    });
    QByteArray out(size, Qt::Uninitialized);
    char *at = out.data();
    auto put = [&at](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            std::memcpy(at, bytes.data(), size_t(bytes.size()));
        at += bytes.size();
    };
    put(start);
    qsizetype record = 0;
    lineNumber = 0;
    forEachDetailsLine(*bytes, [&](QByteArrayView line) {
        const bool changed = record < changedLines.size() && changedLines.at(record) == lineNumber++;
        put(changed ? QByteArrayView(records.at(record++)) : line);
        put("\r\n");
    });
    if (updates.isEmpty())
        return true; // the file stays as it is
    m_detailsComplete = false; // until the tables take the change, or the caller reloads
    QString error;
    if (!writeFileSafely(details, out, &error)) {
        reportError(QStringLiteral("The note details could not be saved:|%1|%2|The notes keep their folder.")
                        .arg(details, error));
        return false;
    }
    if (tablesMatch) {
        m_committedText = out;
        m_detailsComplete = true;
        const RecordChange change = takeRecordUpdates(updates);
        if (refiled && change.idsKept)
            for (const TableUpdate &u : std::as_const(updates))
                refiled->append(u.fileName);
        else if (refiled)
            refiled->append(QByteArray()); // no note by that name: the list is built again
    }
    return true;
}

bool NoteBank::deleteFolder(const QString &name, const QString &targetFolder)
{
    m_status.setStatusText(QStringLiteral("Deleting folder ..."));
    if (!folderNamesToChange()) {
        m_status.clearStatusText();
        return false;
    }
    const bool ok = changeFolderInTables(deleteKind, name, targetFolder);
    m_status.clearStatusText();
    return ok;
}

bool NoteBank::moveFolder(const QString &name, const QString &before)
{
    m_status.setStatusText(QStringLiteral("Changing order of folders ..."));
    std::optional<QStringList> read = folderNamesToChange();
    if (!read) {
        m_status.clearStatusText();
        return false;
    }
    QStringList names = *read;
    names.append(QStringLiteral("_")); // end marker: "before _" means after the last folder
    const qsizetype beforeAt = names.lastIndexOf(before);
    if (beforeAt < 0) {
        m_status.clearStatusText();
        return false;
    }
    names.insert(beforeAt, QStringLiteral("!"));
    const qsizetype nameAt = names.lastIndexOf(name);
    if (nameAt < 0) {
        m_status.clearStatusText();
        return false;
    }
    names.removeAt(nameAt);
    names[names.lastIndexOf(QStringLiteral("!"))] = name;
    names.removeLast();
    if (!writeFolderNames(names)) {
        m_status.clearStatusText();
        return false;
    }
    reloadFolderList();
    recountFolders();
    selectFolderRow(name);
    refreshNoteList();
    m_status.clearStatusText();
    return true;
}
