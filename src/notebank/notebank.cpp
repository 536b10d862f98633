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
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <thread>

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

namespace {
struct SortKey
{
    quint64 part[3];
    qsizetype index;
};

// Stable, descending by part[0], eight bits per pass; a pass in which every
// key has the same byte there is left out.
void sortByFirstPartDescending(QList<SortKey> &keys)
{
    if (keys.size() < 2)
        return;
    QList<SortKey> other(keys.size());
    QList<SortKey> *from = &keys;
    QList<SortKey> *to = &other;
    for (int shift = 0; shift < 64; shift += 8) {
        qsizetype count[256] = {};
        for (const SortKey &k : std::as_const(*from))
            ++count[(k.part[0] >> shift) & 0xff];
        if (count[(from->first().part[0] >> shift) & 0xff] == from->size())
            continue;
        qsizetype start[256];
        qsizetype at = 0;
        for (int b = 255; b >= 0; --b) {
            start[b] = at;
            at += count[b];
        }
        SortKey *out = to->data();
        for (const SortKey &k : std::as_const(*from))
            out[start[(k.part[0] >> shift) & 0xff]++] = k;
        std::swap(from, to);
    }
    if (from != &keys)
        keys = std::move(*from);
}

// Descending byte order. Bank names share a long start ("recording.2023"),
// where a plain comparison spends most of its time: that shared start is
// skipped, the next 24 bytes are compared as three big-endian numbers, and
// the rest only between names that agree on those.
void sortNewestFirst(QByteArrayList &names)
{
    using Key = SortKey;
    qsizetype shared = names.isEmpty() ? 0 : names.first().size();
    for (const QByteArray &name : std::as_const(names)) {
        const char *first = names.first().constData();
        shared = std::mismatch(first, first + std::min(shared, name.size()), name.constData()).first - first;
    }
    QList<Key> keys(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &name = names.at(i);
        Key &key = keys[i];
        key.index = i;
        // Bytes past the name's end count as zero, so a shorter name sorts after.
        uchar bytes[24] = {};
        std::memcpy(bytes, name.constData() + std::min(shared, name.size()),
                    size_t(std::clamp<qsizetype>(name.size() - shared, 0, 24)));
        for (int p = 0; p < 3; ++p)
            key.part[p] = qFromBigEndian<quint64>(bytes + p * 8);
    }
    const auto newerFirst = [&names](const Key &a, const Key &b) {
        for (int p = 0; p < 3; ++p)
            if (a.part[p] != b.part[p])
                return a.part[p] > b.part[p];
        return names.at(b.index) < names.at(a.index);
    };
    // By the first number a byte at a time (a radix sort: a large bank's
    // names cost a comparison sort several times more), then each run that
    // agrees on it by the whole comparison; such runs are short.
    sortByFirstPartDescending(keys);
    for (qsizetype from = 0; from < keys.size();) {
        qsizetype to = from + 1;
        while (to < keys.size() && keys.at(to).part[0] == keys.at(from).part[0])
            ++to;
        if (to - from > 1)
            std::sort(keys.begin() + from, keys.begin() + to, newerFirst);
        from = to;
    }
    QByteArrayList sorted;
    sorted.reserve(names.size());
    for (const Key &key : std::as_const(keys))
        sorted.append(std::move(names[key.index]));
    names = std::move(sorted);
}
}

bool NoteBank::isNoteOrLeftover(QByteArrayView name)
{
    return isNoteFileNameBytes(name) || mayBeLeftover(name);
}

void NoteBank::scanNoteFiles()
{
    takeListing(listNoteFolder());
}

NoteBank::FolderListing NoteBank::listNoteFolder() const
{
    // The first scan of a bank also finds what killed writes left behind, so
    // that opening lists the folder once.
    FolderListing listing;
    listing.tidy = !m_path.isEmpty() && m_tidiedPath != m_path;
    listing.names = listFileNamesPacked(m_path, listing.buffer,
                                        listing.tidy ? isNoteOrLeftover : isNoteFileNameBytes, &listing.listed);
    return listing;
}

