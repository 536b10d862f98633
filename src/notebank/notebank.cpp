#include "notebank/notebank.h"

#include "general/filelisting.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"
#include "notebank/conflictmerge.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>


class NoteBank::StatusText
{
public:
    StatusText(StatusLine &status, const QString &text)
        : m_status(status)
    {
        m_status.setStatusText(text);
    }
    ~StatusText() { m_status.clearStatusText(); }
    StatusText(const StatusText &) = delete;
    StatusText &operator=(const StatusText &) = delete;

private:
    StatusLine &m_status;
};

NoteBank::NoteBank(StatusLine &status, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_status(status)
    , m_prompter(prompter)
{
    connect(&m_catalogue, &FolderCatalogue::foldersToHideChanged, this, &NoteBank::foldersToHideChanged);
}

NoteBank::~NoteBank() = default;

void NoteBank::reportError(const QString &message) const
{
    m_prompter.showError(message);
}

BankLock NoteBank::lockForChange(QString *failure)
{
    bool waited = false;
    FileLock::Wait wait;
    wait.timeoutMs = BankLock::defaultTimeoutMs();
    wait.notice = [this, &waited] {
        waited = true;
        if (m_lockWaitNotice)
            m_lockWaitNotice();
        else
            m_status.setStatusText(QStringLiteral("Waiting for another program to finish changing the note bank ..."));
    };
    BankLock lock = BankLock::forWriting(m_store.path(), wait);
    if (waited && !m_lockWaitNotice)
        m_status.clearStatusText();
    if (!lock) {
        if (failure)
            *failure = lock.failure();
        else
            reportError(lock.failure());
    }
    return lock;
}

void NoteBank::openNoteBank(const QString &path)
{
    m_store.setPath(path);
    Q_EMIT noteBankOpened(path);
    scanNoteFiles();
}

void NoteBank::reloadNotes()
{
    scanNoteFiles();
    loadNoteDetails();
    if (m_follower)
        m_follower->notesReread();
}

void NoteBank::reloadAll()
{
    if (m_follower)
        m_follower->reloadStarting();
    scanNoteFiles();
    if (m_follower)
        m_follower->folderNamesReread();
    loadNoteDetails();
    if (m_follower) {
        m_follower->notesReread();
        m_follower->reloadFinished();
    }
}

bool NoteBank::followOutsideChanges()
{
    if (!tablesHeld() || !m_records.hasNames())
        return false; // nothing read yet: the first reading takes everything
    NoteStore::Listing listing = listNoteFiles();
    m_store.sortOut(listing);
    if (!listing.listed)
        return false; // a folder that cannot be read now is tried again at the next change
    setAsideUnusableNames(listing);
    const bool merged = !listing.conflictCopies.isEmpty() && mergeConflictCopies(listing.conflictCopies);
    const bool foldersChanged = m_follower && m_follower->showsOtherFolders(m_catalogue.shownFolders());
    bool missing = false;
    const std::optional<QByteArray> text = m_store.readDetailsExpecting(m_records.committedText(), &missing);
    if (!text && !missing)
        return false;
    const QByteArray &known = m_records.committedText();
    const QByteArray now = text.value_or(QByteArray());
    // The names as the tables hold them (sorted newest first), against the
    // listing; a listing of the same names in the same order needs no sorting.
    QByteArrayList came;
    bool noneWent = true;
    if (!m_records.listsAsBefore(listing)) {
        m_records.sortNames();
        const QByteArrayList &held = m_records.names();
        QByteArrayList listed = listing.names;
        NoteRecords::sortNewestFirst(listed);
        std::set_difference(listed.cbegin(), listed.cend(), held.cbegin(), held.cend(), std::back_inserter(came),
                            NoteRecords::newestFirst);
        noneWent = held.size() + came.size() == listed.size();
    }
    const bool recordsSame = now.size() == known.size() && now == known;
    if (!merged && !foldersChanged && recordsSame && came.isEmpty() && noneWent)
        return false;
    // Notes that came with their records appended: taken in place, as an import is.
    if (!merged && !foldersChanged && noneWent && m_records.complete() && now.startsWith(known)) {
        QStringList fileNames;
        for (const QByteArray &name : std::as_const(came))
            fileNames.append(QFile::decodeName(name));
        takeAddedNotes(known.size(), fileNames);
        return true;
    }
    m_records.takeListing(std::move(listing), true);
    announceNoteCount();
    if (m_follower)
        m_follower->foldersChangedOutside();
    takeRecords(now);
    recountFolders();
    if (m_follower)
        m_follower->recordsChangedOutside();
    return true;
}

NoteStore::Listing NoteBank::listNoteFiles()
{
    return keepFilesBesideNotes(m_store.listNoteFiles());
}

NoteStore::Listing NoteBank::keepFilesBesideNotes(NoteStore::Listing listing)
{
    m_filesBesideNotes = std::move(listing.others);
    m_filesBesideNotesFolder = listing.listed ? m_store.path() : QString();
    m_listedAt.start();
    return listing;
}

void NoteBank::scanNoteFiles(NameOrder order)
{
    takeNoteFiles(listNoteFiles(), order == NameOrder::NewestFirst);
}

bool NoteBank::takeNoteFiles(NoteStore::Listing listing, bool sortNow)
{
    m_store.sortOut(listing);
    setAsideUnusableNames(listing);
    const bool merged = !listing.conflictCopies.isEmpty() && mergeConflictCopies(listing.conflictCopies);
    if (merged)
        m_records.setIncomplete(); // whoever holds the tables reads them again
    m_records.takeListing(std::move(listing), sortNow);
    announceNoteCount();
    return merged;
}

struct NoteBank::Loading
{
    struct Records
    {
        NoteRecords records;
        std::optional<QByteArray> second;
    };
    QFuture<NoteStore::Listing> listed;
    QFuture<Records> records;
    QFutureWatcher<NoteStore::Listing> listedWatch;
    QFutureWatcher<Records> recordsWatch;
    bool announced = false;
};

void NoteBank::startLoading()
{
    // An interrupted folder change is finished first: it rewrites details.txt.
    prepareFolders();
    auto loading = std::make_unique<Loading>();
    loading->listed = QtConcurrent::run([store = m_store] { return store.listNoteFiles(); });
    // The listing removes what a cut-off write left, when the lock is free.
    m_store.recoverInterruptedCommit(NoteStore::Leftovers::Keep);
    loading->records = QtConcurrent::run([store = m_store, records = m_records.loader()]() mutable {
        Loading::Records out{std::move(records), std::nullopt};
        out.second = out.records.load(store.readDetails().value_or(QByteArray()));
        return out;
    });
    const auto announce = [this] {
        if (m_loading && !m_loading->announced && m_loading->listed.isFinished() && m_loading->records.isFinished()) {
            m_loading->announced = true;
            Q_EMIT loaded();
        }
    };
    connect(&loading->listedWatch, &QFutureWatcherBase::finished, this, announce);
    connect(&loading->recordsWatch, &QFutureWatcherBase::finished, this, announce);
    loading->listedWatch.setFuture(loading->listed);
    loading->recordsWatch.setFuture(loading->records);
    m_loading = std::move(loading);
}

bool NoteBank::takeLoaded()
{
    if (!m_loading)
        startLoading();
    Loading::Records loaded = m_loading->records.takeResult();
    NoteStore::Listing listing = m_loading->listed.takeResult();
    m_loading.reset();
    m_records.takeLoaded(std::move(loaded.records));
    bool complete = recordsTaken(loaded.second);
    if (takeNoteFiles(keepFilesBesideNotes(std::move(listing)), false))
        complete = loadRecords(); // from what the merge wrote
    return complete;
}

bool NoteBank::scanAndLoadRecords()
{
    startLoading();
    return takeLoaded();
}

void NoteBank::setAsideUnusableNames(const NoteStore::Listing &listing)
{
    QStringList unusable;
    for (const QByteArray &name : std::as_const(listing.unusableNames))
        unusable.append(QStringLiteral("%1 (%2)").arg(visibleNoteName(name), unusableNoteNameReason(name)));
    if (unusable == m_unusableNames)
        return;
    m_unusableNames = unusable;
    if (!unusable.isEmpty())
        m_prompter.showWarning(QStringLiteral("These files in the note bank are not listed as notes, because their "
                                              "names cannot be used:|%1|Rename them (\"recording.\", letters, digits, "
                                              "\".mp3\") to use them.")
                                   .arg(unusable.join(QLatin1Char('|'))));
}

std::optional<QByteArrayList> NoteBank::filesBesideNotes(qint64 maxAgeMs) const
{
    if (m_filesBesideNotesFolder.isEmpty() || m_filesBesideNotesFolder != m_store.path() || !m_listedAt.isValid()
        || m_listedAt.hasExpired(maxAgeMs))
        return std::nullopt;
    return m_filesBesideNotes;
}

void NoteBank::scanNoteFilesOnce()
{
    if (!m_records.hasNames())
        scanNoteFiles();
}

void NoteBank::announceNoteCount()
{
    const int count = int(m_records.noteCount());
    if (m_follower)
        m_follower->noteCountChanged(count);
    else
        m_status.setPanelText(0, noteCountText(count));
    Q_EMIT noteCountChanged(count);
}

const QStringList &NoteBank::noteFiles()
{
    scanNoteFilesOnce();
    m_records.sortNames();
    if (!m_noteFiles || m_noteFilesVersion != m_records.namesVersion()) {
        QStringList paths;
        paths.reserve(m_records.noteCount());
        for (const QByteArray &name : m_records.names())
            paths.append(m_store.filePath(QFile::decodeName(name)));
        m_noteFiles = std::move(paths);
        m_noteFilesVersion = m_records.namesVersion();
    }
    return *m_noteFiles;
}

bool NoteBank::isNoteFile(const QString &name)
{
    scanNoteFilesOnce();
    m_records.sortNames();
    return m_records.noteIndex(QFile::encodeName(name)) >= 0;
}

bool NoteBank::loadRecords()
{
    m_store.recoverInterruptedCommit();
    return takeRecords(m_store.readDetails().value_or(QByteArray()));
}

bool NoteBank::takeRecords(const QByteArray &text)
{
    return recordsTaken(m_records.load(text));
}

bool NoteBank::recordsTaken(const std::optional<QByteArray> &second)
{
    m_tablesLoaded = true;
    if (m_follower)
        m_follower->recordsReloaded();
    if (second) {
        reportSecondRecord(*second);
        return false;
    }
    return true;
}

void NoteBank::reportSecondRecord(const QByteArray &name) const
{
    reportError(QStringLiteral("details.txt holds a second record for the note|%1|"
                               "Records after it were not loaded.")
                    .arg(QString::fromUtf8(name)));
}

bool NoteBank::loadPerNoteRecords(bool withCaptions)
{
    m_store.recoverInterruptedCommit();
    QFile file(m_store.detailsPath());
    const bool opened = file.open(QIODevice::ReadOnly);
    bool readable = opened || !file.exists();
    bool readToEnd = true;
    const std::optional<QByteArray> second = m_records.loadPerNote(opened ? &file : nullptr, withCaptions, &readToEnd);
    readable = readable && readToEnd;
    // The tables hold no records a change could be taken into.
    m_tablesLoaded = false;
    if (!readable) {
        reportError(QStringLiteral("The note details file could not be read:|%1|%2")
                        .arg(m_store.detailsPath(), file.errorString()));
        return false;
    }
    if (second) {
        reportSecondRecord(*second);
        return false;
    }
    return true;
}

bool NoteBank::loadNoteDetails()
{
    const bool complete = loadRecords();
    // Counted even when a second record stopped the load: the counts then
    // show the records that did load, as the list does, never older ones.
    recountFolders();
    return complete;
}

QList<QByteArray> NoteBank::readDetailsLines() const
{
    QList<QByteArray> lines;
    if (const std::optional<QByteArray> bytes = m_store.readDetails())
        for (QByteArrayView line : splitDetailsLines(*bytes))
            lines.append(line.toByteArray());
    return lines;
}

NoteDetails NoteBank::getNoteDetails(const QString &fileName) const
{
    const std::optional<NoteRecord> r = m_records.findRecord(fileName.toUtf8());
    if (!r)
        return {fileName, QStringLiteral("..."), QString(), QString()};
    return {fileName, r->caption.isEmpty() ? QStringLiteral("...") : QString::fromUtf8(r->caption),
            QString::fromUtf8(r->description), m_records.folderNames().at(r->folder)};
}

bool NoteBank::hasNoteDetails(const QString &fileName) const
{
    return m_records.findRecord(fileName.toUtf8()).has_value();
}

QSet<QString> NoteBank::notesWithRecords(const QStringList &names)
{
    QSet<QString> recorded;
    if (!m_tablesLoaded) {
        QByteArrayList bytes;
        for (const QString &name : names)
            bytes.append(name.toUtf8());
        // Without the listing the rest of the bank would not need.
        m_store.recoverInterruptedCommit(NoteStore::Leftovers::Keep);
        QFile file(m_store.detailsPath());
        if (!file.exists())
            return recorded;
        if (file.open(QIODevice::ReadOnly))
            if (const std::optional<QSet<QByteArray>> own = NoteRecords::ownRecordsAmong(file, bytes)) {
                for (const QByteArray &name : *own)
                    recorded.insert(QString::fromUtf8(name));
                return recorded;
            }
        scanNoteFiles();
        loadRecords();
    }
    for (const QString &name : names)
        if (hasNoteDetails(name))
            recorded.insert(name);
    return recorded;
}

QString NoteBank::getNoteCaption(const QString &path) const
{
    const std::optional<NoteRecord> r = m_records.findRecord(bareFileName(path).toUtf8());
    return r ? QString::fromUtf8(r->caption) : QString();
}

QString NoteBank::shownCaption(const QByteArray &name) const
{
    return QString::fromUtf8(shownCaptionBytes(name));
}

QByteArray NoteBank::shownCaptionBytes(const QByteArray &name) const
{
    const std::optional<NoteRecord> r = m_records.findRecord(name);
    return !r || r->caption.isEmpty() ? QByteArrayLiteral("...") : r->caption;
}

void NoteBank::forEachShownNote(const QString &folder, const QString &searchText,
                                const std::function<void(const QByteArray &, const QByteArray &)> &visit)
{
    scanNoteFilesOnce();
    m_records.forEachShownNote(folder, searchText, visit);
}

QStringList NoteBank::listNotesInFolder(const QString &folder, bool existingOnly) const
{
    QStringList names;
    const QByteArray wanted = folder.toUtf8();
    const QByteArray text = m_store.readDetails().value_or(QByteArray());
    for (QByteArrayView line : splitDetailsLines(text)) {
        const DetailsFieldViews f = parseDetailsViews(line);
        if (f.folder != wanted)
            continue;
        const QString name = QString::fromUtf8(f.fileName);
        if (!existingOnly || QFileInfo(m_store.filePath(name)).isFile())
            names.append(name);
    }
    return names;
}

// ---- folders ----

void NoteBank::prepareFolders()
{
    if (m_folderChangeCheckedPath != m_store.path()) {
        // Once per opening: a change that fails now is told about now, and
        // finished at the next opening.
        m_folderChangeCheckedPath = m_store.path();
        if (const BankLock lock = lockForChange())
            finishInterruptedFolderChange();
    }
    if (QFileInfo::exists(m_store.foldersPath()))
        return;
    QString failure;
    const BankLock lock = lockForChange();
    if (lock && !m_catalogue.makeFileIfMissing(&failure))
        reportError(failure);
}

bool NoteBank::isFolderShown(const QString &folder) const
{
    return m_catalogue.isShown(trimControl(folder));
}

QHash<QString, int> NoteBank::folderCounts()
{
    scanNoteFilesOnce();
    return m_records.countsByFolder();
}

void NoteBank::recountFolders()
{
    if (m_follower)
        m_follower->folderCountsChanged();
}

// ---- changes of records ----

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
    const BankLock lock = lockForChange(error);
    if (!lock)
        return false;
    m_records.setIncomplete(); // the caller reloads
    return m_store.appendDetails(lines, error);
}

