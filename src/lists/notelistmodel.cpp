#include "lists/notelistmodel.h"

#include "general/statusline.h"
#include "general/text.h"
#include "lists/rowselection.h"
#include "notebank/noterowkey.h"
#include "notebank/notestore.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace {
// Whether text holds needle (already lowered), with A-Z of text lowered.
// On UTF-8 bytes this is the same as on characters: only ASCII letters fold.
bool containsFolded(QByteArrayView text, QByteArrayView needle)
{
    const qsizetype n = needle.size();
    for (qsizetype start = 0; start + n <= text.size(); ++start) {
        qsizetype k = 0;
        while (k < n) {
            char c = text.at(start + k);
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
            if (c != needle.at(k))
                break;
            ++k;
        }
        if (k == n)
            return true;
    }
    return false;
}

QString pathOfRowKey(const QString &key)
{
    const qsizetype tab = key.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : key.mid(tab + 1);
}
} // namespace

NoteListModel::NoteListModel(NoteRecords &records, const NoteStore &store, StatusLine &status, QObject *parent)
    : QObject(parent)
    , m_records(records)
    , m_store(store)
    , m_status(status)
    , m_selection(&m_rows)
{
    m_rows.setTitles({QStringLiteral("      Created"), QStringLiteral("      Title / Short summary")});
    // Read out as the date and the title the grid shows; the path stays a hidden part of the key.
    m_rows.setSpokenCell([](const QString &key, const QString &value, int column) {
        return shownBeforeTab(column == 0 ? key : value);
    });
    m_rows.setRowMaker([this](int i) {
        const QByteArray &name = m_listedNames.at(i);
        return std::pair{noteRowKeyInBank(QFile::decodeName(name)), QStringLiteral("   ") + shownCaption(name)};
    });
}

QString NoteListModel::noteRowKeyInBank(const QString &name) const
{
    return noteRowKeyIn(m_store.path(), name);
}

QString NoteListModel::shownCaption(const QByteArray &name) const
{
    const std::optional<NoteRecord> r = m_records.findRecord(name);
    return !r || r->caption.isEmpty() ? QStringLiteral("...") : QString::fromUtf8(r->caption);
}

void NoteListModel::showFolder(const QString &folder)
{
    m_folderCaption = folderCaption(folder);
    m_folderName = folder;
    Q_EMIT currentFolderChanged(folder, m_folderCaption);
}

bool NoteListModel::noteMatches(int source, const QByteArray &needle) const
{
    if (needle.isEmpty())
        return true;
    static const QByteArray untitled = "...";
    if (m_listedCaptionsValid) {
        const QByteArray &caption = m_listedCaptions.at(source);
        return containsFolded(caption.isEmpty() ? untitled : caption, needle);
    }
    const std::optional<NoteRecord> record = m_records.table().find(m_listedNames.at(source));
    const bool titled = record && !record->caption.isEmpty();
    return containsFolded(titled ? record->caption : untitled, needle);
}

void NoteListModel::showNewestRows(int count)
{
    if (isFiltered())
        return; // a search looks at every note of the folder
    m_listedNames = m_records.newestNotes(count, m_records.folderFilter(m_folderName));
    m_listedNamesBuffer = m_records.namesBuffer();
    m_listedCaptions.clear();
    m_listedCaptionsValid = false;
    // Nothing follows a change in these rows: the next change builds the list.
    m_searchSteps.clear();
    QList<int> sources(m_listedNames.size());
    std::iota(sources.begin(), sources.end(), 0);
    showRows(sources);
    setCurrentRow(m_rows.rowCount() > 0 ? 0 : -1);
}

void NoteListModel::showRows(const QList<int> &sources)
{
    m_rows.beginBulkUpdate();
    m_rows.clear();
    m_rows.reserveRows(int(sources.size()));
    // Rows are made when first read: a view shows a screenful of a long list.
    for (int source : sources)
        m_rows.appendMadeLaterRow(source);
    m_rows.endBulkUpdate();
}

bool NoteListModel::followsTables() const
{
    // Only a list built for the current folder and search text, from the
    // folder numbers and captions as they are now, can be changed in place.
    return !m_searchSteps.isEmpty() && m_lastListedFolder == m_folderName && m_records.noteFolderIdsValid()
        && m_records.hasNames() && m_searchSteps.last().needle == asciiLower(m_searchText).toUtf8();
}

