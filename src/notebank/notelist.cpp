// The note list of the current folder, the title search and the selection.

#include "notebank/notebank.h"

#include "general/statusline.h"
#include "general/text.h"

#include <algorithm>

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

const QString dateIndent = QStringLiteral("   ");
const QString pathGap = QString(23, QLatin1Char(' ')) + QLatin1Char('\t');

QString pathOfRowKey(const QString &key)
{
    const qsizetype tab = key.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : key.mid(tab + 1);
}
}

QString NoteBank::noteRowKey(const QString &path)
{
    QString key;
    key.reserve(dateIndent.size() + 20 + pathGap.size() + path.size());
    key += dateIndent;
    appendNoteDateText(key, path);
    key += pathGap;
    key += path;
    return key;
}

QString NoteBank::noteRowKeyInBank(const QString &name) const
{
    // The same text as noteRowKey(notePathInBank(name)), built in one piece.
    QStringView base(m_path);
    if (base.endsWith(u'/') || base.endsWith(u'\\'))
        base.chop(1);
    QString key;
    key.reserve(dateIndent.size() + 20 + pathGap.size() + base.size() + 1 + name.size());
    key += dateIndent;
    appendNoteDateText(key, name);
    key += pathGap;
    key += base;
    key += u'/';
    key += name;
    return key;
}

QString NoteBank::folderCaption(const QString &folder)
{
    if (folder == unfiledFolder)
        return QStringLiteral("Unfiled notes");
    if (folder == trashFolder)
        return QStringLiteral("Deleted notes");
    if (folder == allNotesFolder)
        return QStringLiteral("All notes");
    qsizetype start = 0;
    while (start < folder.size() && QStringView(u"\t :=-.").contains(folder.at(start)))
        ++start;
    return trimControl(folder.mid(start));
}

bool NoteBank::folderShowsNote(const QString &shownFolder, const QString &noteFolder)
{
    if (shownFolder == unfiledFolder)
        return noteFolder == unfiledFolder || noteFolder.isEmpty();
    if (shownFolder == trashFolder)
        return noteFolder == trashFolder;
    if (shownFolder == allNotesFolder)
        return noteFolder != trashFolder;
    return noteFolder == shownFolder;
}

void NoteBank::showFolder(const QString &folder)
{
    m_currentFolderCaption = folderCaption(folder);
    m_currentFolderName = folder;
    Q_EMIT currentFolderChanged(folder, m_currentFolderCaption);
}

bool NoteBank::noteMatches(int source, const QByteArray &needle) const
{
    if (needle.isEmpty())
        return true;
    static const QByteArray untitled = "...";
    if (m_listedCaptionsValid) {
        const QByteArray &caption = m_listedCaptions.at(source);
        return containsFolded(caption.isEmpty() ? untitled : caption, needle);
    }
    const NoteRecord *record = m_details.find(m_listedNames.at(source));
    const bool titled = record && !record->caption.isEmpty();
    return containsFolded(titled ? record->caption : untitled, needle);
}

void NoteBank::showNoteRows(const QList<int> &sources)
{
    m_noteList.beginBulkUpdate();
    m_noteList.clear();
    m_noteList.reserveRows(int(sources.size()));
    // Rows are made when first read: a view shows a screenful of a long list.
    for (int source : sources)
        m_noteList.appendMadeLaterRow(source);
    m_noteList.endBulkUpdate();
}

bool NoteBank::listFollowsTables() const
{
    // Only a list built for the current folder and search text, from the
    // folder numbers and captions as they are now, can be changed in place.
    return !m_searchSteps.isEmpty() && m_lastListedFolder == m_currentFolderName && m_noteFolderIdsValid && m_noteNames
        && m_searchSteps.last().needle == asciiLower(m_searchText).toUtf8();
}