void NoteBank::takeListing(FolderListing listing)
{
    const bool tidy = listing.tidy;
    const bool listed = listing.listed;
    QByteArray &buffer = listing.buffer;
    QByteArrayList &names = listing.names;
    if (tidy && listed) {
        QStringList leftovers;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (isNoteFileNameBytes(names.at(i)))
                names[kept++] = names.at(i);
            else
                leftovers.append(QFile::decodeName(names.at(i)));
        }
        names.resize(kept);
        m_tidiedPath = m_path;
        removeLeftoverTemporaries(leftovers);
    }
    // Mostly the folder holds what it held, and lists it in the same order:
    // the names need no sorting, and what was worked out for them still holds.
    const bool asBefore = !tidy && listed && m_noteNames && m_noteFilesListed && !m_noteNamesEdited
        && buffer == m_noteNamesBuffer;
    if (!asBefore) {
        if (m_noteOrderNeeded)
            sortNewestFirst(names);
        m_noteNamesSorted = m_noteOrderNeeded;
        if (!m_noteNames || *m_noteNames != names) {
            m_noteFiles.reset();
            m_noteCountsByFolded.reset();
            m_noteFolderIdsValid = false;
        }
        m_noteNames = std::move(names);
        m_noteNamesBuffer = std::move(buffer);
        m_noteNamesEdited = false;
        m_noteFilesListed = listed;
    }
    announceNoteCount();
}

void NoteBank::sortNoteNames()
{
    if (m_noteNamesSorted || !m_noteNames)
        return;
    sortNewestFirst(*m_noteNames);
    m_noteNamesSorted = true;
    // What was worked out per name followed the old order.
    m_noteFolderIdsValid = false;
    m_noteFiles.reset();
}

void NoteBank::announceNoteCount()
{
    const int count = int(m_noteNames->size());
    m_status.setPanelText(0, QStringLiteral("%1 notes").arg(count));
    Q_EMIT noteCountChanged(count);
}

void NoteBank::scanNoteFilesOnce()
{
    if (!m_noteNames)
        scanNoteFiles();
}

const QStringList &NoteBank::noteFiles()
{
    scanNoteFilesOnce();
    sortNoteNames();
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
    m_details.clear(); // before the text its records point into goes
    m_folderIdsByStoredName = {};
    m_recentStoredFolders.clear();
    m_detailsText = text;
    m_committedText = text;
    m_detailsComplete = false;
    m_noteFolderIdsValid = false;
    m_listedCaptionsValid = false;
    m_recordNamesByFolded.reset();
    m_details.reserve(m_detailsText.size() / 48 + 1); // records run to about fifty bytes
    auto view = [](QByteArrayView bytes) { return QByteArray::fromRawData(bytes.data(), bytes.size()); };
    QByteArray second;
    forEachDetailsLine(m_detailsText, [&](QByteArrayView line) {
        if (!second.isNull() || isBlankLine(line))
            return;
        const DetailsFieldViews f = parseDetailsViews(line);
        const QByteArray name = view(f.fileName);
        if (!m_details.insertNew(name, Record{view(f.caption), view(f.description), internFolder(f.folder)}))
            second = name.isNull() ? QByteArray("") : name;
    });
    if (!second.isNull()) {
        reportError(QStringLiteral("details.txt holds a second record for the note|%1|"
                                   "Records after it were not loaded.")
                        .arg(QString::fromUtf8(second)));
        return false;
    }
    m_detailsComplete = true;
    return true;
}

int NoteBank::internFolder(QByteArrayView storedFolder)
{
    // A bank has a few folders and many records: the last ones seen are
    // compared byte for byte before anything is hashed.
    for (const auto &[stored, id] : std::as_const(m_recentStoredFolders))
        if (stored.size() == storedFolder.size() && QByteArrayView(stored) == storedFolder)
            return id;
    const auto known = m_folderIdsByStoredName.constFind(QByteArray::fromRawData(storedFolder.data(), storedFolder.size()));
    int folderId;
    if (known != m_folderIdsByStoredName.constEnd()) {
        folderId = *known;
    } else {
        // "" and "[ Unfiled ]" are one folder; numbers stay valid while the bank is open.
        const QString name = normaliseFolderName(QString::fromUtf8(storedFolder));
        auto id = m_folderIdsByName.constFind(name);
        if (id == m_folderIdsByName.constEnd()) {
            id = m_folderIdsByName.insert(name, int(m_folderNames.size()));
            m_folderNames.append(name);
        }
        folderId = *id;
        m_folderIdsByStoredName.insert(storedFolder.toByteArray(), folderId);
    }
    constexpr qsizetype recentFolders = 32;
    if (m_recentStoredFolders.size() < recentFolders)
        m_recentStoredFolders.append({storedFolder.toByteArray(), folderId});
    return folderId;
}