bool NoteBank::writeNoteDetails(const QStringList &namesOrPaths, const QString &caption, const QString &description,
                                const QString &folder)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    QStringList names;
    for (const QString &n : namesOrPaths) {
        names.append(bareFileName(n));
        // Never a record that would break its line of details.txt.
        const QString unusable = unusableNoteNameReason(QFile::encodeName(n.section(QLatin1Char('/'), -1)));
        if (!unusable.isEmpty()) {
            reportError(QStringLiteral("The note cannot be changed: %1.|%2").arg(unusable, visibleNoteName(n.toUtf8())));
            return false;
        }
    }
    if (!m_store.makeBackupFolder()) {
        reportError(QStringLiteral("The backup folder could not be created:|%1").arg(backupFolderPath()));
        return false;
    }
    // A bank whose details.txt does not exist yet has no records; the first change creates it.
    bool missing = false;
    std::optional<QByteArray> current = m_store.readDetails(&missing);
    if (!current && missing)
        current = QByteArray();
    if (!current) {
        reportError(QStringLiteral("The note details file could not be read:|%1|Nothing was changed.")
                        .arg(detailsFilePath()));
        return false;
    }
    // The bank's notes by folded name, for a name without a record of its own.
    const NotesByFolded notesByFolded = [this] {
        QHash<QByteArray, QByteArrayList> notes;
        for (const QByteArray &note : listFileNamesRaw(noteBankPath(), isNoteFileNameBytes))
            notes[foldedName(note)].append(note);
        return notes;
    };
    const EditedRecords edited = setNoteFields(*current, names, {caption, description, folder}, notesByFolded);
    // The tables can take the changes in place only while they still match the file.
    return commitDetails(edited.text, *current == m_records.committedText() ? &edited.updates : nullptr);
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

