#include "notebank/notebank.h"

#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

NoteBank::NoteBank(StatusLine &status, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_status(status)
    , m_prompter(prompter)
    , m_folderSelection(&m_folders)
    , m_noteSelection(&m_noteList)
{
    m_noteList.setTitles({QStringLiteral("      Created"), QStringLiteral("      Title / Short summary")});
    m_noteList.setRowMaker([this](int i) {
        const QByteArray &name = m_listedNames.at(i);
        return std::pair{noteRowKeyInBank(QFile::decodeName(name)), QStringLiteral("   ") + shownCaption(name)};
    });
}

NoteBank::~NoteBank() = default;

void NoteBank::reportError(const QString &message) const
{
    m_prompter.showError(message);
}

QString NoteBank::notePathInBank(const QString &name) const
{
    QString base = m_path;
    if (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    return base + QLatin1Char('/') + name;
}

QString NoteBank::detailsFilePath() const
{
    return notePathInBank(QStringLiteral("details.txt"));
}

QString NoteBank::foldersFilePath() const
{
    return notePathInBank(QStringLiteral("folders.txt"));
}

void NoteBank::openNoteBank(const QString &path)
{
    m_path = path;
    Q_EMIT noteBankOpened(path);
    scanNoteFiles();
    reloadFolderList();
    loadNoteDetails();
    selectRow(m_folderSelection, 0);
    m_folderTopRow = 0;
    Q_EMIT folderRowTagReset();
    showFolder(selectedFolderName());
    refreshNoteList();
}

void NoteBank::reloadNotes()
{
    scanNoteFiles();
    loadNoteDetails();
    refreshNoteList();
}

void NoteBank::scanNoteFiles()
{
    // Newest first: descending byte order of the bare names.
    QByteArrayList names = listFileNamesRaw(m_path, isNoteFileNameBytes);
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) { return b < a; });
    m_noteNames = std::move(names);
    m_noteFiles.reset();
    m_noteFolderIdsValid = false;
    m_status.setPanelText(0, QStringLiteral("%1 notes").arg(m_noteNames->size()));
    Q_EMIT noteCountChanged(int(m_noteNames->size()));
}

void NoteBank::scanNoteFilesOnce()
{
    if (!m_noteNames)
        scanNoteFiles();
}

const QStringList &NoteBank::noteFiles()
{
    scanNoteFilesOnce();
    if (!m_noteFiles) {
        QStringList paths;
        paths.reserve(m_noteNames->size());
        for (const QByteArray &name : std::as_const(*m_noteNames))
            paths.append(notePathInBank(QFile::decodeName(name)));
        m_noteFiles = std::move(paths);
    }
    return *m_noteFiles;
}

QList<QByteArray> NoteBank::readDetailsLines() const
{
    QList<QByteArray> lines;
    if (const std::optional<QByteArray> bytes = readFileBytes(detailsFilePath()))
        for (QByteArrayView line : splitDetailsLines(*bytes))
            lines.append(line.toByteArray());
    return lines;
}

bool NoteBank::loadNoteDetails()
{
    recoverInterruptedCommit();
    const bool complete = loadDetailsFrom(readFileBytes(detailsFilePath()).value_or(QByteArray()));
    // Counted even when a second record stopped the load: the counts then
    // show the records that did load, as the list does, never older ones.
    recountFolders();
    return complete;
}

bool NoteBank::loadDetailsFrom(const QByteArray &text)
{
    m_details = {}; // before the text its records point into goes
    m_folderIdsByStoredName = {};
    m_detailsText = text;
    m_committedText = text;
    m_detailsComplete = false;
    m_noteFolderIdsValid = false;
    m_recordNamesByFolded.reset();
    const QList<QByteArrayView> lines = splitDetailsLines(m_detailsText);
    m_details.reserve(lines.size());
    auto view = [](QByteArrayView bytes) { return QByteArray::fromRawData(bytes.data(), bytes.size()); };
    for (QByteArrayView line : lines) {
        if (isBlankLine(line))
            continue;
        const DetailsFieldViews f = parseDetailsViews(line);
        const QByteArray name = view(f.fileName);
        if (m_details.contains(name)) {
            reportError(QStringLiteral("details.txt holds a second record for the note|%1|"
                                       "Records after it were not loaded.")
                            .arg(QString::fromUtf8(name)));
            return false;
        }
        m_details.insert(name, Record{view(f.caption), view(f.description), internFolder(f.folder)});
    }
    m_detailsComplete = true;
    return true;
}

