#include "notebank/trasherasure.h"

#include "general/prompter.h"
#include "notebank/notebank.h"

#include <QFile>

int eraseTrashedNotes(NoteBank &bank, Prompter &prompter)
{
    // Without readable records it is not known which notes are in the Trash.
    const std::optional<QStringList> trashed = bank.trashedNoteFiles();
    if (!trashed) {
        prompter.showError(QStringLiteral("The note details file or the note bank folder could not be read:|%1|"
                                          "Nothing was erased.")
                               .arg(bank.detailsFilePath()));
        return 0;
    }
    QStringList erased;
    QStringList kept;
    for (const QString &name : *trashed) {
        // Only note files of the bank itself: a hand-edited record may name anything.
        if (!isNoteFileName(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            continue;
        if (QFile::remove(bank.notePathInBank(name)))
            erased.append(name);
        else
            kept.append(name); // stays, with its record
    }
    if (!kept.isEmpty())
        prompter.showError(QStringLiteral("These notes could not be erased and stay in the Trash:|")
                           + kept.join(QLatin1Char('|')));
    bank.forgetErasedNotes(erased);
    return int(erased.size());
}