bool NoteBank::commitDetailsText(const QByteArray &newText)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    return commitDetails(newText, nullptr);
}

bool NoteBank::tookCommit(const NoteStore::Commit &commit) const
{
    if (!commit.failure.isEmpty())
        reportError(commit.failure);
    return commit.replaced;
}

bool NoteBank::commitDetails(const QByteArray &newText, const QList<RecordUpdate> *updates)
{
    const NoteStore::Commit commit = m_store.commitDetails(newText);
    if (!tookCommit(commit))
        return false;
    m_records.setCommittedText(newText);
    followCommit(updates);
    return commit.failure.isEmpty();
}

bool NoteBank::commitDetails(const SplicedText &newText, const QList<RecordUpdate> *updates)
{
    const NoteStore::Commit commit = m_store.commitDetails(newText.pieces());
    if (!tookCommit(commit))
        return false;
    if (tablesHeld()) {
        m_records.setCommittedText(newText.joined());
    } else {
        // Nothing follows the file: no copy of a large text is made for it,
        // and nothing takes the tables for the file as written.
        m_records.setCommittedText(QByteArray());
        m_records.setIncomplete();
    }
    followCommit(updates);
    return commit.failure.isEmpty();
}

void NoteBank::followCommit(const QList<RecordUpdate> *updates)
{
    // Tables never loaded (a command that changes named notes) have nothing to follow.
    if (!tablesHeld())
        return;
    if (updates && m_records.complete()) {
        // The file is what the tables held plus these records: the same
        // result as reading it again, without parsing every record.
        const NoteRecords::Change change = m_records.takeUpdates(*updates);
        if (m_follower)
            m_follower->recordsChanged(*updates, change);
        return;
    }
    loadNoteDetails();
    if (m_follower)
        m_follower->recordsReread();
}