int NoteBank::internFolder(QByteArrayView storedFolder)
{
    const auto known = m_folderIdsByStoredName.constFind(QByteArray::fromRawData(storedFolder.data(), storedFolder.size()));
    if (known != m_folderIdsByStoredName.constEnd())
        return *known;
    // "" and "[ Unfiled ]" are one folder; numbers stay valid while the bank is open.
    const QString name = normaliseFolderName(QString::fromUtf8(storedFolder));
    auto id = m_folderIdsByName.constFind(name);
    if (id == m_folderIdsByName.constEnd()) {
        id = m_folderIdsByName.insert(name, int(m_folderNames.size()));
        m_folderNames.append(name);
    }
    m_folderIdsByStoredName.insert(storedFolder.toByteArray(), *id);
    return *id;
}

const QList<int> &NoteBank::noteFolderIds()
{
    scanNoteFilesOnce();
    if (!m_noteFolderIdsValid) {
        m_noteFolderIds.resize(m_noteNames->size());
        for (qsizetype i = 0; i < m_noteNames->size(); ++i) {
            const Record *record = findRecord(m_noteNames->at(i));
            m_noteFolderIds[i] = record ? record->folder : -1;
        }
        m_noteFolderIdsValid = true;
    }
    return m_noteFolderIds;
}

bool NoteBank::isNoteInBank(const QByteArray &name) const
{
    if (!m_noteNames)
        return QFileInfo(notePathInBank(QFile::decodeName(name))).isFile();
    // m_noteNames is in descending byte order.
    return std::binary_search(m_noteNames->cbegin(), m_noteNames->cend(), name,
                              [](const QByteArray &a, const QByteArray &b) { return b < a; });
}

const NoteBank::Record *NoteBank::findRecord(QByteArrayView name) const
{
    const auto it = m_details.constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (it != m_details.constEnd())
        return &*it;
    if (m_details.isEmpty())
        return nullptr;
    if (!m_recordNamesByFolded) {
        QHash<QByteArray, QByteArray> byFolded;
        byFolded.reserve(m_details.size());
        for (auto r = m_details.constBegin(); r != m_details.constEnd(); ++r)
            addFoldedRecordName(byFolded, r.key());
        m_recordNamesByFolded = std::move(byFolded);
    }
    // A record that names a note of its own is that note's, whatever its letter case.
    const QByteArray variant = caseVariantRecord(*m_recordNamesByFolded, name);
    if (variant.isEmpty() || isNoteInBank(variant))
        return nullptr;
    const auto v = m_details.constFind(variant);
    return v == m_details.constEnd() ? nullptr : &*v;
}

NoteDetails NoteBank::getNoteDetails(const QString &fileName) const
{
    const Record *r = findRecord(fileName.toUtf8());
    if (!r)
        return {fileName, QStringLiteral("..."), QString(), QString()};
    return {fileName, r->caption.isEmpty() ? QStringLiteral("...") : QString::fromUtf8(r->caption),
            QString::fromUtf8(r->description), m_folderNames.at(r->folder)};
}

bool NoteBank::hasNoteDetails(const QString &fileName) const
{
    return findRecord(fileName.toUtf8()) != nullptr;
}

QString NoteBank::getNoteCaption(const QString &path) const
{
    const Record *r = findRecord(bareFileName(path).toUtf8());
    return r ? QString::fromUtf8(r->caption) : QString();
}

QString NoteBank::shownCaption(const QByteArray &name) const
{
    const Record *r = findRecord(name);
    return !r || r->caption.isEmpty() ? QStringLiteral("...") : QString::fromUtf8(r->caption);
}

