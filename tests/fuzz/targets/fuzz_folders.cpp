// folders.txt as anyone may leave it, then folder operations read from the
// rest of the input (after a NUL): "a name", "r old<TAB>new", "d name",
// "t name" (delete, notes to the Trash), "m name<TAB>before", "h name" (hide).
// No operation may lose or add a record, and both files must stay readable.

#include "fuzzsupport.h"

#include "general/prompter.h"
#include "general/statusline.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "notebank/notedetails.h"

#include <QSet>

namespace {
// The file names of the records, in file order: what no folder operation changes.
QList<QByteArray> recordNames(const QByteArray &details)
{
    QList<QByteArray> names;
    for (QByteArrayView line : splitDetailsLines(details))
        if (!isBlankLine(line))
            names.append(parseDetailsViews(line).fileName.toByteArray());
    return names;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScratchFolder bankFolder("folders");
    bankFolder.clear();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    const QByteArray folders = cut < 0 ? input : input.left(cut);
    const QByteArray script = cut < 0 ? QByteArray() : input.mid(cut + 1);
    writeBytes(bankFolder.file(QStringLiteral("folders.txt")), folders);

    // A note in each of the first folders, one unfiled, one trashed.
    QByteArray details;
    int i = 0;
    auto addNote = [&](const QByteArray &folder) {
        const QByteArray name = QByteArrayLiteral("recording.20230101.1200%1.000.mp3").replace("%1", QByteArray::number(10 + i++));
        writeBytes(bankFolder.file(QString::fromLatin1(name)), "ID3");
        details += name + "\tnote\t\t" + folder + "\n";
    };
    for (QByteArrayView line : splitDetailsLines(folders))
        if (i < 8 && !line.contains('\t'))
            addNote(line.trimmed().toByteArray());
    addNote(QByteArray());
    addNote("[ Trash ]");
    writeBytes(bankFolder.file(QStringLiteral("details.txt")), details);
    const QList<QByteArray> records = recordNames(details);

    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    bank.setNoteBankPath(bankFolder.path());
    bank.scanNoteFiles();
    lists.reloadFolderList();
    bank.loadNoteDetails();

    int steps = 0;
    for (QByteArrayView line : splitDetailsLines(script)) {
        if (line.size() < 2 || ++steps > 12)
            break;
        const QList<QByteArray> args = line.sliced(2).toByteArray().split('\t');
        const QString first = QString::fromUtf8(args.value(0));
        const QString second = QString::fromUtf8(args.value(1));
        switch (line.at(0)) {
        case 'a':
            bank.addFolder(first);
            break;
        case 'r':
            bank.renameUserFolder(first, second);
            break;
        case 'd':
            bank.deleteFolder(first, unfiledFolder);
            break;
        case 't':
            bank.deleteFolder(first, trashFolder);
            break;
        case 'm':
            bank.moveFolder(first, second);
            break;
        case 'h':
            bank.toggleFolderHidden(first);
            lists.reloadFolderList();
            break;
        default:
            break;
        }
        FUZZ_CHECK(recordNames(readBytes(bankFolder.file(QStringLiteral("details.txt")))) == records);
        const QStringList names = bank.readFolderNames();
        for (const QString &name : names)
            FUZZ_CHECK(!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')));
        FUZZ_CHECK(lists.folderCount(allNotesFolder) >= 0);
    }
    lists.recountFolders();
    int inFolders = 0;
    for (const QString &key : lists.folders().keys())
        if (folderOfRowKey(key) != allNotesFolder)
            inFolders += lists.folderCount(folderOfRowKey(key));
    // A note is counted once, in its folder when that has a row.
    FUZZ_CHECK(inFolders <= int(records.size()));
    return 0;
}
