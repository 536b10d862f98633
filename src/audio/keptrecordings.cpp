/*
 * Turns WAVs kept after a failed encoding into notes, asking about each one or encoding them all
 * unasked. Both ways start from keptFailedWavs, drop the paths the caller excludes and pass each
 * WAV to encodeKeptWav, which removes it only after the MP3 is flushed. What outlasts a run is a
 * list of bare file names in the bank, read by unofferedFailedWavs and rewritten by
 * markWavsOffered. The asking way writes it before its first question; the unasked way ignores it
 * when choosing files and adds its failures at the end.
 */
#include "audio/keptrecordings.h"

#include "audio/lamesettings.h"
#include "audio/recorder.h"
#include "audio/recordingrecovery.h"
#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/text.h"
#include "notebank/notebank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Its 11 characters are what noteForKeptWav cuts off; isKeptWavName spells the same suffix as
// bytes, so the two must change together.
const QString failedSuffix = QStringLiteral(".failed.wav");

QString offeredListPath(const QString &bankPath)
{
    return QDir(bankPath).filePath(offeredWavsListName);
}

// The names in the list; nothing when it exists and cannot be read.
std::optional<QStringList> offeredNames(const QString &bankPath)
{
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytes(offeredListPath(bankPath), &missing);
    // No list yet means nothing was offered, so the result is an empty list; any other read
    // failure gives nullopt, which callers must not treat as empty.
    if (!bytes)
        return missing ? std::optional<QStringList>(QStringList()) : std::nullopt;
    QStringList names;
    for (const QByteArray &line : bytes->split('\n')) {
        // Trimming also drops the CR of a list saved with CRLF line ends, and the empty piece
        // after the final newline is skipped.
        const QByteArray name = line.trimmed();
        if (!name.isEmpty())
            names.append(QFile::decodeName(name));
    }
    return names;
}

} // namespace

bool isKeptWavName(QByteArrayView name)
{
    // Compares raw bytes, case included. The size test demands something before the suffix:
    // "a.failed.wav" has 12 bytes and passes, the bare 11-byte ".failed.wav" does not.
    return name.endsWith(".failed.wav") && name.size() > qsizetype(sizeof(".failed.wav") - 1);
}

QStringList keptFailedWavs(const QString &bankPath, const QByteArrayList *listed)
{
    QStringList found;
    if (bankPath.isEmpty())
        return found;
    // A null pointer means the folder is listed here; an empty list from the caller stands for a
    // bank without files.
    QByteArrayList names = listed ? *listed : listFileNamesRaw(bankPath, isKeptWavName);
    // The caller's names may be of any kind, so the filter runs on them too; for a listing made
    // here it changes nothing.
    names.removeIf([](const QByteArray &name) { return !isKeptWavName(name); });
    std::sort(names.begin(), names.end());
    const QDir bank(bankPath);
    for (const QByteArray &name : std::as_const(names)) {
        const QString path = bank.filePath(QFile::decodeName(name));
        // A link named like a kept recording (a shared or synced folder) is
        // never followed: encoding would remove its target.
        if (isPlainFile(path))
            found.append(path);
    }
    return found;
}

QStringList unofferedFailedWavs(const QString &bankPath, const QByteArrayList *listed)
{
    const std::optional<QStringList> offered = offeredNames(bankPath);
    if (!offered)
        return {};
    const QSet<QString> known(offered->cbegin(), offered->cend());
    QStringList fresh;
    // Compared by bare name, since the list holds no folders; the sorted order of keptFailedWavs
    // is kept.
    for (const QString &wav : keptFailedWavs(bankPath, listed))
        if (!known.contains(QFileInfo(wav).fileName()))
            fresh.append(wav);
    return fresh;
}

bool markWavsOffered(const QString &bankPath, const QStringList &wavPaths, QString *error)
{
    // With nothing to add the list is not touched, so names of vanished files stay in it until the
    // next real addition.
    if (wavPaths.isEmpty())
        return true;
    const std::optional<QStringList> offered = offeredNames(bankPath);
    // Writing now would replace the unreadable list with the new names alone and lose the earlier
    // ones.
    if (!offered) {
        if (error)
            *error = QStringLiteral("%1 cannot be read").arg(offeredListPath(bankPath));
        return false;
    }
    QStringList names;
    QSet<QString> seen;
    const QDir bank(bankPath);
    auto keep = [&](const QString &name) {
        // Names of files that are gone are not needed any more.
        if (!seen.contains(name) && QFileInfo::exists(bank.filePath(name))) {
            seen.insert(name);
            names.append(name);
        }
    };
    // Old names come first, then the new ones, each once: with a and b listed, b's file gone and a
    // and c passed in, the list becomes a, c.
    for (const QString &name : *offered)
        keep(name);
    for (const QString &wav : wavPaths)
        keep(QFileInfo(wav).fileName());
    QByteArray text;
    for (const QString &name : std::as_const(names))
        text += QFile::encodeName(name) + '\n';
    return writeFileSafely(offeredListPath(bankPath), text, error);
}

QString noteForKeptWav(const NoteBank &bank, const QString &wavPath)
{
    const QString name = QFileInfo(wavPath).fileName();
    // "x.failed.wav" becomes "x.mp3" in the bank. The name must end in the suffix, as those from
    // keptFailedWavs do, because the cut is made by length alone.
    const QString own = bank.notePathInBank(name.chopped(failedSuffix.size()) + QStringLiteral(".mp3"));
    if (isNoteFileNameBytes(QFile::encodeName(QFileInfo(own).fileName())) && !QFileInfo::exists(own))
        return own;
    // Reached when that name is no valid note name or is taken; the WAV's modification time then
    // supplies the moment, so the WAV must still exist here.
    return recoveredNotePath(bank, QFileInfo(wavPath).lastModified());
}