const QList<int> &NoteBank::noteFolderIds()
{
    scanNoteFilesOnce();
    if (!m_noteFolderIdsValid) {
        m_noteFolderIds.resize(m_noteNames->size());
        m_noteCaptions.resize(m_noteNames->size());
        m_notesWithOwnRecord = 0;
        for (qsizetype i = 0; i < m_noteNames->size(); ++i) {
            const Record *own = m_details.find(m_noteNames->at(i));
            const Record *record = own ? own : findRecord(m_noteNames->at(i));
            m_noteFolderIds[i] = record ? record->folder : -1;
            m_noteCaptions[i] = record ? record->caption : QByteArray();
            m_notesWithOwnRecord += own ? 1 : 0;
        }
        m_noteFolderIdsValid = true;
    }
    return m_noteFolderIds;
}

qsizetype NoteBank::noteIndex(QByteArrayView name) const
{
    if (!m_noteNames)
        return -1;
    if (!m_noteNamesSorted) {
        const auto at = std::find_if(m_noteNames->cbegin(), m_noteNames->cend(),
                                     [name](const QByteArray &a) { return QByteArrayView(a) == name; });
        return at != m_noteNames->cend() ? at - m_noteNames->cbegin() : -1;
    }
    // m_noteNames is in descending byte order.
    const auto at = std::lower_bound(m_noteNames->cbegin(), m_noteNames->cend(), name,
                                     [](const QByteArray &a, QByteArrayView b) { return b < QByteArrayView(a); });
    return at != m_noteNames->cend() && QByteArrayView(*at) == name ? at - m_noteNames->cbegin() : -1;
}

const QHash<QByteArray, int> &NoteBank::noteCountsByFolded() const
{
    if (!m_noteCountsByFolded) {
        QHash<QByteArray, int> counts;
        if (m_noteNames) {
            counts.reserve(m_noteNames->size());
            for (const QByteArray &note : std::as_const(*m_noteNames))
                ++counts[foldedName(note)];
        }
        m_noteCountsByFolded = std::move(counts);
    }
    return *m_noteCountsByFolded;
}

bool NoteBank::hasCaseTwin(const QByteArray &name) const
{
    if (!m_noteNames)
        return true; // not known yet: no guess
    // m_noteNames is in descending byte order, or in the folder's.
    const bool isNote = m_noteNamesSorted
        ? std::binary_search(m_noteNames->cbegin(), m_noteNames->cend(), name, newestFirst)
        : m_noteNames->contains(name);
    return noteCountsByFolded().value(foldedName(name)) > (isNote ? 1 : 0);
}

void NoteBank::prepareForNewNote()
{
    // A recording's note is filed while the user waits; what filing needs
    // from the whole bank is made now, while the recording runs.
    if (!m_noteNames)
        return;
    sortNoteNames();
    noteCountsByFolded();
    // The record is added to a copy of the file's text of our own: made now,
    // not by the first append.
    m_committedText.reserve(m_committedText.size() + 4096);
    // The new note is the newest: it goes to the front of the names, the
    // per-note tables and the shown list, which get room there now. The
    // list's copies are let go meanwhile, and share the tables again after.
    const bool namesListed = m_listedNames.constData() == m_noteNames->constData();
    const bool captionsListed = m_listedCaptions.constData() == m_noteCaptions.constData();
    if (namesListed)
        m_listedNames.clear();
    if (captionsListed)
        m_listedCaptions.clear();
    makeRoomAtFront(*m_noteNames);
    makeRoomAtFront(m_noteFolderIds);
    makeRoomAtFront(m_noteCaptions);
    if (namesListed)
        m_listedNames = *m_noteNames;
    if (captionsListed)
        m_listedCaptions = m_noteCaptions;
    for (SearchStep &step : m_searchSteps)
        makeRoomAtFront(step.sources);
    m_noteList.makeRoomAtTop();
}

const NoteBank::Record *NoteBank::findRecord(QByteArrayView name) const
{
    if (const Record *own = m_details.find(name))
        return own;
    if (m_details.isEmpty())
        return nullptr;
    if (!m_recordNamesByFolded) {
        QHash<QByteArray, QByteArray> byFolded;
        byFolded.reserve(m_details.size());
        m_details.forEachName([&byFolded](const QByteArray &recordName) { addFoldedRecordName(byFolded, recordName); });
        m_recordNamesByFolded = std::move(byFolded);
    }
    // Where two notes differ in letter case only, each has its own record or none.
    const QByteArray variant = caseVariantRecord(*m_recordNamesByFolded, name);
    if (variant.isEmpty() || hasCaseTwin(name.toByteArray()))
        return nullptr;
    return m_details.find(variant);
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
    return QString::fromUtf8(shownCaptionBytes(name));
}

