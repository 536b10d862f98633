#include "notebank/noterecords.h"

#include "general/hugepages.h"
#include "general/listgrowth.h"
#include "general/text.h"
#include "notebank/detailsreader.h"
#include "notebank/nameindex.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Sixteen bytes: a million names' keys, twice over while they are sorted,
// are the largest memory a window's start takes for a moment.
struct SortKey
{
    quint64 first; // eight bytes of the name after the start all names share
    quint32 second; // the four after those
    quint32 index;
};
static_assert(sizeof(SortKey) == 16);

// Room for count keys, in huge pages where the system offers them.
QList<SortKey> keyList(qsizetype count)
{
    QList<SortKey> keys;
    reserveInHugePages(keys, count);
    keys.resize(count);
    return keys;
}

// Stable, descending by first, eight bits per pass; a pass in which every
// key has the same byte there is left out.
void sortByFirstDescending(QList<SortKey> &keys)
{
    if (keys.size() < 2)
        return;
    QList<SortKey> other = keyList(keys.size());
    QList<SortKey> *from = &keys;
    QList<SortKey> *to = &other;
    for (int shift = 0; shift < 64; shift += 8) {
        qsizetype count[256] = {};
        for (const SortKey &k : std::as_const(*from))
            ++count[(k.first >> shift) & 0xff];
        if (count[(from->first().first >> shift) & 0xff] == from->size())
            continue;
        qsizetype start[256];
        qsizetype at = 0;
        for (int b = 255; b >= 0; --b) {
            start[b] = at;
            at += count[b];
        }
        SortKey *out = to->data();
        for (const SortKey &k : std::as_const(*from))
            out[start[(k.first >> shift) & 0xff]++] = k;
        std::swap(from, to);
    }
    if (from != &keys)
        keys = std::move(*from);
}

// Puts names in order (each entry the index of a name). Each name is
// fetched from its old place independently of the others, so that the
// fetches from all over memory overlap (following the cycles of the order
// would wait for each in turn).
void permute(QByteArrayList &names, const QList<quint32> &order)
{
    QByteArrayList ordered;
    reserveInHugePages(ordered, names.size());
    constexpr qsizetype ahead = 16;
    for (qsizetype k = 0; k < order.size(); ++k) {
        if (k + ahead < order.size())
            __builtin_prefetch(names.constData() + order.at(k + ahead));
        ordered.append(std::move(names[order.at(k)]));
    }
    names = std::move(ordered);
}

// Descending byte order. Bank names share a long start ("recording.2023"),
// where a plain comparison spends most of its time: that shared start is
// skipped and the next eight bytes sort as one big-endian number, a byte at
// a time (a radix sort: a large bank's names cost a comparison sort several
// times more); names that agree on those are sorted by the next four, and
// whole only where those agree too. Such runs are short.
QList<quint32> newestFirstOrder(const QByteArrayList &names)
{
    using Key = SortKey;
    qsizetype shared = names.isEmpty() ? 0 : names.first().size();
    for (const QByteArray &name : std::as_const(names)) {
        const char *first = names.first().constData();
        shared = std::mismatch(first, first + std::min(shared, name.size()), name.constData()).first - first;
    }
    QList<Key> keys = keyList(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &name = names.at(i);
        // Bytes past the name's end count as zero, so a shorter name sorts after.
        uchar bytes[12] = {};
        std::memcpy(bytes, name.constData() + std::min(shared, name.size()),
                    size_t(std::clamp<qsizetype>(name.size() - shared, 0, 12)));
        keys[i] = {qFromBigEndian<quint64>(bytes), qFromBigEndian<quint32>(bytes + 8), quint32(i)};
    }
    sortByFirstDescending(keys);
    const auto newerFirst = [&names](const Key &a, const Key &b) {
        return a.second != b.second ? a.second > b.second : names.at(b.index) < names.at(a.index);
    };
    for (qsizetype from = 0; from < keys.size();) {
        qsizetype to = from + 1;
        while (to < keys.size() && keys.at(to).first == keys.at(from).first)
            ++to;
        if (to - from > 1)
            std::sort(keys.begin() + from, keys.begin() + to, newerFirst);
        from = to;
    }
    QList<quint32> order(keys.size());
    std::transform(keys.cbegin(), keys.cend(), order.begin(), [](const Key &k) { return k.index; });
    return order;
}