// ---- new notes ----

qint64 NoteBank::tablesMatchDetailsFile() const
{
    // The tables may take notes in place only while they hold the whole
    // file as this bank last read or wrote it; a file of another size was
    // changed by someone else.
    const qint64 size = m_records.committedText().size();
    const bool match = m_records.hasNames() && m_records.listed() && m_records.complete()
        && m_store.detailsHasSize(size);
    return match ? size : -1;
}

bool NoteBank::addNewNote(const NoteDetails &details)
{
    // Held from the size the tables match to the reading of what was appended.
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    const qint64 sizeBefore = tablesMatchDetailsFile();
    if (!appendNoteDetails(details)) {
        reloadNotes();
        return false;
    }
    takeAddedNotes(sizeBefore, {details.fileName});
    return true;
}

bool NoteBank::addNotes(const QStringList &fileNames, const QByteArray &lines, QString *error)
{
    const BankLock lock = lockForChange(error);
    if (!lock)
        return false;
    const qint64 sizeBefore = tablesMatchDetailsFile();
    // Before the bank was first listed (an import at start-up) there are no
    // tables to keep in step: the loading that follows reads everything.
    const bool listed = m_records.hasNames();
    if (!lines.isEmpty() && !appendDetailsLines(lines, error)) {
        // The files are in the bank all the same: they are listed, without records.
        if (listed)
            reloadNotes();
        return false;
    }
    if (listed)
        takeAddedNotes(sizeBefore, fileNames);
    return true;
}

