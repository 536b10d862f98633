#include "notebank/trasherasure.h"

#include "general/fileremoval.h"
#include "general/prompter.h"
#include "notebank/notebank.h"

#include <thread>

int eraseTrashedNotes(NoteBank &bank, Prompter &prompter, NoteBank::Listing listing)
{
    // Without readable records it is not known which notes are in the Trash.
    const std::optional<QStringList> trashed = bank.trashedNoteFiles(listing);
    if (!trashed) {
        prompter.showError(QStringLiteral("The note details file or the note bank folder could not be read:|%1|"
                                          "Nothing was erased.")
                               .arg(bank.detailsFilePath()));
        return 0;
    }
    // Only note files of the bank itself: a hand-edited record may name anything.
    QStringList erasable;
    for (const QString &name : *trashed)
        if (isNoteFileName(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
            erasable.append(name);
    // The cleaned details.txt, as it will be once these files are gone, is
    // worked out and goes to the disk while they go: the removals wait on the
    // disk, and nothing else touches the bank meanwhile.
    NoteBank::CleanUpAhead ahead;
    std::vector<bool> gone;
    if (!erasable.isEmpty()) {
        const QString folder = bank.noteBankPath();
        std::thread writer([&] {
            bank.prepareCleanUpAfterErasing(erasable, &ahead);
            ahead.writeAhead();
        });
        gone = removeFilesInFolder(folder, erasable);
        writer.join();
    }
    QStringList erased;
    QStringList kept;
    for (qsizetype i = 0; i < erasable.size(); ++i)
        (gone[size_t(i)] ? erased : kept).append(erasable.at(i)); // a kept one stays with its record
    if (!kept.isEmpty())
        prompter.showError(QStringLiteral("These notes could not be erased and stay in the Trash:|")
                           + kept.join(QLatin1Char('|')));
    bank.forgetErasedNotes(erased, &ahead);
    return int(erased.size());
}