// How many lines text has at most (LF or CR ends them), counted as fast as
// memory is read: a table sized by a guess would take a fifth more room.
qsizetype lineCountOf(const QByteArray &text)
{
    const char *at = text.constData();
    const char *const end = at + text.size();
    qsizetype lfs = 0;
    while (const void *lf = std::memchr(at, '\n', size_t(end - at))) {
        ++lfs;
        at = static_cast<const char *>(lf) + 1;
    }
    const qsizetype crs = lfs > 0 ? 0 : std::count(text.cbegin(), text.cend(), '\r');
    return std::max(lfs, crs) + 1;
}

// Puts each added item at its place (ascending indices into list as it was,
// in the order of added). Items are moved, never copied: a long list of
// shared strings costs a move of pointers, not a touch of every string.
template <typename T>
void insertAtPlaces(QList<T> &list, const QList<qsizetype> &places, QList<T> added)
{
    // A few (a new recording): each is one block move of what follows it.
    constexpr qsizetype fewItems = 4;
    if (added.size() <= fewItems) {
        for (qsizetype j = added.size() - 1; j >= 0; --j)
            list.insert(places.at(j), std::move(added[j]));
        return;
    }
    // Many (an import): one pass from the back.
    qsizetype from = list.size();
    list.resize(list.size() + added.size());
    qsizetype to = list.size();
    for (qsizetype j = added.size() - 1; j >= 0; --j) {
        while (from > places.at(j))
            list[--to] = std::move(list[--from]);
        list[--to] = std::move(added[j]);
    }
}
} // namespace

void NoteRecords::forgetPerNoteTables()
{
    m_noteCountsByFolded.reset();
    m_idsValid = false;
    ++m_namesVersion;
}

void NoteRecords::takeListing(NoteStore::Listing listing, bool sortNow)
{
    // The names need no sorting, and what was worked out for them still holds.
    if (listsAsBefore(listing))
        return;
    if (sortNow)
        sortNewestFirst(listing.names);
    m_namesSorted = sortNow;
    if (!m_names || *m_names != listing.names)
        forgetPerNoteTables();
    m_names = std::move(listing.names);
    m_namesBuffer = std::move(listing.buffer);
    m_namesEdited = false;
    m_listed = listing.listed;
}

bool NoteRecords::listsAsBefore(const NoteStore::Listing &listing) const
{
    return !listing.tidy && listing.listed && m_names && m_listed && !m_namesEdited && listing.buffer == m_namesBuffer;
}

void NoteRecords::sortNewestFirst(QByteArrayList &names)
{
    permute(names, ::newestFirstOrder(names));
}

QList<quint32> NoteRecords::newestFirstOrder(const QByteArrayList &names)
{
    return ::newestFirstOrder(names);
}

void NoteRecords::takeNameOrder(const QList<quint32> &order, quint64 namesVersion)
{
    if (m_namesSorted || !m_names || namesVersion != m_namesVersion || order.size() != m_names->size())
        return;
    permute(*m_names, order);
    m_namesSorted = true;
    // What was worked out per name followed the old order.
    m_idsValid = false;
    ++m_namesVersion;
}

void NoteRecords::sortNames()
{
    if (!m_namesSorted && m_names)
        takeNameOrder(::newestFirstOrder(*m_names), m_namesVersion);
}