QByteArray NoteBank::shownCaptionBytes(const QByteArray &name) const
{
    const Record *r = findRecord(name);
    return !r || r->caption.isEmpty() ? QByteArrayLiteral("...") : r->caption;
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

    // Most lines are copied: their name is all that is looked at, and runs
    // of them go over in one piece with their own line ends.
    const QList<QByteArrayView> lines = splitDetailsLines(*current);
    NameTable<qsizetype> wanted; // name -> index in names
    wanted.reserve(names.size());
    QByteArrayList nameBytes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        nameBytes.append(names.at(i).toUtf8());
        wanted.insert(nameBytes.last(), i);
    }

    // The record each name updates: its own, matched exactly (two notes can
    // differ in letter case only); else the one record that differs from it
    // only in letter case and names no note of its own. The first record of a
    // name is the one updated.
    QList<qsizetype> lineTarget(lines.size(), -1); // index in names of the line's update
    QList<bool> done(names.size(), false);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArrayView name = detailsLineName(lines.at(l));
        if (name.isEmpty())
            continue;
        if (const qsizetype *i = wanted.find(name); i && !done.at(*i)) {
            done[*i] = true;
            lineTarget[l] = *i;
        }
    }
    QList<qsizetype> withoutOwn;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!done.at(i))
            withoutOwn.append(i);
    if (!withoutOwn.isEmpty()) {
        // Only records that equal one of these names ignoring letter case matter.
        NameTable<bool> foldedWanted;
        for (qsizetype i : std::as_const(withoutOwn))
            foldedWanted.insert(foldedName(nameBytes.at(i)), true);
        QHash<QByteArray, QByteArray> byFolded;
        for (QByteArrayView line : lines) {
            const QByteArrayView name = detailsLineName(line);
            if (!name.isEmpty() && foldedWanted.contains(foldedName(name)))
                addFoldedRecordName(byFolded, name.toByteArray());
        }
        // The bank's notes as they are now, by folded name: a fallback only
        // where no other note differs from the name in letter case alone.
        std::optional<QHash<QByteArray, QByteArrayList>> notesByFolded;
        for (qsizetype i : std::as_const(withoutOwn)) {
            const QByteArray &name = nameBytes.at(i);
            const QByteArray variant = caseVariantRecord(byFolded, name);
            if (variant.isEmpty() || wanted.contains(variant))
                continue;
            if (!notesByFolded) {
                notesByFolded.emplace();
                for (const QByteArray &note : listFileNamesRaw(m_path, isNoteFileNameBytes))
                    (*notesByFolded)[foldedName(note)].append(note);
            }
            const QByteArrayList twins = notesByFolded->value(foldedName(name));
            if (!twins.isEmpty() && !(twins.size() == 1 && twins.first() == name))
                continue;
            for (qsizetype l = 0; l < lines.size(); ++l) {
                if (detailsLineName(lines.at(l)) == variant) {
                    if (lineTarget.at(l) < 0) {
                        lineTarget[l] = i;
                        done[i] = true;
                    }
                    break;
                }
            }
        }
    }

    const QByteArray newCaption = recordField(caption);
    const QByteArray newDescription = recordField(description);
    const QByteArray newFolder = recordField(folder);

    QList<TableUpdate> updates;
    auto noteUpdate = [&updates](const DetailsFields &f) {
        updates.append({f.fileName, f.caption, f.description, f.folder});
    };

    // Every line ends in LF after a rewrite. Runs of lines that already do
    // (every line of a file this program wrote) are copied in one piece.
    QByteArray out = rewriteStart(*current);
    out.reserve(current->size() + 256);
    const char *const textEnd = current->constData() + current->size();
    auto copyLines = [&](qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        const char *start = lines.at(from).data();
        const QByteArrayView last = lines.at(to - 1);
        const char *end = last.data() + last.size();
        const bool endsInLf = end < textEnd && *end == '\n';
        if (endsInLf && !std::memchr(start, '\r', size_t(end - start))) {
            out.append(start, end + 1 - start);
            return;
        }
        for (qsizetype l = from; l < to; ++l) {
            out.append(lines.at(l));
            out += '\n';
        }
    };
    qsizetype copyFrom = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (lineTarget.at(l) < 0)
            continue;
        copyLines(copyFrom, l);
        copyFrom = l + 1;
        const DetailsFieldViews f = parseDetailsViews(lines.at(l));
        // An empty argument keeps the stored field; any other is taken trimmed,
        // so a single space empties the field.
        const DetailsFields record{f.fileName.toByteArray(),
                                   caption.isEmpty() ? f.caption.toByteArray() : newCaption,
                                   description.isEmpty() ? f.description.toByteArray() : newDescription,
                                   folder.isEmpty() ? f.folder.toByteArray() : newFolder};
        out += joinDetails(record);
        out += '\n';
        noteUpdate(record);
    }
    copyLines(copyFrom, lines.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (done.at(i))
            continue;
        const DetailsFields record{nameBytes.at(i), newCaption, newDescription, newFolder};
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

std::optional<QStringList> NoteBank::trashedNoteFiles(Listing listing,
                                                      const std::function<void(FileQuery)> &whileMatching)
{
    // The records as the list shows them, read again when another writer
    // changed the file: a note is erased only when that record says Trash.
    // A rescan lists the folder on another thread meanwhile: the listing
    // mostly waits on the system, the records on the processor.
    std::optional<FolderListing> listed;
    std::thread lister;
    if (listing == Listing::Rescan || !m_noteFilesListed)
        lister = std::thread([this, &listed] { listed = listNoteFolder(); });
    bool missing = false;
    const std::optional<QByteArray> text = readFileBytes(detailsFilePath(), &missing);
    const bool readable = text || missing;
    // From the bytes just read: a second read could fail where this one did not.
    const bool loaded = readable && text.value_or(QByteArray()) != m_committedText
        && loadDetailsFrom(text.value_or(QByteArray()));
    if (lister.joinable()) {
        lister.join();
        takeListing(std::move(*listed));
    }
    // Matching every note with its record takes long in a large bank; what
    // is sure before it can be worked on meanwhile.
    if (whileMatching && m_noteFilesListed && readable && !m_noteFolderIdsValid)
        whileMatching(filesTrashedByOwnRecord());
    if (loaded)
        recountFolders();
    if (!m_noteFilesListed || !readable)
        return std::nullopt;
    noteFolderIds();
    return trashedByFolderIds();
}

std::optional<QStringList> NoteBank::trashedNoteFilesAsShown() const
{
    if (!m_noteFilesListed || !m_noteFolderIdsValid || !m_detailsComplete)
        return std::nullopt;
    return trashedByFolderIds();
}

QStringList NoteBank::trashedByFolderIds() const
{
    QByteArrayList trashed;
    const QList<bool> isTrash = trashFolderIds();
    const QList<int> &ids = m_noteFolderIds;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids.at(i) >= 0 && isTrash.at(ids.at(i)))
            trashed.append(m_noteNames->at(i));
    // In the list's order, newest first, also where the names are not sorted.
    if (!m_noteNamesSorted)
        std::sort(trashed.begin(), trashed.end(), newestFirst);
    QStringList names;
    names.reserve(trashed.size());
    for (const QByteArray &name : std::as_const(trashed))
        names.append(QFile::decodeName(name));
    return names;
}

