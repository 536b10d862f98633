#include "audio/recordingrecovery.h"

#include "audio/keptrecordings.h"

#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/recorder.h"
#include "audio/wavfile.h"
#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/text.h"
#include "notebank/notebank.h"
#include "notebank/notedetails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {
bool isCaptureOrUnencoded(QByteArrayView name)
{
    return (name.startsWith("capture-") && name.endsWith(".wav.part")) || isUnencodedRecordingName(name);
}

bool isLiveEncoding(QByteArrayView name)
{
    return name.startsWith("capture-") && name.endsWith(".mp3.part");
}

// The same as interruptedCaptures, from the names of a listing of the bank.
QStringList interruptedCapturesAmong(const QString &bankPath, QByteArrayList names, qint64 minAgeMs,
                                     const QDateTime &now)
{
    QStringList found;
    if (bankPath.isEmpty())
        return found;
    const QDir bank(bankPath);
    names.removeIf([](const QByteArray &name) { return !isCaptureOrUnencoded(name); });
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : std::as_const(names)) {
        const QString path = bank.filePath(QFile::decodeName(name));
        // Only the file itself: a link named like a capture (a shared or
        // synced folder) is never followed and rewritten.
        if (!isPlainFile(path))
            continue;
        const QFileInfo file(path);
        if (file.lastModified().msecsTo(now) >= minAgeMs)
            found.append(file.absoluteFilePath());
    }
    return found;
}

// The same as abandonedLiveEncodings, from the names of a listing of the bank.
QStringList abandonedLiveEncodingsAmong(const QString &bankPath, const QByteArrayList &names, qint64 minAgeMs,
                                        const QDateTime &now)
{
    QStringList found;
    if (bankPath.isEmpty())
        return found;
    const QDir bank(bankPath);
    const QString mp3Suffix = QStringLiteral(".mp3.part");
    for (const QByteArray &name : names) {
        if (!isLiveEncoding(name))
            continue;
        const QString path = bank.filePath(QFile::decodeName(name));
        const QString capture = path.chopped(mp3Suffix.size()) + QStringLiteral(".wav.part");
        // A capture still being written is a recording that still runs.
        const QFileInfo captureInfo(capture);
        if (captureInfo.exists() && captureInfo.lastModified().msecsTo(now) < minAgeMs)
            continue;
        if (isPlainFile(path) && QFileInfo(path).lastModified().msecsTo(now) >= minAgeMs)
            found.append(path);
    }
    return found;
}
} // namespace

QStringList interruptedCaptures(const QString &bankPath, qint64 minAgeMs, const QDateTime &now)
{
    // The recording device's capture files, and WAV files the recorder saved
    // but a kill or a power loss kept from being encoded; a bank of many
    // notes is listed without asking the file system about each of them.
    if (bankPath.isEmpty())
        return {};
    return interruptedCapturesAmong(bankPath, listFileNamesRaw(bankPath, isCaptureOrUnencoded), minAgeMs, now);
}

QStringList abandonedLiveEncodings(const QString &bankPath, qint64 minAgeMs, const QDateTime &now)
{
    if (bankPath.isEmpty())
        return {};
    return abandonedLiveEncodingsAmong(bankPath, listFileNamesRaw(bankPath, isLiveEncoding), minAgeMs, now);
}

bool isUnencodedRecordingName(QByteArrayView name)
{
    // "newRecording.wav", and "newRecording.<moment>.wav" kept aside by a
    // later recording that needed the name.
    return name.startsWith("newRecording.") && name.endsWith(".wav");
}