void NoteBank::prepareForNewNote()
{
    // A recording's note is filed while the user waits; what filing needs
    // from the whole bank is made now, while the recording runs.
    if (!m_records.hasNames())
        return;
    if (!m_follower || !m_follower->makeRoomForNewNote())
        m_records.makeRoomForNewNote();
}

void NoteBank::takeAddedNotes(qint64 sizeBefore, const QStringList &fileNames)
{
    // The appended bytes as they are in the file (a line end put before
    // them included), parsed as a fresh load parses them.
    std::optional<QByteArray> added;
    if (sizeBefore >= 0) {
        if (m_store.detailsHasSize(sizeBefore))
            added = QByteArray();
        else if (std::optional<QByteArray> read = m_store.readDetailsFrom(sizeBefore); read && !read->isEmpty())
            added = std::move(read);
    }
    if (!added || !m_records.takeAppended(*added)) {
        reloadNotes();
        return;
    }
    // What shows the notes can take the new rows in place while it stands
    // for the names as they are before the merge (it shares them then).
    const bool listFollows = m_follower && m_follower->followsNames();
    if (m_follower)
        m_follower->letGoOfTables(); // so that the tables are changed in place, not copied
    const NoteRecords::Added fresh = m_records.addNotes(fileNames, m_store);
    if (m_follower)
        m_follower->notesAdded(fresh, listFollows);
    announceNoteCount();
}

// ---- conflict copies ----

bool NoteBank::mergeConflictCopies(const QStringList &copies)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    QStringList sorted = copies;
    sorted.sort(); // oldest first where the names carry the time
    QByteArrayList differed;
    bool changed = false;
    for (const QString &name : sorted)
        mergeConflictCopy(name, &differed, &changed);
    if (!differed.isEmpty()) {
        QStringList names;
        for (const QByteArray &name : differed)
            names.append(QString::fromUtf8(name));
        m_status.showNotice(QStringLiteral("Sync conflict merged; these notes differed on the two computers: %1")
                                   .arg(names.join(QStringLiteral(", "))));
    }
    return changed;
}