std::optional<QList<NoteListModel::Changed>> NoteListModel::changedSources(const QByteArrayList &changedNames)
{
    const QList<int> &folderIds = m_records.noteFolderIds();
    // Only captions listed side by side are compared; else every changed row is made again.
    const QByteArrayList &captions = m_listedCaptionsValid ? m_records.noteCaptions() : m_records.keptCaptions();
    QList<Changed> changed;
    changed.reserve(changedNames.size());
    for (const QByteArray &name : changedNames) {
        const qsizetype note = m_records.noteIndex(name);
        const auto at = std::lower_bound(m_listedNames.cbegin(), m_listedNames.cend(), name, NoteRecords::newestFirst);
        if (note < 0 || at == m_listedNames.cend() || *at != name)
            return std::nullopt;
        const int source = int(at - m_listedNames.cbegin());
        const int id = folderIds.at(note);
        // A row shows the title, not the folder: only a new title remakes it.
        const bool retitled = !m_listedCaptionsValid || m_listedCaptions.at(source) != captions.at(note);
        const QString folder = id < 0 ? QString() : m_records.folderNames().at(id);
        changed.append({source, folderShowsNote(m_folderName, folder), retitled});
        if (m_listedCaptionsValid && retitled)
            m_listedCaptions[source] = captions.at(note);
    }
    if (m_listedCaptionsValid)
        m_listedRecordBytes = m_records.table().bytes(); // what the new captions may point into
    std::sort(changed.begin(), changed.end(), [](const Changed &a, const Changed &b) { return a.source < b.source; });
    changed.erase(std::unique(changed.begin(), changed.end(),
                              [](const Changed &a, const Changed &b) { return a.source == b.source; }),
                  changed.end());
    return changed;
}

namespace {
int rowIn(const QList<int> &sources, int source)
{
    const auto at = std::lower_bound(sources.cbegin(), sources.cend(), source);
    return at != sources.cend() && *at == source ? int(at - sources.cbegin()) : -1;
}
} // namespace

void NoteListModel::updateSearchSteps(const QList<Changed> &changed)
{
    // Each kept list takes the changed notes in or out: a few one by one in
    // place, more in one merge.
    constexpr qsizetype fewChanges = 8;
    for (SearchStep &step : m_searchSteps) {
        if (changed.size() <= fewChanges) {
            for (const Changed &c : changed) {
                const auto at = std::lower_bound(step.sources.cbegin(), step.sources.cend(), c.source);
                const qsizetype place = at - step.sources.cbegin();
                const bool listed = at != step.sources.cend() && *at == c.source;
                const bool wanted = c.inFolder && noteMatches(c.source, step.needle);
                if (listed && !wanted)
                    step.sources.remove(place);
                else if (!listed && wanted)
                    step.sources.insert(place, c.source);
            }
            continue;
        }
        QList<int> merged;
        merged.reserve(step.sources.size() + changed.size());
        auto from = step.sources.cbegin();
        auto appendRange = [&merged](QList<int>::const_iterator first, QList<int>::const_iterator last) {
            merged.resize(merged.size() + (last - first));
            std::copy(first, last, merged.end() - (last - first));
        };
        for (const Changed &c : changed) {
            const auto upTo = std::lower_bound(from, step.sources.cend(), c.source);
            appendRange(from, upTo);
            from = upTo != step.sources.cend() && *upTo == c.source ? upTo + 1 : upTo;
            if (c.inFolder && noteMatches(c.source, step.needle))
                merged.append(c.source);
        }
        appendRange(from, step.sources.cend());
        step.sources = std::move(merged);
    }
}