namespace {
// A field as it goes into a record: one line, no TAB, trimmed.
QByteArray recordField(const QString &value)
{
    return trimControl(flattenLineBreaks(value)).toUtf8();
}
}

bool NoteBank::appendNoteDetails(const NoteDetails &d)
{
    const DetailsFields fields{recordField(d.fileName), recordField(d.caption), recordField(d.description),
                               recordField(d.folder)};
    QString error;
    if (!appendDetailsLines(joinDetails(fields) + '\n', &error)) {
        reportError(QStringLiteral("The note's details could not be added to|%1|%2").arg(detailsFilePath(), error));
        return false;
    }
    return true;
}

bool NoteBank::appendDetailsLines(const QByteArray &lines, QString *error)
{
    m_detailsComplete = false; // the caller reloads
    return appendToFile(detailsFilePath(), lines, error);
}

bool NoteBank::writeNoteDetails(const QStringList &namesOrPaths, const QString &caption, const QString &description,
                                const QString &folder)
{
    QStringList names;
    for (const QString &n : namesOrPaths) {
        const QString bare = bareFileName(n);
        if (!bare.isEmpty())
            names.append(bare);
    }
    names.sort();
    names.removeDuplicates();

    if (!QDir().mkpath(backupFolderPath())) {
        reportError(QStringLiteral("The backup folder could not be created:|%1").arg(backupFolderPath()));
        return false;
    }
    // A bank whose details.txt does not exist yet has no records; the first change creates it.
    bool missing = false;
    std::optional<QByteArray> current = readFileBytes(detailsFilePath(), &missing);
    if (!current && missing)
        current = QByteArray();
    if (!current) {
        reportError(QStringLiteral("The note details file could not be read:|%1|Nothing was changed.")
                        .arg(detailsFilePath()));
        return false;
    }

    // Most lines are copied: their name is all that is looked at.
    auto raw = [](QByteArrayView bytes) { return QByteArray::fromRawData(bytes.data(), bytes.size()); };
    const QList<QByteArrayView> lines = splitDetailsLines(*current);
    QList<QByteArrayView> lineNames;
    lineNames.reserve(lines.size());
    QSet<QByteArray> recorded;
    recorded.reserve(lines.size());
    for (QByteArrayView line : lines) {
        const qsizetype tab = line.indexOf('\t');
        const QByteArrayView name = trimmedView(tab < 0 ? line : line.first(tab));
        lineNames.append(name);
        if (!name.isEmpty())
            recorded.insert(raw(name));
    }

    // The record each name updates: its own, matched exactly (two notes can
    // differ in letter case only); else the one record that differs from it
    // only in letter case and names no note of its own. The first record of a
    // name is the one updated.
    QHash<QByteArray, qsizetype> targets; // record name -> index in names
    QList<qsizetype> withoutOwn;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray name = names.at(i).toUtf8();
        if (recorded.contains(name))
            targets.insert(name, i);
        else
            withoutOwn.append(i);
    }
    if (!withoutOwn.isEmpty()) {
        QHash<QByteArray, QByteArray> byFolded;
        for (const QByteArray &r : std::as_const(recorded))
            addFoldedRecordName(byFolded, r);
        for (qsizetype i : std::as_const(withoutOwn)) {
            const QByteArray variant = caseVariantRecord(byFolded, names.at(i).toUtf8());
            if (!variant.isEmpty() && !targets.contains(variant)
                && !QFileInfo(notePathInBank(QFile::decodeName(variant))).isFile())
                targets.insert(variant, i);
        }
    }
    QList<bool> done(names.size(), false);

    const QByteArray newCaption = recordField(caption);
    const QByteArray newDescription = recordField(description);
    const QByteArray newFolder = recordField(folder);

    QList<TableUpdate> updates;
    auto noteUpdate = [&updates](const DetailsFields &f) {
        updates.append({f.fileName, f.caption, f.description, f.folder});
    };

    QByteArray out = rewriteStart(*current);
    out.reserve(current->size() + 256);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArrayView line = lines.at(l);
        const QByteArrayView name = lineNames.at(l);
        const auto hit = name.isEmpty() ? targets.constEnd() : targets.constFind(raw(name));
        if (hit == targets.constEnd() || done.at(*hit)) {
            out.append(line);
        } else {
            done[*hit] = true;
            const DetailsFieldViews f = parseDetailsViews(line);
            // An empty argument keeps the stored field; any other is taken trimmed,
            // so a single space empties the field.
            const DetailsFields record{f.fileName.toByteArray(),
                                       caption.isEmpty() ? f.caption.toByteArray() : newCaption,
                                       description.isEmpty() ? f.description.toByteArray() : newDescription,
                                       folder.isEmpty() ? f.folder.toByteArray() : newFolder};
            out += joinDetails(record);
            noteUpdate(record);
        }
        out += '\n';
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (done.at(i))
            continue;
        const DetailsFields record{names.at(i).toUtf8(), newCaption, newDescription, newFolder};
        out += joinDetails(record) + '\n';
        noteUpdate(record);
    }
    // The table can take the changes in place only while it still matches the file.
    return commitDetails(out, *current == m_committedText ? &updates : nullptr);
}