bool NoteBank::mergeConflictCopy(const QString &name, QByteArrayList *differed, bool *changed)
{
    const ConflictCopyOf kind = conflictCopyOf(QFile::encodeName(name));
    const std::optional<QByteArray> copy = readFileBytes(m_store.filePath(name));
    if (kind == ConflictCopyOf::None || !copy)
        return false; // gone meanwhile, or not readable yet: looked at again later
    const QString now = formatTimestamp(QStringLiteral("yyyy-mm-dd hh:nn:ss"), QDateTime::currentDateTime());
    QString log;
    if (kind == ConflictCopyOf::Details) {
        bool missing = false;
        const std::optional<QByteArray> main = m_store.readDetails(&missing);
        if (!main && !missing)
            return false;
        const MergedRecords merged = mergeDetailsCopy(main.value_or(QByteArray()), *copy, m_store.readDetailsBackups());
        if (merged.changed) {
            if (!m_store.makeBackupFolder())
                return false;
            const NoteStore::Commit commit = m_store.commitDetails(merged.text);
            if (!commit.replaced) {
                reportError(commit.failure);
                return false;
            }
            *changed = true;
        }
        log = QStringLiteral("%1 merged %2: %3 records added, %4 differed\n").arg(now, name)
                  .arg(merged.added.size()).arg(merged.differed.size());
        for (const QByteArray &note : merged.differed)
            log += QStringLiteral("  %1: kept the record of %2\n")
                       .arg(QString::fromUtf8(note),
                            merged.fromCopy.contains(note) ? QStringLiteral("the copy") : QStringLiteral("details.txt"));
        differed->append(merged.differed);
    } else {
        const std::optional<QStringList> main = m_store.readFolderNames();
        if (!main)
            return false;
        QStringList added;
        const QStringList merged = mergeFolderNames(*main, NoteStore::folderNamesOf(*copy), &added);
        QString error;
        if (!added.isEmpty()) {
            if (!m_store.writeFolderNames(merged, &error)) {
                reportError(QStringLiteral("The folder list could not be saved:|%1|%2").arg(m_store.foldersPath(), error));
                return false;
            }
            *changed = true;
        }
        log = QStringLiteral("%1 merged %2: %3 folders added %4\n").arg(now, name).arg(added.size()).arg(added.join(u' '));
    }
    QString error;
    if (!m_store.keepConflictCopy(name, &error)) {
        reportError(QStringLiteral("The merged conflict copy could not be moved into the backup folder:|%1|%2")
                        .arg(m_store.filePath(name), error));
        return false;
    }
    m_store.logMerge(log);
    return true;
}

// ---- the Trash and the cleanup of records ----

std::optional<QStringList> NoteBank::trashedNoteFiles(Listing listing,
                                                      const std::function<void(FileQuery)> &whileMatching)
{
    // The records as the list shows them, read again when another writer
    // changed the file: a note is erased only when that record says Trash.
    // A rescan lists the folder on another thread meanwhile: the listing
    // mostly waits on the system, the records on the processor.
    const bool rescan = listing == Listing::Rescan || !m_records.listed();
    QFuture<NoteStore::Listing> listed;
    if (rescan)
        listed = QtConcurrent::run([store = m_store] { return store.listNoteFiles(); });
    bool missing = false;
    const std::optional<QByteArray> text = m_store.readDetails(&missing);
    const bool readable = text || missing;
    // From the bytes just read: a second read could fail where this one did not.
    const bool loaded = readable && (!tablesHeld() || text.value_or(QByteArray()) != m_records.committedText())
        && takeRecords(text.value_or(QByteArray()));
    if (rescan) {
        NoteStore::Listing result = listed.result();
        m_store.sortOut(result);
        setAsideUnusableNames(result);
        // Where nothing shows the names, they are not sorted for it.
        m_records.takeListing(std::move(result), m_follower && m_follower->showsNotes());
        announceNoteCount();
    }
    // Matching every note with its record takes long in a large bank; what
    // is sure before it can be worked on meanwhile.
    if (whileMatching && m_records.listed() && readable && !m_records.noteFolderIdsValid())
        whileMatching(m_records.filesTrashedByOwnRecord());
    if (loaded)
        recountFolders();
    if (!m_records.listed() || !readable)
        return std::nullopt;
    m_records.noteFolderIds();
    return m_records.trashedByFolderIds();
}

std::optional<QStringList> NoteBank::trashedNoteFilesAsShown() const
{
    if (!m_records.listed() || !m_records.noteFolderIdsValid() || !m_records.complete())
        return std::nullopt;
    return m_records.trashedByFolderIds();
}

bool NoteBank::cleanUpDetails()
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    QString failure;
    const bool cleaned = m_cleanup.run(nullptr, nullptr, nullptr, &failure);
    if (!cleaned)
        reportError(failure);
    return cleaned;
}