void NoteListModel::moveChangedRows(const QList<Changed> &changed, const QList<int> &rowsBefore)
{
    const QList<int> &shown = m_searchSteps.last().sources;
    // The rows that go (by their place before, last first, in runs), those
    // that come (by their place after, first first, in runs), and those that
    // stay with a new title.
    QList<std::pair<int, int>> removals; // first, last
    QList<std::pair<int, QList<int>>> insertions; // row, sources
    QList<int> remade;
    for (qsizetype i = changed.size() - 1; i >= 0; --i) {
        const int before = rowsBefore.at(i);
        if (before < 0 || rowIn(shown, changed.at(i).source) >= 0)
            continue;
        if (!removals.isEmpty() && removals.last().first == before + 1)
            removals.last().first = before;
        else
            removals.append({before, before});
    }
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const Changed &c = changed.at(i);
        const int after = rowIn(shown, c.source);
        if (after < 0)
            continue;
        if (rowsBefore.at(i) >= 0) {
            if (c.retitled)
                remade.append(after);
            continue;
        }
        if (!insertions.isEmpty() && insertions.last().first + insertions.last().second.size() == after)
            insertions.last().second.append(c.source);
        else
            insertions.append({after, {c.source}});
    }
    constexpr qsizetype mostRuns = 64;
    if (removals.size() + insertions.size() > mostRuns) {
        // Many scattered rows: one new set of rows costs less than many moves.
        showRows(shown);
        return;
    }
    for (const auto &[first, last] : std::as_const(removals))
        m_rows.removeRowRange(first, last);
    for (const auto &[row, sources] : std::as_const(insertions))
        m_rows.insertMadeLaterRows(row, sources);
    for (qsizetype i = 0; i < remade.size();) {
        qsizetype j = i + 1;
        while (j < remade.size() && remade.at(j) == remade.at(j - 1) + 1)
            ++j;
        m_rows.remakeRowRange(remade.at(i), remade.at(j - 1));
        i = j;
    }
}

bool NoteListModel::updateShownRows(const QByteArrayList &changedNames)
{
    if (!followsTables())
        return false;
    const std::optional<QList<Changed>> changed = changedSources(changedNames);
    if (!changed)
        return false;
    QList<int> rowsBefore; // per changed note, its row before, -1 when it was not shown
    rowsBefore.reserve(changed->size());
    for (const Changed &c : *changed)
        rowsBefore.append(rowIn(m_searchSteps.last().sources, c.source));
    updateSearchSteps(*changed);
    moveChangedRows(*changed, rowsBefore);
    return true;
}

void NoteListModel::listTables()
{
    // Shared, with the bytes they point into, so rows stay valid across a rescan.
    m_listedNames = m_records.names();
    m_listedNamesBuffer = m_records.namesBuffer();
    // The captions side by side only where they are kept or a search wants
    // them: a large bank's list holds no list of every title for nothing.
    m_listedCaptionsValid = m_records.keepsCaptions() || isFiltered();
    m_listedCaptions = m_listedCaptionsValid ? m_records.noteCaptions() : QByteArrayList();
    m_listedRecordBytes = m_records.table().bytes(); // what the captions may point into
}

bool NoteListModel::listsTheNames() const
{
    return m_records.hasNames() && m_listedNames.constData() == m_records.names().constData()
        && m_listedNames.size() == m_records.names().size();
}

bool NoteListModel::followsNames() const
{
    return followsTables() && listsTheNames();
}

void NoteListModel::letGoOfTables()
{
    m_listedNames.clear();
    m_listedCaptions.clear();
}

bool NoteListModel::showAddedNotes(const NoteRecords::Added &added)
{
    const int row = currentRow();
    for (SearchStep &step : m_searchSteps)
        renumberAfterInsertions(step.sources, added.placesBefore);
    m_rows.renumberAfterInsertions(added.placesBefore);
    listTables();
    // The added notes are now changed notes that were not listed before.
    if (!updateShownRows(added.names))
        return false;
    // The list keeps its current row by number, as a rebuild of the same folder does.
    const int rows = m_rows.rowCount();
    if (row >= 0 && row < rows)
        setCurrentRow(row);
    else if (rows > 0)
        setCurrentRow(0);
    return true;
}

void NoteListModel::makeRoomForNewNote()
{
    // The new note is the newest: it goes to the front of the names, the
    // per-note tables and the shown list, which get room there now. The
    // list's copies are let go meanwhile, and share the tables again after.
    const bool namesListed = m_records.hasNames() && m_listedNames.constData() == m_records.names().constData();
    const bool captionsListed = m_records.keepsCaptions() && m_listedCaptionsValid
        && m_listedCaptions.constData() == m_records.keptCaptions().constData();
    if (namesListed)
        m_listedNames.clear();
    if (captionsListed)
        m_listedCaptions.clear();
    m_records.makeRoomForNewNote();
    if (namesListed)
        m_listedNames = m_records.names();
    if (captionsListed)
        m_listedCaptions = m_records.keptCaptions();
    for (SearchStep &step : m_searchSteps)
        makeRoomAtFront(step.sources);
    m_rows.makeRoomAtTop();
}

