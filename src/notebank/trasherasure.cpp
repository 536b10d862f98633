#include "notebank/trasherasure.h"

#include "general/fileremoval.h"
#include "general/prompter.h"
#include "notebank/notebank.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Only note files of the bank itself: a hand-edited record may name anything.
QStringList erasableOf(const QStringList &files)
{
    QStringList erasable;
    for (const QString &name : files)
        if (isNoteFileName(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
            erasable.append(name);
    return erasable;
}

// Files erased on other threads while the caller goes on, with the cleaned
// details.txt, as it will be once they are gone, worked out and written to
// the disk meanwhile: the removals wait on the disk, the cleanup mostly on
// the processor.
class ErasingRun
{
public:
    // files is called on the run's own thread; ahead, when given, must have
    // been prepared by the bank.
    ErasingRun(const QString &folder, NoteBank::FileQuery files, NoteBank::CleanUpAhead *ahead)
        : m_run(QtConcurrent::run([folder, files = std::move(files), ahead] {
              Outcome outcome;
              outcome.files = erasableOf(files());
              if (outcome.files.isEmpty())
                  return outcome;
              // The removals and the cleanup ahead go side by side.
              QFuture<std::vector<bool>> removal =
                  QtConcurrent::run([&folder, &outcome] { return removeFilesInFolder(folder, outcome.files); });
              if (ahead)
                  ahead->writeAhead(outcome.files);
              outcome.gone = removal.result();
              return outcome;
          }))
    {
    }
    ErasingRun(const ErasingRun &) = delete;
    ErasingRun &operator=(const ErasingRun &) = delete;
    ~ErasingRun() { finish(); }

    // Waits for the run; then each file it was to erase, with whether it is gone.
    const QHash<QString, bool> &finish()
    {
        if (!m_finished) {
            m_finished = true;
            const Outcome outcome = m_run.result();
            for (qsizetype i = 0; i < outcome.files.size(); ++i)
                m_outcome.insert(outcome.files.at(i), outcome.gone[size_t(i)]);
        }
        return m_outcome;
    }

private:
    struct Outcome
    {
        QStringList files;
        std::vector<bool> gone;
    };
    QFuture<Outcome> m_run;
    bool m_finished = false;
    QHash<QString, bool> m_outcome;
};
} // namespace

int eraseTrashedNotes(NoteBank &bank, Prompter &prompter, NoteBank::Listing listing)
{
    // Held throughout: what is worked out ahead from details.txt is used
    // only while no other writer changes it.
    const BankLock lock = bank.lockForChange();
    if (!lock)
        return 0;
    // The notes in the Trash by a record of their own name go while the rest
    // of the bank is matched with its records; the others, whose record has
    // another letter case, once that is done.
    NoteBank::CleanUpAhead ahead;
    std::optional<ErasingRun> early;
    const QString folder = bank.noteBankPath();
    // Where the tables already know the Trash, its cleanup is written while
    // the folder and the records are read again; it is used only where they
    // turn out as they were, and no copy is kept for it until then.
    NoteBank::CleanUpAhead guessed;
    QStringList guessedFiles;
    QFuture<bool> guessing;
    if (const std::optional<QStringList> shown = bank.trashedNoteFilesAsShown()) {
        guessedFiles = erasableOf(*shown);
        if (!guessedFiles.isEmpty()) {
            bank.prepareCleanUpAhead(&guessed);
            guessing = QtConcurrent::run([&guessed, &guessedFiles] { return guessed.writeAhead(guessedFiles, false); });
        }
    }
    bool guessRight = false;
    auto settleGuess = [&] {
        guessing.waitForFinished();
        if (!guessRight)
            guessed.file.discard();
    };
    const std::optional<QStringList> trashed = bank.trashedNoteFiles(listing, [&](NoteBank::FileQuery files) {
        bank.prepareCleanUpAhead(&ahead);
        early.emplace(folder, std::move(files), &ahead);
    });
    QHash<QString, bool> gone = early ? early->finish() : QHash<QString, bool>();
    // Without readable records it is not known which notes are in the Trash.
    if (!trashed) {
        settleGuess();
        prompter.showError(QStringLiteral("The note details file or the note bank folder could not be read:|%1|"
                                          "Nothing was erased.")
                               .arg(bank.detailsFilePath()));
        return 0;
    }
    const QStringList erasable = erasableOf(*trashed);
    QStringList rest;
    for (const QString &name : erasable)
        if (!gone.contains(name))
            rest.append(name);
    if (!rest.isEmpty()) {
        // A cleanup worked out for the early files alone would not be used.
        const bool aheadAgain = gone.isEmpty();
        guessRight = aheadAgain && guessing.isValid() && rest == guessedFiles;
        if (aheadAgain && !guessRight)
            bank.prepareCleanUpAhead(&ahead);
        ErasingRun later(folder, [rest] { return rest; }, aheadAgain && !guessRight ? &ahead : nullptr);
        gone.insert(later.finish());
    }
    settleGuess();
    QStringList erased;
    QStringList kept;
    for (const QString &name : erasable)
        (gone.value(name) ? erased : kept).append(name); // a kept one stays with its record
    if (!kept.isEmpty())
        prompter.showError(QStringLiteral("These notes could not be erased and stay in the Trash:|")
                           + kept.join(QLatin1Char('|')));
    bank.forgetErasedNotes(erased, guessRight ? &guessed : &ahead);
    return int(erased.size());
}
