// details.txt as anyone may leave it: the loader, the lists, counts and
// searches over it, and one record changed. After the change the table must
// equal a fresh load's, and every other record must be kept byte for byte.

#include "fuzzsupport.h"

#include "general/prompter.h"
#include "general/statusline.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "notebank/notedetails.h"
#include "notebank/recordedits.h"

#include <QFileInfo>

namespace {
// False when a second record for one note stopped the load.
bool openLikeStartUp(BankLists &lists, const QString &path)
{
    NoteBank &bank = lists.bank();
    bank.setNoteBankPath(path);
    bank.scanNoteFiles();
    lists.reloadFolderList();
    return bank.loadNoteDetails();
}

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> out;
    for (QByteArrayView line : splitDetailsLines(text))
        out.append(line.toByteArray());
    return out;
}
}

namespace {
// The pure edits on the text as it is. Setting a note's fields changes or
// adds one record; refiling a folder changes exactly the records filed under
// it, each update being what its new line reads. Every other line stays byte
// for byte.
void checkPureEdits(const QByteArray &input)
{
    const QList<QByteArray> before = lines(input);
    const QString name = before.isEmpty() ? QStringLiteral("recording.20230101.120000.000.mp3")
                                          : QString::fromUtf8(parseDetailsViews(before.first()).fileName);
    const EditedRecords titled = setNoteFields(input, {name}, {QStringLiteral("T"), QString(), QString()}, nullptr);
    const QList<QByteArray> retitled = lines(titled.text.joined());
    FUZZ_CHECK(titled.updates.size() <= 1);
    FUZZ_CHECK(retitled.size() == before.size() || retitled.size() == before.size() + 1);
    int differing = int(retitled.size() - before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before.at(i) != retitled.at(i) ? 1 : 0;
    FUZZ_CHECK(differing <= 1);

    // A record's fields are text: NUL bytes, byte-order marks inside and
    // bytes that are no UTF-8 are not names the program gives an edit.
    QByteArray from;
    for (const QByteArray &line : before)
        if (!isBlankLine(line)) {
            from = parseDetailsViews(line).folder.toByteArray();
            break;
        }
    // Written a block at a time, the refiled text is the same; whether a
    // record changes is known before anything is written.
    const QString fromName = QString::fromUtf8(from);
    const RefiledRecords anyRefiled = refileFolderRecords(input, fromName, QStringLiteral("Elsewhere"), UpdateList::Skipped);
    QByteArray written;
    const qsizetype writtenChanges = writeRefiledRecords(input, fromName, QStringLiteral("Elsewhere"),
                                                         [&written](QByteArrayView block) {
                                                             written += block;
                                                             return true;
                                                         });
    FUZZ_CHECK(hasRecordFiledUnder(input, fromName.toUtf8()) == (anyRefiled.changed > 0));
    FUZZ_CHECK(writtenChanges == anyRefiled.changed);
    FUZZ_CHECK(anyRefiled.changed == 0 ? anyRefiled.text == input : written == anyRefiled.text);
    FUZZ_CHECK(writeRefiledRecords(input, fromName, QStringLiteral("Elsewhere"), [](QByteArrayView) { return false; })
               == -1);
    FUZZ_CHECK(titled.text.size() == titled.text.joined().size());

    const QByteArray body = input.mid(startsWithByteOrderMark(input) ? utf8ByteOrderMark.size() : 0);
    if (body.contains('\0') || body.contains(utf8ByteOrderMark.toByteArray()) || body.contains('\r')
        || QString::fromUtf8(body).toUtf8() != body)
        return;
    const RefiledRecords refiled = refileFolderRecords(input, QString::fromUtf8(from), QStringLiteral("Elsewhere"));
    FUZZ_CHECK(refiled.changed == refiled.updates.size());
    FUZZ_CHECK(refileFolderRecords(input, QString::fromUtf8(from), QStringLiteral("Elsewhere"), UpdateList::Skipped).text
               == refiled.text);
    const QList<QByteArray> after = lines(refiled.text);
    FUZZ_CHECK(refiled.updates.isEmpty() ? refiled.text == input : after.size() == before.size());
    qsizetype update = 0;
    for (qsizetype i = 0; i < before.size() && !refiled.updates.isEmpty(); ++i) {
        if (isBlankLine(before.at(i)) || parseDetailsViews(before.at(i)).folder != from) {
            FUZZ_CHECK(after.at(i) == before.at(i));
            continue;
        }
        FUZZ_CHECK(update < refiled.updates.size());
        const DetailsFieldViews read = parseDetailsViews(after.at(i));
        FUZZ_CHECK(read.folder == "Elsewhere" && read.fileName == refiled.updates.at(update).fileName);
        FUZZ_CHECK(read.caption == refiled.updates.at(update++).caption);
    }
    FUZZ_CHECK(update == refiled.updates.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScratchFolder bankFolder("details");
    bankFolder.clear();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    checkPureEdits(input);
    const QString details = bankFolder.file(QStringLiteral("details.txt"));
    writeBytes(details, input);
    writeBytes(bankFolder.file(QStringLiteral("folders.txt")), "Later\r\n[ Trash ]\r\nImportant\r\n");
    // The notes are the record names that can be files, so lookups find them.
    int made = 0;
    for (QByteArrayView line : splitDetailsLines(input)) {
        const QByteArrayView name = parseDetailsViews(line).fileName;
        // A backslash in a note's name is read as a folder separator (bareFileName): left out.
        if (made < 12 && isNoteFileNameBytes(name) && !name.contains('/') && !name.contains('\\') && !name.contains('\0')
            && writeBytes(bankFolder.path() + QLatin1Char('/') + QFile::decodeName(name.toByteArray()), "ID3"))
            ++made;
    }

    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    openLikeStartUp(lists, bankFolder.path());

    // Every folder, then a search cut from the input.
    const QString search = QString::fromUtf8(input.mid(input.size() / 2, 3));
    for (const QString &key : lists.folders().keys()) {
        lists.selectFolderRow(folderOfRowKey(key));
        lists.showFolder(lists.selectedFolderName());
        lists.refreshNoteList();
        (void)lists.noteList().rowTexts();
    }
    lists.setSearchText(search);
    lists.refreshNoteList();
    for (const QString &row : lists.noteList().rowTexts())
        FUZZ_CHECK(row.contains(QLatin1Char('\t')));
    lists.clearNoteSearch();
    (void)bank.listNotesInFolder(trashFolder, true);
    const std::optional<QStringList> trashedOrNone = bank.trashedNoteFiles();
    FUZZ_CHECK(trashedOrNone.has_value()); // the records were readable a moment ago
    const QStringList &trashed = *trashedOrNone;
    FUZZ_CHECK(trashed.size() <= bank.noteFiles().size());
    FUZZ_CHECK(lists.folderCount(trashFolder) == trashed.size());
    for (const QString &path : bank.noteFiles())
        (void)bank.getNoteDetails(QFileInfo(path).fileName());

    // One record changed.
    if (bank.noteFiles().isEmpty())
        return 0;
    const QString changed = QFileInfo(bank.noteFiles().first()).fileName();
    const QList<QByteArray> before = lines(input);
    if (!bank.writeOneNoteDetails(changed, QStringLiteral("fuzzed title"), QString(), QStringLiteral("Later")))
        return 0;
    const QByteArray written = readBytes(details);
    FUZZ_CHECK(startsWithByteOrderMark(written) == startsWithByteOrderMark(input));
    const QList<QByteArray> after = lines(written);
    FUZZ_CHECK(after.size() == before.size() || after.size() == before.size() + 1);
    int differing = after.size() - before.size();
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before.at(i) != after.at(i) ? 1 : 0;
    FUZZ_CHECK(differing <= 1);

    NoteBank fresh(status, prompter);
    BankLists freshLists(fresh);
    const bool complete = openLikeStartUp(freshLists, bankFolder.path());
    FUZZ_CHECK(bank.getNoteDetails(changed) == fresh.getNoteDetails(changed));
    // Records after a second record for one note are not loaded, the changed one included.
    FUZZ_CHECK(!complete || bank.getNoteDetails(changed).caption == QStringLiteral("fuzzed title"));
    for (const QString &path : fresh.noteFiles()) {
        const QString name = QFileInfo(path).fileName();
        FUZZ_CHECK(bank.getNoteDetails(name) == fresh.getNoteDetails(name));
    }
    for (const QString &key : freshLists.folders().keys())
        FUZZ_CHECK(lists.folderCount(folderOfRowKey(key)) == freshLists.folderCount(folderOfRowKey(key)));
    return 0;
}