qsizetype NoteRecords::noteIndex(QByteArrayView name) const
{
    if (!m_names)
        return -1;
    if (!m_namesSorted) {
        const auto at = std::find_if(m_names->cbegin(), m_names->cend(),
                                     [name](const QByteArray &a) { return QByteArrayView(a) == name; });
        return at != m_names->cend() ? at - m_names->cbegin() : -1;
    }
    // The names are in descending byte order.
    const auto at = std::lower_bound(m_names->cbegin(), m_names->cend(), name,
                                     [](const QByteArray &a, QByteArrayView b) { return b < QByteArrayView(a); });
    return at != m_names->cend() && QByteArrayView(*at) == name ? at - m_names->cbegin() : -1;
}

std::optional<QByteArray> NoteRecords::load(const QByteArray &text)
{
    m_captionBytes.clear();
    m_folderIdsByStoredName = {};
    m_recentStoredFolders.clear();
    m_detailsText = text;
    m_committedText = text;
    m_details.clear(m_detailsText); // the records read point into it
    m_complete = false;
    m_idsValid = false;
    m_recordNamesByFolded.reset();
    m_details.reserve(lineCountOf(m_detailsText)); // room for every record, and no more
    QByteArray second;
    forEachDetailsLine(m_detailsText, [&](QByteArrayView line) {
        if (!second.isNull() || isBlankLine(line))
            return;
        const DetailsFieldViews f = parseDetailsViews(line);
        if (!m_details.insertNewFromText(f.fileName, f.caption, f.description, internFolder(f.folder)))
            second = f.fileName.isEmpty() ? QByteArray("") : f.fileName.toByteArray();
    });
    if (!second.isNull())
        return second;
    m_complete = true;
    return std::nullopt;
}

NoteRecords NoteRecords::loader() const
{
    NoteRecords loader;
    loader.m_folderNames = m_folderNames;
    loader.m_folderIdsByName = m_folderIdsByName;
    return loader;
}

void NoteRecords::takeLoaded(NoteRecords &&loaded)
{
    m_captionBytes.clear();
    m_details = std::move(loaded.m_details);
    m_detailsText = std::move(loaded.m_detailsText);
    m_committedText = std::move(loaded.m_committedText);
    m_complete = loaded.m_complete;
    m_folderIdsByStoredName = std::move(loaded.m_folderIdsByStoredName);
    m_recentStoredFolders = std::move(loaded.m_recentStoredFolders);
    // The loader's numbers go on from these tables' own.
    m_folderNames = std::move(loaded.m_folderNames);
    m_folderIdsByName = std::move(loaded.m_folderIdsByName);
    m_idsValid = false;
    m_recordNamesByFolded.reset();
}

void NoteRecords::startPerNoteTables(int folderId, bool withCaptions, qint64 captionRoom)
{
    const qsizetype count = noteCount();
    m_folderIds = QList<int>();
    reserveInHugePages(m_folderIds, count);
    m_folderIds.fill(folderId, count);
    // The captions go into one buffer that never grows, so that they can
    // point into it at once; the file's size is room enough (what is not
    // used of it is never touched), and a file that grows while it is read
    // gives its later captions a copy of their own.
    m_keepCaptions = withCaptions;
    m_captions = QByteArrayList();
    reserveInHugePages(m_captions, withCaptions ? count : 0);
    m_captions.resize(withCaptions ? count : 0);
    if (withCaptions && captionRoom > 0) {
        m_captionBytes.reserve(captionRoom);
        adviseHugePages(m_captionBytes.data(), m_captionBytes.capacity());
    }
}

