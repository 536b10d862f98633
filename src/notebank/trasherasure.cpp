#include "notebank/trasherasure.h"

#include "general/fileremoval.h"
#include "general/prompter.h"
#include "notebank/notebank.h"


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
    const std::vector<bool> gone = removeFilesInFolder(bank.noteBankPath(), erasable);
    QStringList erased;
    QStringList kept;
    for (qsizetype i = 0; i < erasable.size(); ++i)
        (gone[size_t(i)] ? erased : kept).append(erasable.at(i)); // a kept one stays with its record
    if (!kept.isEmpty())
        prompter.showError(QStringLiteral("These notes could not be erased and stay in the Trash:|")
                           + kept.join(QLatin1Char('|')));
    bank.forgetErasedNotes(erased);
    return int(erased.size());
}