QList<bool> NoteBank::trashFolderIds() const
{
    // As the counts and the lists take a stored folder name: without the
    // spaces and control characters around it.
    QList<bool> isTrash(m_folderNames.size(), false);
    for (qsizetype id = 0; id < m_folderNames.size(); ++id)
        isTrash[id] = trimControl(m_folderNames.at(id)) == trashFolder;
    return isTrash;
}

NoteBank::FileQuery NoteBank::filesTrashedByOwnRecord() const
{
    // A record of the note's own name is the one it uses; a record in
    // another letter case serves only a note without one. The tables are
    // shared, not copied (a change on this side would copy them first), and
    // so are the texts their names point into.
    return [isTrash = trashFolderIds(), details = m_details, notes = m_noteNames.value_or(QByteArrayList()),
            texts = QByteArrayList{m_detailsText, m_noteNamesBuffer}] {
        NameTable<bool> trashedRecords;
        details.forEach([&](const QByteArray &name, const Record &record) {
            if (record.folder >= 0 && isTrash.at(record.folder))
                trashedRecords.insert(name, true);
        });
        QStringList files;
        if (trashedRecords.isEmpty())
            return files;
        for (const QByteArray &note : notes)
            if (trashedRecords.contains(note))
                files.append(QFile::decodeName(note));
        return files;
    };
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