std::optional<QByteArray> NoteRecords::loadPerNote(QIODevice *details, bool withCaptions, bool *readable)
{
    load(QByteArray());
    m_complete = false;
    sortNames(); // what is worked out follows the names' order
    static const QByteArrayList noNames;
    const QByteArrayList &names = m_names ? *m_names : noNames;
    constexpr int notSeen = -2;
    startPerNoteTables(notSeen, withCaptions, details ? details->size() : 0);
    qsizetype own = 0;
    std::optional<QByteArray> second;
    // Records are appended as notes are made, so the next record is most
    // often the note before the last one found among the names (newest
    // first): tried first, it spares a look-up all over memory.
    std::optional<NameIndex> index;
    qsizetype expected = names.size() - 1;
    const auto noteOf = [&](QByteArrayView name) {
        if (expected >= 0 && expected < names.size() && QByteArrayView(names.at(expected)) == name)
            return expected;
        if (!index)
            index.emplace(names);
        return index->find(name);
    };
    const auto take = [&](QByteArrayView line) {
        if (second || isBlankLine(line))
            return;
        const DetailsFieldViews f = parseDetailsViews(line);
        const qsizetype note = noteOf(f.fileName);
        if (note >= 0) {
            expected = note - 1;
            // The names' bytes lie in the folder's order, all over memory:
            // those of the notes coming next are fetched while this one is done.
            constexpr qsizetype ahead = 8;
            if (expected >= ahead)
                __builtin_prefetch(names.at(expected - ahead).constData());
        }
        if (note >= 0 ? m_folderIds.at(note) != notSeen : m_details.contains(f.fileName)) {
            second = f.fileName.isEmpty() ? QByteArray("") : f.fileName.toByteArray();
            return;
        }
        const int folder = internFolder(f.folder);
        // Records of no note are kept: a note may use one of another letter case.
        if (note < 0) {
            m_details.insert(f.fileName, f.caption, f.description, folder);
            return;
        }
        m_folderIds[note] = folder;
        ++own;
        if (!withCaptions)
            return;
        if (m_captionBytes.size() + f.caption.size() > m_captionBytes.capacity()) {
            m_captions[note] = f.caption.toByteArray();
            return;
        }
        m_captions[note] = QByteArray::fromRawData(m_captionBytes.constData() + m_captionBytes.size(), f.caption.size());
        m_captionBytes.append(f.caption.data(), f.caption.size());
    };
    *readable = !details || forEachDetailsLineOf(*details, take);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (m_folderIds.at(i) != notSeen)
            continue;
        const std::optional<Record> record = m_details.isEmpty() ? std::nullopt : findRecord(names.at(i));
        m_folderIds[i] = record ? record->folder : -1;
        if (withCaptions && record)
            m_captions[i] = record->caption;
    }
    m_notesWithOwnRecord = own;
    m_idsValid = true;
    return second;
}

std::optional<QSet<QByteArray>> NoteRecords::ownRecordsAmong(QIODevice &details, const QByteArrayList &names)
{
    NameTable<bool> wanted;
    NameTable<bool> wantedFolded;
    for (const QByteArray &name : names) {
        wanted.insert(name, true);
        wantedFolded.insert(foldedName(name), true);
    }
    QSet<QByteArray> own;
    bool otherCase = false;
    QVarLengthArray<char, 256> folded;
    // Most records are of none of the names: one look-up of the folded name,
    // folded without a byte array of its own, tells.
    const bool read = forEachDetailsLineOf(details, [&](QByteArrayView line) {
        if (otherCase || isBlankLine(line))
            return;
        const QByteArrayView name = detailsLineName(line);
        if (!wantedFolded.contains(foldedNameIn(name, folded)))
            return;
        if (wanted.contains(name))
            own.insert(name.toByteArray());
        else
            otherCase = true;
    });
    if (!read || otherCase)
        return std::nullopt;
    return own;
}

int NoteRecords::internFolder(QByteArrayView storedFolder)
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