bool NoteBank::forgetErasedNotes(const QStringList &erasedFiles, CleanUpAhead *ahead)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    NameTable<bool> erased;
    erased.reserve(erasedFiles.size());
    for (const QString &file : erasedFiles)
        erased.insert(QFile::encodeName(file), true);
    // What was worked out ahead assumed exactly these files gone.
    if (ahead) {
        bool same = ahead->erasing.size() == erased.size();
        erased.forEachName([&](const QByteArray &name) { same = same && ahead->erasing.contains(name); });
        if (!same) {
            ahead->file.discard();
            ahead = nullptr;
        }
    }
    RecordCleanup::Result cleanUp;
    QString failure;
    const bool cleaned = m_cleanup.run(&erased, &cleanUp, ahead, &failure);
    if (!cleaned)
        reportError(failure);
    if (!cleaned || !cleanUp.tablesMatched)
        reloadAll();
    else
        forgetErasedInTables(cleanUp, erased);
    return cleaned;
}

void NoteBank::forgetErasedInTables(const RecordCleanup::Result &cleanUp, const NameTable<bool> &erased)
{
    // The tables held the file's records, and the file lost exactly these:
    // taking them out gives what reading the new file and the folder would.
    if (m_follower)
        m_follower->letGoOfTables();
    const bool ownRecordsOnly = m_records.forgetErased(cleanUp.dropped, erased);
    if (!erased.isEmpty())
        announceNoteCount();
    recountFolders();
    if (m_follower)
        m_follower->erasedNotesForgotten(ownRecordsOnly);
}

// ---- folders ----

bool NoteBank::addFolder(const QString &name)
{
    QString failure;
    if (!FolderCatalogue::isValidName(name, &failure)) {
        reportError(failure);
        return false;
    }
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    const StatusText busy(m_status, QStringLiteral("Adding new folder ..."));
    if (!m_catalogue.add(name, &failure)) {
        reportError(failure);
        return false;
    }
    if (m_follower)
        m_follower->folderListChanged(name);
    return true;
}

bool NoteBank::moveFolder(const QString &name, const QString &before)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    const StatusText busy(m_status, QStringLiteral("Changing order of folders ..."));
    QString failure;
    if (!m_catalogue.move(name, before, &failure)) {
        if (!failure.isEmpty())
            reportError(failure);
        return false;
    }
    if (m_follower)
        m_follower->folderListChanged(name);
    return true;
}

bool NoteBank::unhideAllFolders()
{
    if (!m_prompter.askYesNo(QStringLiteral("Make all hidden folders visible again?")))
        return false;
    m_catalogue.setFoldersToHide(QString());
    return true;
}

bool NoteBank::renameUserFolder(const QString &oldName, const QString &newName)
{
    const QString name = trimControl(newName);
    QString failure;
    // A blank name would turn the folder's notes into unfiled ones.
    if (name.isEmpty())
        return false;
    if (!FolderCatalogue::isValidName(name, &failure)) {
        reportError(failure);
        return false;
    }
    const StatusText busy(m_status, QStringLiteral("Renaming folder ..."));
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    const std::optional<QStringList> names = m_catalogue.namesToChange(&failure);
    if (!names) {
        reportError(failure);
        return false;
    }
    if (names->contains(name)) {
        if (name != oldName)
            reportError(QStringLiteral("That folder name already exists."));
        return false;
    }
    return changeFolderInTables({FolderChange::Rename, oldName, name});
}

bool NoteBank::deleteFolder(const QString &name, const QString &targetFolder)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    const StatusText busy(m_status, QStringLiteral("Deleting folder ..."));
    QString failure;
    if (!m_catalogue.namesToChange(&failure)) {
        reportError(failure);
        return false;
    }
    return changeFolderInTables({FolderChange::Delete, name, targetFolder});
}

bool NoteBank::changeFolder(const FolderChangeNote &change, QByteArrayList *refiled)
{
    // The records first: until folders.txt follows, the folder still stands
    // in the catalogue. The journal written before lets the next load finish a
    // change cut off between the two files.
    QString error;
    if (!m_store.writeFolderChange(change, &error)) {
        reportError(QStringLiteral("The folder could not be changed:|%1|%2|The notes keep their folder.")
                        .arg(m_store.folderChangePath(), error));
        return false;
    }
    m_status.setStatusText(change.kind == FolderChange::Rename ? QStringLiteral("Updating references ...")
                                                               : QStringLiteral("Moving notes to Unfiled ..."));
    if (!refileFolderRecords(change.name, change.target, refiled)) {
        m_store.removeFolderChange();
        return false;
    }
    QString failure;
    if (!m_catalogue.applyChange(change, &failure)) {
        reportError(change.kind == FolderChange::Rename
                        ? QStringLiteral("The notes of \"%1\" are filed under \"%2\" now, but the folder list "
                                         "still names \"%1\".|This is completed when the note bank is next opened.")
                              .arg(change.name, change.target)
                        : QStringLiteral("The notes of \"%1\" were moved, but the folder list still names it.|"
                                         "This is completed when the note bank is next opened.")
                              .arg(change.name));
        return false;
    }
    if (!m_store.removeFolderChange()) {
        reportError(QStringLiteral("This file could not be removed:|%1").arg(m_store.folderChangePath()));
        return false;
    }
    return true;
}