bool NoteListModel::followRecordChange(const QByteArrayList &names, bool idsKept)
{
    const int row = currentRow();
    const bool rebuilt = !idsKept || !updateShownRows(names);
    if (rebuilt)
        build(m_folderName);
    // As after a rebuild: the row of the same number, or the one above when
    // the list got shorter, else the first.
    const int rows = m_rows.rowCount();
    if (row >= 0)
        setCurrentRow(row < rows ? row : row - 1 < rows && row - 1 >= 0 ? row - 1 : rows > 0 ? 0 : -1);
    return rebuilt;
}

void NoteListModel::followRefiledNotes(const QByteArrayList &names)
{
    const int row = currentRow();
    if (names.contains(QByteArray()) || !updateShownRows(names)) {
        build(m_folderName);
    } else if (row >= 0) {
        // As a rebuild keeps the place: the row of the same number, else the first.
        setCurrentRow(row < m_rows.rowCount() ? row : (m_rows.rowCount() > 0 ? 0 : -1));
    }
}

void NoteListModel::rebuildKeepingRow()
{
    const int row = currentRow();
    build(m_folderName);
    if (row >= 0 && row < m_rows.rowCount())
        setCurrentRow(row);
    else if (row - 1 >= 0 && row - 1 < m_rows.rowCount())
        setCurrentRow(row - 1);
}