const QList<int> &NoteRecords::noteFolderIds()
{
    if (!m_idsValid) {
        const qsizetype count = noteCount();
        m_folderIds.resize(count);
        m_captions.resize(m_keepCaptions ? count : 0);
        m_notesWithOwnRecord = 0;
        // Records are appended as notes are made, so a note's record is most
        // often the one before the last one found (the names are newest
        // first): tried first, it spares a look-up all over memory.
        qsizetype expected = m_details.size() - 1;
        constexpr qsizetype ahead = 8; // the names lie in the folder's order, all over memory: fetched ahead
        for (qsizetype i = 0; i < count; ++i) {
            if (i + ahead < count)
                __builtin_prefetch(m_names->at(i + ahead).constData());
            const QByteArray &name = m_names->at(i);
            const qsizetype at = expected >= 0 && m_details.nameAtIs(expected, name) ? expected : m_details.indexOf(name);
            const std::optional<Record> own = at >= 0 ? std::optional(m_details.recordAt(at)) : std::nullopt;
            if (at >= 0)
                expected = at - 1;
            const std::optional<Record> record = own ? own : findRecord(name);
            m_folderIds[i] = record ? record->folder : -1;
            if (m_keepCaptions)
                m_captions[i] = record ? record->caption : QByteArray();
            m_notesWithOwnRecord += own ? 1 : 0;
        }
        m_idsValid = true;
    }
    return m_folderIds;
}

const QByteArrayList &NoteRecords::noteCaptions()
{
    if (!m_keepCaptions) {
        m_keepCaptions = true;
        m_idsValid = false; // made again with the captions
    }
    noteFolderIds();
    return m_captions;
}

QHash<QString, int> NoteRecords::countsByFolder()
{
    // Per folder number first, then per name: a few names, many notes.
    QList<int> perId(m_folderNames.size() + 1, 0); // the last: notes without a record
    for (int id : noteFolderIds())
        ++perId[id < 0 ? perId.size() - 1 : id];
    QHash<QString, int> counts;
    for (qsizetype id = 0; id < perId.size(); ++id)
        if (perId.at(id) > 0)
            counts[trimControl(id + 1 == perId.size() ? unfiledFolder : m_folderNames.at(id))] += perId.at(id);
    return counts;
}

const QHash<QByteArray, int> &NoteRecords::noteCountsByFolded() const
{
    if (!m_noteCountsByFolded) {
        QHash<QByteArray, int> counts;
        if (m_names) {
            counts.reserve(m_names->size());
            for (const QByteArray &note : std::as_const(*m_names))
                ++counts[foldedName(note)];
        }
        m_noteCountsByFolded = std::move(counts);
    }
    return *m_noteCountsByFolded;
}

bool NoteRecords::hasCaseTwin(const QByteArray &name) const
{
    if (!m_names)
        return true; // not known yet: no guess
    const bool isNote = m_namesSorted ? std::binary_search(m_names->cbegin(), m_names->cend(), name, newestFirst)
                                      : m_names->contains(name);
    return noteCountsByFolded().value(foldedName(name)) > (isNote ? 1 : 0);
}

std::optional<NoteRecords::Record> NoteRecords::findRecord(QByteArrayView name) const
{
    if (const std::optional<Record> own = m_details.find(name))
        return own;
    if (m_details.isEmpty())
        return std::nullopt;
    if (!m_recordNamesByFolded)
        m_recordNamesByFolded.emplace(m_details);
    // Where two notes differ in letter case only, each has its own record or none.
    const QByteArray variant = m_recordNamesByFolded->find(m_details, name);
    if (variant.isEmpty() || hasCaseTwin(name.toByteArray()))
        return std::nullopt;
    return m_details.find(variant);
}

NoteRecords::Change NoteRecords::takeUpdates(const QList<RecordUpdate> &updates)
{
    Change change;
    // A note's own record is the only one it uses, and no other note uses it
    // (any other note differing only in letter case has this one for a
    // twin): its folder number and caption change, nothing else.
    // Names left in the folder's order are found one by one: for more than a
    // few notes the numbers are made again when next needed instead.
    bool idsKept = m_idsValid && m_names.has_value() && (m_namesSorted || updates.size() <= 8);
    for (const RecordUpdate &u : updates) {
        const std::optional<Record> old = m_details.find(u.fileName);
        const qsizetype note = idsKept ? noteIndex(u.fileName) : -1;
        const int oldId = note >= 0 ? m_folderIds.at(note) : old ? old->folder : -1;
        const QString oldFolder = oldId >= 0 ? m_folderNames.at(oldId) : unfiledFolder;
        const int folder = internFolder(u.folder);
        change.foldersChanged = change.foldersChanged || oldFolder != m_folderNames.at(folder);
        m_details.insert(u.fileName, u.caption, u.description, folder);
        if (note >= 0) {
            m_folderIds[note] = folder;
            if (m_keepCaptions)
                m_captions[note] = u.caption;
            m_notesWithOwnRecord += old ? 0 : 1;
        } else {
            idsKept = false;
        }
    }
    m_idsValid = idsKept;
    m_recordNamesByFolded.reset();
    change.idsKept = idsKept;
    return change;
}