QString keepUnencodedRecording(const QString &wavPath)
{
    const QFileInfo info(wavPath);
    if (!isPlainFile(wavPath))
        return {};
    QDateTime moment = info.lastModified();
    for (int attempt = 0; attempt < 1000; ++attempt, moment = moment.addMSecs(1)) {
        const QString kept = info.dir().filePath(QStringLiteral("newRecording.") +
                                                 formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"), moment) +
                                                 QStringLiteral(".wav"));
        if (renameWithoutReplacing(wavPath, kept))
            return kept;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

qint64 repairCaptureHeader(const QString &path)
{
    if (!isPlainFile(path))
        return -1;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() < wavHeaderSize)
        return -1;
    qint64 data = f.size() - wavHeaderSize;
    data -= data % recordingFormat.blockAlign();
    data = std::min<qint64>(data, 0xFFFFFFFFLL - 36);
    // A frame cut in half by the crash is dropped.
    if (!f.resize(wavHeaderSize + data))
        return -1;
    const QByteArray header = wavHeader(recordingFormat, quint32(data));
    if (!f.seek(0) || f.write(header) != header.size())
        return -1;
    return data;
}

QString recoveredNotePath(const NoteBank &bank, QDateTime moment)
{
    QString path;
    do {
        path = bank.notePathInBank(QStringLiteral("recording.") +
                                   formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"), moment) +
                                   QStringLiteral(".mp3"));
        moment = moment.addMSecs(1);
    } while (QFileInfo::exists(path));
    return path;
}

namespace {
// WAV files named for their notes: "recording.<moment>.recovered.wav" (a
// capture on its way to a note) and "recording.<moment>.encoded.wav" (a WAV
// whose note's MP3 was complete before the note was filed).
bool isWavNamedForNote(QByteArrayView name)
{
    return name.startsWith("recording.") && (name.endsWith(".recovered.wav") || name.endsWith(".encoded.wav"));
}

QString noteOfNamedWav(const QString &wav)
{
    const QString suffix = wav.endsWith(QLatin1String(".encoded.wav")) ? QStringLiteral(".encoded.wav")
                                                                      : QStringLiteral(".recovered.wav");
    return wav.chopped(suffix.size()) + QStringLiteral(".mp3");
}

struct Filing
{
    NoteBank &bank;
    LameSettings &lame;
    const EncoderRunner &encoder;
    QString folder;
    RecoveryResult &result;

    void addRecord(const QString &mp3) const
    {
        bank.appendNoteDetails({bareFileName(mp3), recoveredCaption, QString(), folder});
    }

    // Encodes wav into mp3 and files the note; a WAV that cannot be encoded is kept.
    void encode(const QString &wav, const QString &mp3) const
    {
        const WavFiling filing = encodeFinishedWav(encoder, lame.buildLameParameters(), wav, mp3);
        if (!filing.encoded) {
            result.keptWavs.append(filing.keptWav.isEmpty() ? wav : filing.keptWav);
            return;
        }
        addRecord(mp3);
        result.notes.append(mp3);
    }

    // A WAV named for its note: where the note's MP3 is complete the sound
    // is in the bank already, and the WAV only goes (the note gets a record
    // when it has none); otherwise it is encoded into that note.
    void settle(const QString &wav) const
    {
        const QString mp3 = noteOfNamedWav(wav);
        const QFileInfo note(mp3);
        if (!note.isFile() || note.size() == 0) {
            encode(wav, mp3);
            return;
        }
        const QByteArray name = QFile::encodeName(note.fileName());
        const QList<QByteArray> lines = bank.readDetailsLines();
        if (std::none_of(lines.cbegin(), lines.cend(),
                         [&name](const QByteArray &line) { return detailsLineName(line) == name; })) {
            addRecord(mp3);
            result.notes.append(mp3);
        }
        QFile::remove(wav);
    }
};

QStringList wavsNamedForNotes(const QString &bankPath, const QByteArrayList &names, qint64 minAgeMs)
{
    QStringList found;
    const QDir bank(bankPath);
    for (const QByteArray &name : names) {
        if (!isWavNamedForNote(name))
            continue;
        const QString path = bank.filePath(QFile::decodeName(name));
        if (isPlainFile(path) && QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime()) >= minAgeMs)
            found.append(path);
    }
    found.sort();
    return found;
}

// Any file one of the steps of recovery, or the kept recordings, look at.
bool concernsRecovery(QByteArrayView name)
{
    return isWavNamedForNote(name) || isCaptureOrUnencoded(name) || isLiveEncoding(name) || isKeptWavName(name);
}
} // namespace

QByteArrayList recoveryFileNames(const QString &bankPath)
{
    return bankPath.isEmpty() ? QByteArrayList() : listFileNamesRaw(bankPath, concernsRecovery);
}

RecoveryResult recoverInterruptedRecordings(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder,
                                            const QString &folder, qint64 minAgeMs, const QByteArrayList *listedBefore)
{
    RecoveryResult result;
    const Filing filing{bank, lame, encoder, folder, result};
    const QString bankPath = bank.noteBankPath();
    // One listing serves every step, as a bank of many notes takes long to
    // list; each step asks about its files again before it touches them.
    const QByteArrayList listed = listedBefore ? *listedBefore : recoveryFileNames(bankPath);
    if (!bankPath.isEmpty())
        for (const QString &wav : wavsNamedForNotes(bankPath, listed, minAgeMs))
            filing.settle(wav);
    // The sound is in the capture or the saved WAV, which are encoded again below.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &partial : abandonedLiveEncodingsAmong(bankPath, listed, minAgeMs, now))
        QFile::remove(partial);
    for (const QString &capture : interruptedCapturesAmong(bankPath, listed, minAgeMs, now)) {
        const QDateTime stopped = QFileInfo(capture).lastModified();
        const qint64 data = repairCaptureHeader(capture);
        if (data == 0) {
            QFile::remove(capture);
            continue;
        }
        if (data < 0)
            continue; // unreadable: left alone, never deleted
        const QString mp3 = recoveredNotePath(bank, stopped);
        const QString wav = mp3.chopped(4) + QStringLiteral(".recovered.wav");
        if (renameWithoutReplacing(capture, wav))
            filing.encode(wav, mp3);
    }
    if (!result.notes.isEmpty())
        bank.reloadNotes();
    return result;
}

QString recoveryNotice(const RecoveryResult &result)
{
    const qsizetype filed = result.notes.size();
    const qsizetype kept = result.keptWavs.size();
    if (filed == 0 && kept == 0)
        return {};
    QString text = filed == 1 ? QStringLiteral("An interrupted recording was recovered as \"%1\".").arg(recoveredCaption)
                   : filed > 1
                       ? QStringLiteral("%1 interrupted recordings were recovered as \"%2\".").arg(filed).arg(recoveredCaption)
                       : QString();
    if (kept > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                QStringLiteral("%1 interrupted recording(s) could not be encoded and were kept as .failed.wav.")
                    .arg(kept);
    return text;
}