KeptWavEncoding encodeKeptWav(NoteBank &bank, const QStringList &lameParameters, const EncoderRunner &encoder,
                              const QString &wavPath, const QString &folder)
{
    KeptWavEncoding result;
    result.note = noteForKeptWav(bank, wavPath);
    // No time-out is passed, so run derives one from the WAV's duration.
    result.run = encoder.run(lameParameters, wavPath, result.note);
    // The WAV is the recording until the MP3 is complete and on the disk.
    result.encoded = encodedCompletely(result.run, result.note) && syncFile(result.note);
    if (!result.encoded) {
        // Clears away a partial MP3, which would otherwise occupy the note's name at the next try.
        // result.note still tells the caller which path was tried.
        QFile::remove(result.note);
        return result;
    }
    QFile::remove(wavPath);
    const QString name = bareFileName(result.note);
    // The recording's own record may be there already (written before its
    // encoding failed); it keeps its title and folder.
    if (!bank.hasNoteDetails(name))
        bank.appendNoteDetails({name, recoveredCaption, QString(), folder});
    return result;
}

QString encoderFailureText(const EncoderResult &run)
{
    // There is no default label, so a compiler can warn when a new outcome has no text here.
    switch (run.outcome) {
    case EncoderOutcome::NotFound:
        return QStringLiteral("The MP3 encoder \"lame\" was found neither beside Murmelbox nor on the PATH.");
    case EncoderOutcome::FailedToStart:
        return QStringLiteral("The MP3 encoder could not be started: %1").arg(run.errorText);
    case EncoderOutcome::Crashed:
        return QStringLiteral("The MP3 encoder crashed.");
    case EncoderOutcome::TimedOut:
        return QStringLiteral("The MP3 encoder did not finish in time.");
    case EncoderOutcome::Interrupted:
        return QStringLiteral("Murmelbox was closed while the MP3 encoder ran.");
    case EncoderOutcome::Finished:
        break;
    }
    // A finished run counts as failed in two ways: a non-zero exit code, or code 0 with an MP3
    // that is empty or could not be flushed.
    return run.exitCode != 0 ? QStringLiteral("The MP3 encoder ended with exit code %1.").arg(run.exitCode)
                             : QStringLiteral("The MP3 could not be written completely.");
}

namespace {

QStringList withoutThese(const QStringList &wavs, const QStringList &notNow)
{
    QSet<QString> skip;
    // Absolute paths on both sides let a relative and a full spelling of one file match; links are
    // not resolved.
    for (const QString &path : notNow)
        skip.insert(QFileInfo(path).absoluteFilePath());
    QStringList left;
    for (const QString &wav : wavs)
        if (!skip.contains(QFileInfo(wav).absoluteFilePath()))
            left.append(wav);
    return left;
}

} // namespace

KeptWavOutcome offerKeptWavs(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder, Prompter &prompter,
                             const QString &folder, const QStringList &notNow, const QByteArrayList *listed)
{
    KeptWavOutcome outcome;
    // Excluded WAVs are taken out before the marking below, so they stay unlisted and can be
    // offered by a later call.
    const QStringList wavs = withoutThese(unofferedFailedWavs(bank.noteBankPath(), listed), notNow);
    if (wavs.isEmpty())
        return outcome;
    // Remembered before the first question: however the answers go (or the
    // program is closed meanwhile), no file is asked about a second time.
    QString error;
    // A failed write does not stop the questions; only the memory of them is lost.
    if (!markWavsOffered(bank.noteBankPath(), wavs, &error))
        prompter.showError(QStringLiteral("Murmelbox could not note which kept recordings it has offered:|%1||"
                                          "It will ask about them again.")
                               .arg(error));
    for (const QString &wav : wavs) {
        const bool encodeNow = prompter.askYesNo(
            QStringLiteral("A recording that could not be encoded was kept as|%1||Encode it into a note now?||"
                           "(No keeps the file where it is and does not ask again.)")
                .arg(QDir::toNativeSeparators(wav)));
        if (!encodeNow) {
            outcome.declined.append(wav);
            continue;
        }
        // The parameters are composed anew for each WAV, from the settings as they stand after the
        // answer.
        const KeptWavEncoding done = encodeKeptWav(bank, lame.buildLameParameters(), encoder, wav, folder);
        if (done.encoded) {
            outcome.notes.append(done.note);
        } else {
            outcome.failed.append(wav);
            // Both texts go into one arg call, so a "%2" inside the file's path is not taken for
            // the second placeholder.
            prompter.showError(QStringLiteral("The kept recording could not be encoded:|%1|%2||It stays where it is.")
                                   .arg(QDir::toNativeSeparators(wav), encoderFailureText(done.run)));
        }
    }
    if (!outcome.notes.isEmpty())
        bank.reloadNotes();
    return outcome;
}

KeptWavOutcome encodeKeptWavs(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder, const QString &folder,
                              const QStringList &notNow)
{
    KeptWavOutcome outcome;
    // Takes the WAVs already offered or declined as well, since the list of offered names is not
    // consulted.
    const QStringList wavs = withoutThese(keptFailedWavs(bank.noteBankPath()), notNow);
    for (const QString &wav : wavs) {
        const KeptWavEncoding done = encodeKeptWav(bank, lame.buildLameParameters(), encoder, wav, folder);
        if (done.encoded)
            outcome.notes.append(done.note);
        else
            outcome.failed.append(wav);
    }
    // The window does not ask about what the command line has tried.
    markWavsOffered(bank.noteBankPath(), outcome.failed);
    // One reload after the loop covers all new notes; without any, the notes are left as loaded.
    if (!outcome.notes.isEmpty())
        bank.reloadNotes();
    return outcome;
}