std::optional<QByteArrayList> NoteRecords::takeAppended(const QByteArray &added)
{
    QByteArrayList recordNames;
    for (QByteArrayView line : splitDetailsLines(added)) {
        if (isBlankLine(line))
            continue;
        const DetailsFieldViews f = parseDetailsViews(line);
        const QByteArray recordName = f.fileName.toByteArray();
        if (m_details.contains(recordName))
            return std::nullopt; // a second record for the note: a fresh load stops there and says so
        m_details.insert(recordName, f.caption, f.description, internFolder(f.folder));
        if (m_recordNamesByFolded)
            m_recordNamesByFolded->add(m_details, m_details.size() - 1);
        recordNames.append(recordName);
    }
    m_committedText += added;
    m_complete = true;
    return recordNames;
}

bool NoteRecords::haveCaseTwins(const QByteArrayList &fresh) const
{
    QSet<QByteArray> freshFolded;
    freshFolded.reserve(fresh.size());
    for (const QByteArray &name : fresh)
        freshFolded.insert(foldedName(name));
    if (freshFolded.size() < fresh.size())
        return true;
    if (m_noteCountsByFolded) {
        for (const QByteArray &folded : std::as_const(freshFolded))
            if (m_noteCountsByFolded->value(folded) > 0)
                return true;
        return false;
    }
    // One pass along the names rather than a table of every name's folded
    // form, which a large bank would pay for the first new note.
    if (!m_names)
        return false;
    if (fresh.size() <= 8) {
        for (const QByteArray &note : std::as_const(*m_names))
            for (const QByteArray &name : fresh)
                if (foldAlike(note, name))
                    return true;
        return false;
    }
    QVarLengthArray<char, 256> buffer;
    for (const QByteArray &note : std::as_const(*m_names)) {
        const QByteArrayView folded = foldedNameIn(note, buffer);
        if (freshFolded.contains(QByteArray::fromRawData(folded.data(), folded.size())))
            return true;
    }
    return false;
}

NoteRecords::Added NoteRecords::addNotes(const QStringList &fileNames, const NoteStore &store)
{
    // The note files not listed yet, newest first, as the folder's listing would give them.
    sortNames();
    QByteArrayList &names = *m_names;
    Added added;
    for (const QString &fileName : fileNames) {
        const QByteArray name = QFile::encodeName(fileName);
        const auto at = std::lower_bound(names.cbegin(), names.cend(), name, newestFirst);
        if (at != names.cend() && *at == name)
            m_idsValid = false; // the note had no record, or another one
        else if (isNoteFileNameBytes(name) && QFileInfo(store.filePath(fileName)).isFile())
            added.names.append(name);
    }
    std::sort(added.names.begin(), added.names.end(), newestFirst);
    added.names.erase(std::unique(added.names.begin(), added.names.end()), added.names.end());
    if (added.names.isEmpty())
        return added;
    // Another note whose name differs in letter case only may have used a
    // record of this name's letters: the folders are then found again.
    added.idsKept = !haveCaseTwins(added.names) && m_idsValid;
    const bool countsKept = m_noteCountsByFolded.has_value(); // then kept up to date below
    QList<int> freshIds;
    QByteArrayList freshCaptions;
    qsizetype old = 0;
    for (const QByteArray &name : std::as_const(added.names)) {
        old = std::lower_bound(names.cbegin() + old, names.cend(), name, newestFirst) - names.cbegin();
        added.placesBefore.append(old);
        if (added.idsKept) {
            const std::optional<Record> own = m_details.find(name);
            const std::optional<Record> record = own ? own : findRecord(name);
            freshIds.append(record ? record->folder : -1);
            if (m_keepCaptions)
                freshCaptions.append(record ? record->caption : QByteArray());
            m_notesWithOwnRecord += own ? 1 : 0;
        }
        if (countsKept)
            ++(*m_noteCountsByFolded)[foldedName(name)];
    }
    if (!countsKept)
        m_noteCountsByFolded.reset(); // made while the new names were not all counted, if at all
    insertAtPlaces(names, added.placesBefore, added.names);
    if (added.idsKept) {
        insertAtPlaces(m_folderIds, added.placesBefore, std::move(freshIds));
        if (m_keepCaptions)
            insertAtPlaces(m_captions, added.placesBefore, std::move(freshCaptions));
    }
    m_idsValid = added.idsKept;
    m_namesEdited = true; // no longer the folder's listing as read
    ++m_namesVersion;
    return added;
}