bool NoteBank::changeFolderInTables(const FolderChangeNote &change)
{
    const bool tablesHeldFile = tablesHeld() && m_records.hasNames() && m_records.listed() && m_records.complete();
    QByteArrayList refiled;
    const bool ok = changeFolder(change, &refiled);
    if (!tablesHeldFile || !m_records.complete()) {
        // Tables a command never loaded have nothing to follow.
        if (tablesHeld())
            reloadAll();
        return ok;
    }
    // The records took the change as it was written: the folder rows come
    // from folders.txt again, the counts from the folder numbers, and only
    // the rows of the refiled notes move where they are shown.
    if (m_follower) {
        m_follower->reloadStarting();
        m_follower->folderNamesReread();
        m_follower->folderCountsChanged();
        m_follower->notesRefiled(refiled);
        m_follower->reloadFinished();
    }
    return ok;
}

bool NoteBank::renameFolderInDetails(const QString &oldName, const QString &newName)
{
    const BankLock lock = lockForChange();
    if (!lock)
        return false;
    return refileFolderRecords(oldName, newName, nullptr);
}

bool NoteBank::refileFolderRecords(const QString &oldName, const QString &newName, QByteArrayList *refiled)
{
    bool missing = false;
    const std::optional<QByteArray> bytes = m_store.readDetails(&missing);
    if (!bytes) {
        if (missing)
            return true; // no records, nothing refers to the folder
        reportError(QStringLiteral("The note details file could not be read:|%1|The notes keep their folder.")
                        .arg(detailsFilePath()));
        return false;
    }
    // While the tables hold the file as it is, they take the changed records
    // as a fresh load would read them; otherwise the caller reloads.
    const bool tablesMatch = m_records.complete() && *bytes == m_records.committedText();
    if (!hasRecordFiledUnder(*bytes, oldName.toUtf8()))
        return true; // the file stays as it is
    m_records.setIncomplete(); // until the tables take the change, or the caller reloads
    QString error;
    RefiledRecords edited;
    bool written = false;
    if (tablesMatch) {
        edited = ::refileFolderRecords(*bytes, oldName, newName, UpdateList::Made);
        written = m_store.replaceDetails(edited.text, &error);
    } else {
        // Nothing takes the new text: it goes to the disk as it is made, never held whole.
        written = m_store.replaceDetails(
            [&](const BlockWrite &write) { return writeRefiledRecords(*bytes, oldName, newName, write) >= 0; }, &error);
    }
    if (!written) {
        reportError(QStringLiteral("The note details could not be saved:|%1|%2|The notes keep their folder.")
                        .arg(detailsFilePath(), error));
        return false;
    }
    if (tablesMatch) {
        m_records.setCommittedText(edited.text);
        m_records.setComplete();
        const NoteRecords::Change change = m_records.takeUpdates(edited.updates);
        if (refiled && change.idsKept)
            for (const RecordUpdate &u : edited.updates)
                refiled->append(u.fileName);
        else if (refiled)
            refiled->append(QByteArray()); // no note by that name: the list is built again
    }
    return true;
}

void NoteBank::finishInterruptedFolderChange()
{
    const std::optional<FolderChangeNote> change = m_store.readFolderChange();
    if (!change)
        return;
    const std::optional<QStringList> names = m_catalogue.tryNames();
    if (!names)
        return; // tried again next time
    // Each step is safe to repeat: records still filed under the old name
    // move, and the list changes only while it still names the folder.
    if (!renameFolderInDetails(change->name, change->target))
        return;
    QString failure;
    if (names->contains(change->name) && !m_catalogue.applyChange(*change, &failure)) {
        reportError(failure);
        return;
    }
    m_store.removeFolderChange();
    m_prompter.showInfo(change->kind == FolderChange::Rename
                            ? QStringLiteral("The renaming of the folder \"%1\" to \"%2\" was interrupted "
                                             "and has been completed.").arg(change->name, change->target)
                            : QStringLiteral("The deletion of the folder \"%1\" was interrupted and has been "
                                             "completed.").arg(change->name));
}