bool NoteBank::updateShownRows(const QByteArrayList &changedNames)
{
    if (!listFollowsTables())
        return false;

    // The changed notes by their number in the listed names, ascending, and
    // whether the folder shows them now.
    struct Changed
    {
        int source;
        bool inFolder;
        bool retitled;
    };
    QList<Changed> changed;
    changed.reserve(changedNames.size());
    for (const QByteArray &name : changedNames) {
        const qsizetype note = noteIndex(name);
        const auto at = std::lower_bound(m_listedNames.cbegin(), m_listedNames.cend(), name, newestFirst);
        if (note < 0 || at == m_listedNames.cend() || *at != name)
            return false;
        const int source = int(at - m_listedNames.cbegin());
        const int id = m_noteFolderIds.at(note);
        // A row shows the title, not the folder: only a new title remakes it.
        const bool retitled = !m_listedCaptionsValid || m_listedCaptions.at(source) != m_noteCaptions.at(note);
        changed.append({source, folderShowsNote(m_currentFolderName, id < 0 ? QString() : m_folderNames.at(id)),
                        retitled});
        if (m_listedCaptionsValid && retitled)
            m_listedCaptions[source] = m_noteCaptions.at(note);
    }
    std::sort(changed.begin(), changed.end(), [](const Changed &a, const Changed &b) { return a.source < b.source; });
    changed.erase(std::unique(changed.begin(), changed.end(),
                              [](const Changed &a, const Changed &b) { return a.source == b.source; }),
                  changed.end());

    auto rowIn = [](const QList<int> &sources, int source) {
        const auto at = std::lower_bound(sources.cbegin(), sources.cend(), source);
        return at != sources.cend() && *at == source ? int(at - sources.cbegin()) : -1;
    };
    QList<int> rowsBefore; // per changed note, its row before, -1 when it was not shown
    rowsBefore.reserve(changed.size());
    for (const Changed &c : std::as_const(changed))
        rowsBefore.append(rowIn(m_searchSteps.last().sources, c.source));

    // Each kept list takes the changed notes in or out: a few one by one in
    // place, more in one merge.
    constexpr qsizetype fewChanges = 8;
    for (SearchStep &step : m_searchSteps) {
        if (changed.size() <= fewChanges) {
            for (const Changed &c : std::as_const(changed)) {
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
        for (const Changed &c : std::as_const(changed)) {
            const auto upTo = std::lower_bound(from, step.sources.cend(), c.source);
            appendRange(from, upTo);
            from = upTo != step.sources.cend() && *upTo == c.source ? upTo + 1 : upTo;
            if (c.inFolder && noteMatches(c.source, step.needle))
                merged.append(c.source);
        }
        appendRange(from, step.sources.cend());
        step.sources = std::move(merged);
    }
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
        showNoteRows(shown);
        return true;
    }
    for (const auto &[first, last] : std::as_const(removals))
        m_noteList.removeRowRange(first, last);
    for (const auto &[row, sources] : std::as_const(insertions))
        m_noteList.insertMadeLaterRows(row, sources);
    for (qsizetype i = 0; i < remade.size();) {
        qsizetype j = i + 1;
        while (j < remade.size() && remade.at(j) == remade.at(j - 1) + 1)
            ++j;
        m_noteList.remakeRowRange(remade.at(i), remade.at(j - 1));
        i = j;
    }
    return true;
}

void NoteBank::listTables()
{
    // Shared, with the bytes they point into, so rows stay valid across a rescan.
    m_listedNames = *m_noteNames;
    m_listedNamesBuffer = m_noteNamesBuffer;
    m_listedCaptions = m_noteCaptions;
    m_listedDetailsText = m_detailsText; // what the captions may point into
    m_listedCaptionsValid = true;
}

bool NoteBank::showAddedNotes(const QByteArrayList &addedNames, const QList<qsizetype> &placesBefore)
{
    for (SearchStep &step : m_searchSteps)
        renumberAfterInsertions(step.sources, placesBefore);
    m_noteList.renumberAfterInsertions(placesBefore);
    listTables();
    // The added notes are now changed notes that were not listed before.
    return updateShownRows(addedNames);
}

void NoteBank::buildNoteList(const QString &folder)
{
    scanNoteFilesOnce();
    sortNoteNames();
    const int row = currentNoteRow();
    const int topRow = m_noteTopRow;
    const QByteArray search = asciiLower(m_searchText).toUtf8();

    const QList<int> &folderIds = noteFolderIds();
    listTables();
    // Whether the folder shows a note is decided once per folder name.
    QList<char> shown(m_folderNames.size());
    for (qsizetype id = 0; id < m_folderNames.size(); ++id)
        shown[id] = folderShowsNote(folder, m_folderNames.at(id));
    const bool shownWithoutRecord = folderShowsNote(folder, QString());
    SearchStep all;
    for (int i = 0; i < m_listedNames.size(); ++i) {
        const int id = folderIds.at(i);
        if (id < 0 ? shownWithoutRecord : shown.at(id))
            all.sources.append(i);
    }
    m_searchSteps = {all};
    if (!search.isEmpty()) {
        SearchStep found{search, {}};
        for (int i : std::as_const(all.sources))
            if (noteMatches(i, search))
                found.sources.append(i);
        m_searchSteps.append(found);
    }
    showNoteRows(m_searchSteps.last().sources);

    // Rebuilding the same folder keeps the user's place; a new folder starts at the top.
    if (m_lastListedFolder == m_currentFolderName) {
        if (row >= 0 && row < m_noteList.rowCount())
            setCurrentNoteRow(row);
        else if (m_noteList.rowCount() > 0)
            setCurrentNoteRow(0);
        m_noteTopRow = topRow;
        Q_EMIT noteTopRowRestored(topRow);
    } else {
        setCurrentNoteRow(m_noteList.rowCount() > 0 ? 0 : -1);
        m_noteTopRow = 0;
    }
    m_lastListedFolder = m_currentFolderName;
}

void NoteBank::filterNoteList(const QString &text)
{
    m_searchText = text;
    if (m_searchSteps.isEmpty() || m_lastListedFolder != m_currentFolderName) {
        buildNoteList(m_currentFolderName);
        return;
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
        const int current = m_noteList.sourceAt(currentNoteRow());
        showNoteRows(step.sources);
        const auto at = std::lower_bound(step.sources.cbegin(), step.sources.cend(), current);
        if (current >= 0 && at != step.sources.cend() && *at == current)
            setCurrentNoteRow(int(at - step.sources.cbegin()));
        else
            setCurrentNoteRow(step.sources.isEmpty() ? -1 : 0);
    }

    // A few recent texts are kept, so that Backspace goes back without a full pass.
    constexpr qsizetype keptSteps = 16;
    if (m_searchSteps.size() > keptSteps)
        m_searchSteps.remove(1);
    m_searchSteps.append(std::move(step));
}

void NoteBank::refreshNoteList()
{
    buildNoteList(m_currentFolderName);
}

void NoteBank::clearNoteSearch()
{
    const QString text = m_searchText;
    m_searchText.clear();
    Q_EMIT searchCleared();
    if (!text.isEmpty()) {
        m_status.setStatusText(QStringLiteral("Reloading ..."));
        buildNoteList(m_currentFolderName);
        m_status.clearStatusText();
    }
}

int NoteBank::currentNoteRow() const
{
    return currentRow(m_noteSelection);
}

void NoteBank::setCurrentNoteRow(int row)
{
    selectRow(m_noteSelection, row);
}

QString NoteBank::selectedNotePath() const
{
    return pathOfRowKey(m_noteList.keyAt(currentNoteRow()));
}

namespace {
// Selected rows in row order, each row once.
QList<int> selectedRows(const QItemSelectionModel &selection)
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selection.selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
}

bool NoteBank::hasMultiSelection() const
{
    int top = INT_MAX;
    int bottom = -1;
    for (const QItemSelectionRange &range : m_noteSelection.selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    return bottom > top;
}

QStringList NoteBank::selectedNotePaths() const
{
    QStringList paths;
    if (hasMultiSelection()) {
        for (int row : selectedRows(m_noteSelection))
            paths.append(trimControl(pathOfRowKey(m_noteList.keyAt(row))));
    } else if (const QString path = selectedNotePath(); !path.isEmpty()) {
        paths.append(path);
    }
    return paths;
}

void NoteBank::collapseNoteSelection()
{
    const QList<int> rows = selectedRows(m_noteSelection);
    if (!rows.isEmpty())
        setCurrentNoteRow(rows.first());
}