bool NoteRecords::forgetErased(const QByteArrayList &droppedRecords, const NameTable<bool> &erased)
{
    for (const QByteArray &name : droppedRecords)
        m_details.remove(name);
    // Where every note has a record of its own, the others keep theirs; a
    // note that took a record of another letter case may have lost it.
    const bool ownRecordsOnly = !m_recordNamesByFolded.has_value();
    m_recordNamesByFolded.reset();
    m_complete = true;
    if (!erased.isEmpty() && m_names) {
        const bool idsKept = ownRecordsOnly && m_idsValid;
        QByteArrayList &names = *m_names;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (erased.contains(names.at(i)))
                continue;
            if (idsKept) {
                m_folderIds[kept] = m_folderIds.at(i);
                if (m_keepCaptions)
                    m_captions[kept] = m_captions.at(i);
            }
            names[kept++] = names.at(i);
        }
        // Each erased note was listed in the Trash by a record of its own.
        if (idsKept) {
            m_notesWithOwnRecord -= names.size() - kept;
            m_folderIds.resize(kept);
            if (m_keepCaptions)
                m_captions.resize(kept);
        }
        names.resize(kept);
        m_namesEdited = true;
        m_noteCountsByFolded.reset();
        ++m_namesVersion;
    }
    if (!ownRecordsOnly)
        m_idsValid = false;
    return ownRecordsOnly;
}

void NoteRecords::makeRoomForNewNote()
{
    if (!m_names)
        return;
    sortNames();
    // The record is added to a copy of the file's text of our own: made now,
    // not by the first append.
    m_committedText.reserve(m_committedText.size() + 4096);
    makeRoomAtFront(*m_names);
    makeRoomAtFront(m_folderIds);
    if (m_keepCaptions)
        makeRoomAtFront(m_captions);
}

QStringList NoteRecords::trashedByFolderIds() const
{
    QByteArrayList trashed;
    const QList<bool> isTrash = trashFolderIds();
    for (qsizetype i = 0; i < m_folderIds.size(); ++i)
        if (m_folderIds.at(i) >= 0 && isTrash.at(m_folderIds.at(i)))
            trashed.append(m_names->at(i));
    // In the list's order, newest first, also where the names are not sorted.
    if (!m_namesSorted)
        std::sort(trashed.begin(), trashed.end(), newestFirst);
    QStringList names;
    names.reserve(trashed.size());
    for (const QByteArray &name : std::as_const(trashed))
        names.append(QFile::decodeName(name));
    return names;
}

QList<bool> NoteRecords::trashFolderIds() const
{
    // As the counts and the lists take a stored folder name: without the
    // spaces and control characters around it.
    QList<bool> isTrash(m_folderNames.size(), false);
    for (qsizetype id = 0; id < m_folderNames.size(); ++id)
        isTrash[id] = trimControl(m_folderNames.at(id)) == trashFolder;
    return isTrash;
}