bool NoteBank::writeOneNoteDetails(const QString &nameOrPath, const QString &caption, const QString &description,
                                   const QString &folder)
{
    return writeNoteDetails({nameOrPath}, caption, description, folder);
}

bool NoteBank::setNotesField(const QStringList &paths, const QString &fieldKey, const QString &value)
{
    // The extra space makes the argument non-empty, so the field is always
    // replaced (by the trimmed value), even with an empty value.
    const QString v = value + QLatin1Char(' ');
    if (fieldKey == QLatin1String("folder") || fieldKey == QLatin1String("fldr"))
        return writeNoteDetails(paths, QString(), QString(), v);
    if (fieldKey == QLatin1String("description") || fieldKey == QLatin1String("desc"))
        return writeNoteDetails(paths, QString(), v, QString());
    if (fieldKey == QLatin1String("caption") || fieldKey == QLatin1String("capt"))
        return writeNoteDetails(paths, v, QString(), QString());
    return false;
}

bool NoteBank::setNoteField(const QString &path, const QString &fieldKey, const QString &value)
{
    return setNotesField({path}, fieldKey, value);
}

QStringList NoteBank::listNotesInFolder(const QString &folder, bool existingOnly) const
{
    QStringList names;
    const QByteArray wanted = folder.toUtf8();
    const QByteArray text = readFileBytes(detailsFilePath()).value_or(QByteArray());
    for (QByteArrayView line : splitDetailsLines(text)) {
        const DetailsFieldViews f = parseDetailsViews(line);
        if (f.folder != wanted)
            continue;
        const QString name = QString::fromUtf8(f.fileName);
        if (!existingOnly || QFileInfo(notePathInBank(name)).isFile())
            names.append(name);
    }
    return names;
}

QStringList NoteBank::trashedNoteFiles()
{
    // The records as the list shows them, read again when another writer
    // changed the file: a note is erased only when that record says Trash.
    scanNoteFiles();
    const std::optional<QByteArray> text = readFileBytes(detailsFilePath());
    if (!text || *text != m_committedText)
        loadNoteDetails();
    QStringList names;
    const QList<int> &ids = noteFolderIds();
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids.at(i) >= 0 && m_folderNames.at(ids.at(i)) == trashFolder)
            names.append(QFile::decodeName(m_noteNames->at(i)));
    return names;
}

int NoteBank::currentRow(const QItemSelectionModel &selection)
{
    const QModelIndex current = selection.currentIndex();
    return current.isValid() ? current.row() : -1;
}

void NoteBank::selectRow(QItemSelectionModel &selection, int row)
{
    const QAbstractItemModel *model = selection.model();
    if (row < 0 || row >= model->rowCount()) {
        selection.clear();
        return;
    }
    selection.setCurrentIndex(model->index(row, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