void NoteListModel::rebuildKeepingNotes()
{
    const int row = currentRow();
    const QString current = row >= 0 && row < m_rows.rowCount() ? m_rows.keyAt(row) : QString();
    QStringList selected;
    for (int r : selectedRows(m_selection))
        if (r != row && r < m_rows.rowCount())
            selected.append(m_rows.keyAt(r));
    const int topRow = m_topRow;
    build(m_folderName);
    const int again = current.isEmpty() ? -1 : m_rows.rowOfKey(current);
    if (again < 0)
        return; // the note left: the place in the list stays
    setCurrentRow(again);
    for (const QString &key : std::as_const(selected))
        if (const int r = m_rows.rowOfKey(key); r >= 0)
            m_selection.select(m_rows.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows that came or went above the current one move the view with it.
    m_topRow = std::max(0, topRow + again - row);
    Q_EMIT topRowRestored(m_topRow);
}

void NoteListModel::build(const QString &folder)
{
    m_records.sortNames();
    const int row = currentRow();
    const int topRow = m_topRow;
    const QByteArray search = asciiLower(m_searchText).toUtf8();

    const QList<int> &folderIds = m_records.noteFolderIds();
    listTables();
    const NoteRecords::FolderFilter shows = m_records.folderFilter(folder);
    SearchStep all;
    for (int i = 0; i < m_listedNames.size(); ++i)
        if (shows(folderIds.at(i)))
            all.sources.append(i);
    m_searchSteps = {all};
    if (!search.isEmpty()) {
        SearchStep found{search, {}};
        for (int i : std::as_const(all.sources))
            if (noteMatches(i, search))
                found.sources.append(i);
        m_searchSteps.append(found);
    }
    showRows(m_searchSteps.last().sources);

    // Rebuilding the same folder keeps the user's place; a new folder starts at the top.
    if (m_lastListedFolder == m_folderName) {
        if (row >= 0 && row < m_rows.rowCount())
            setCurrentRow(row);
        else if (m_rows.rowCount() > 0)
            setCurrentRow(0);
        m_topRow = topRow;
        Q_EMIT topRowRestored(topRow);
    } else {
        setCurrentRow(m_rows.rowCount() > 0 ? 0 : -1);
        m_topRow = 0;
    }
    m_lastListedFolder = m_folderName;
}
void NoteListModel::filter(const QString &text)
{
    m_searchText = text;
    if (m_searchSteps.isEmpty() || m_lastListedFolder != m_folderName) {
        build(m_folderName);
        return;
    }
    // A search runs along the titles side by side, taken when it begins.
    if (!m_listedCaptionsValid && listsTheNames()) {
        m_listedCaptions = m_records.noteCaptions();
        m_listedRecordBytes = m_records.table().bytes();
        m_listedCaptionsValid = true;
    }
    const QByteArray needle = asciiLower(text).toUtf8();
    // Every note holding the new text is in any list made for a part of it.
    qsizetype from = 0;
    for (qsizetype i = 1; i < m_searchSteps.size(); ++i)
        if (m_searchSteps.at(i).sources.size() < m_searchSteps.at(from).sources.size()
            && needle.contains(m_searchSteps.at(i).needle))
            from = i;
    SearchStep step{needle, {}};
    if (m_searchSteps.at(from).needle == needle) {
        step.sources = m_searchSteps.at(from).sources;
    } else {
        for (int i : m_searchSteps.at(from).sources)
            if (noteMatches(i, needle))
                step.sources.append(i);
    }

    // A key that keeps every shown row (the first letter of a common word)
    // leaves the list, its selection and its place alone.
    if (m_searchSteps.last().sources != step.sources) {
        const int current = m_rows.sourceAt(currentRow());
        showRows(step.sources);
        const auto at = std::lower_bound(step.sources.cbegin(), step.sources.cend(), current);
        if (current >= 0 && at != step.sources.cend() && *at == current)
            setCurrentRow(int(at - step.sources.cbegin()));
        else
            setCurrentRow(step.sources.isEmpty() ? -1 : 0);
    }

    // A few recent texts are kept, so that Backspace goes back without a full pass.
    constexpr qsizetype keptSteps = 16;
    if (m_searchSteps.size() > keptSteps)
        m_searchSteps.remove(1);
    m_searchSteps.append(std::move(step));
}

void NoteListModel::clearSearch()
{
    const QString text = m_searchText;
    m_searchText.clear();
    Q_EMIT searchCleared();
    if (!text.isEmpty()) {
        m_status.setStatusText(QStringLiteral("Reloading ..."));
        build(m_folderName);
        m_status.clearStatusText();
    }
}

int NoteListModel::folderNoteCount() const
{
    return m_searchSteps.isEmpty() ? m_rows.rowCount() : int(m_searchSteps.first().sources.size());
}

QString NoteListModel::heading() const
{
    if (!isFiltered())
        return m_folderCaption;
    return QStringLiteral("%1 \u2014 \u201c%2\u201d: %3 of %4 shown")
        .arg(m_folderCaption, m_searchText)
        .arg(m_rows.rowCount())
        .arg(folderNoteCount());
}

QString NoteListModel::countText(int bankNotes) const
{
    if (!isFiltered())
        return noteCountText(bankNotes);
    return QStringLiteral("%1 of %2 notes").arg(groupedNumber(m_rows.rowCount()), groupedNumber(folderNoteCount()));
}

int NoteListModel::rowOfNote(const QString &name) const
{
    const QByteArray bare = QFile::encodeName(name);
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const int source = m_rows.sourceAt(row);
        if (source >= 0 && source < m_listedNames.size() && m_listedNames.at(source) == bare)
            return row;
    }
    return -1;
}

int NoteListModel::currentRow() const
{
    return currentRowOf(m_selection);
}

void NoteListModel::setCurrentRow(int row)
{
    selectOnlyRow(m_selection, row);
}

QString NoteListModel::selectedNotePath() const
{
    return pathOfRowKey(m_rows.keyAt(currentRow()));
}

bool NoteListModel::hasMultiSelection() const
{
    return selectionSpansRows(m_selection);
}

QStringList NoteListModel::selectedNotePaths() const
{
    QStringList paths;
    if (hasMultiSelection()) {
        for (int row : selectedRows(m_selection))
            paths.append(trimControl(pathOfRowKey(m_rows.keyAt(row))));
    } else if (const QString path = selectedNotePath(); !path.isEmpty()) {
        paths.append(path);
    }
    return paths;
}

void NoteListModel::collapseSelection()
{
    const QList<int> rows = selectedRows(m_selection);
    if (!rows.isEmpty())
        setCurrentRow(rows.first());
}