NoteRecords::FileQuery NoteRecords::filesTrashedByOwnRecord() const
{
    // A record of the note's own name is the one it uses; a record in
    // another letter case serves only a note without one. The tables are
    // shared, not copied (a change on this side would copy them first), and
    // so are the texts their names point into.
    return [isTrash = trashFolderIds(), details = m_details, notes = m_names.value_or(QByteArrayList()),
            texts = QByteArrayList{m_detailsText, m_namesBuffer}] {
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

QByteArrayList NoteRecords::newestNotes(qsizetype count, const std::function<bool(int folderId)> &shows)
{
    QByteArrayList found;
    // Takes the names that pass from those given, in their order, up to count.
    const auto takeFrom = [&](const auto &candidates) {
        found.clear();
        for (const QByteArray &name : candidates) {
            const std::optional<Record> record = findRecord(name);
            if (shows(record ? record->folder : -1)) {
                found.append(name);
                if (found.size() == count)
                    return true;
            }
        }
        return false;
    };
    if (!m_names || count <= 0)
        return found;
    const QByteArrayList &names = *m_names;
    // Past a quarter of the names, sorting them all costs no more.
    for (qsizetype wanted = std::max<qsizetype>(8 * count, 1024); !m_namesSorted && wanted < names.size() / 4;
         wanted *= 8) {
        // The newest names so far in a heap whose top is the oldest of them:
        // most names are turned away by one comparison with it.
        const auto newerFirst = [](const QByteArray &a, const QByteArray &b) { return newestFirst(a, b); };
        QByteArrayList newest;
        newest.reserve(wanted);
        for (const QByteArray &name : names) {
            if (newest.size() < wanted) {
                newest.append(name);
                std::push_heap(newest.begin(), newest.end(), newerFirst);
            } else if (newestFirst(name, newest.first())) {
                std::pop_heap(newest.begin(), newest.end(), newerFirst);
                newest.last() = name;
                std::push_heap(newest.begin(), newest.end(), newerFirst);
            }
        }
        std::sort_heap(newest.begin(), newest.end(), newerFirst);
        if (takeFrom(std::as_const(newest)))
            return found;
    }
    sortNames();
    takeFrom(std::as_const(*m_names));
    return found;
}

NoteRecords::FolderFilter NoteRecords::folderFilter(const QString &folder) const
{
    QList<char> shown(m_folderNames.size() + 1);
    for (qsizetype id = 0; id < m_folderNames.size(); ++id)
        shown[id] = folderShowsNote(folder, m_folderNames.at(id));
    shown.last() = folderShowsNote(folder, QString());
    return {shown};
}

void NoteRecords::forEachShownNote(const QString &folder, const QString &searchText,
                                   const std::function<void(const QByteArray &name, const QByteArray &caption)> &visit)
{
    sortNames();
    // Copies share the tables' data and keep the walk whole if a visitor changes the bank.
    const QByteArrayList captions = noteCaptions();
    const QList<int> folderIds = m_folderIds;
    const QByteArrayList names = m_names.value_or(QByteArrayList());
    const QByteArray namesBuffer = m_namesBuffer; // the bytes the names point into
    const RecordTable::Bytes recordBytes = m_details.bytes(); // and the captions
    // The same choice as the note list's: by folder, then by title as typed
    // into the search box.
    const FolderFilter shows = folderFilter(folder);
    const QByteArray needle = foldedName(searchText.toUtf8());
    static const QByteArray untitled = "...";
    constexpr qsizetype ahead = 8; // names and captions lie all over memory: fetched ahead
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i + ahead < names.size() && i + ahead < captions.size()) {
            __builtin_prefetch(names.at(i + ahead).constData());
            __builtin_prefetch(captions.at(i + ahead).constData());
        }
        if (!shows(folderIds.at(i)))
            continue;
        const QByteArray &caption = captions.at(i).isEmpty() ? untitled : captions.at(i);
        if (!needle.isEmpty() && !foldedName(caption).contains(needle))
            continue;
        visit(names.at(i), caption);
    }
}
