/*
 * Turns a command string into calls on the recording device or on a player, and the outcome back
 * into reply text. mciCommand splits the text and hands the words to run, which checks verb, alias
 * and open state before passing them on. Handlers answer with a Reply, where code 0 means success
 * and the text is the answer. The open devices are the shared state: m_rec for the recorder and
 * m_players for the notes, filled by open and emptied by close, so other commands fail for an
 * alias until open has succeeded.
 */
#include "audio/mediaengine.h"

#include "audio/defaultinput.h"
#include "audio/mediacommand.h"
#include "audio/mp3playdevice.h"
#include "audio/waverecorddevice.h"

#include <QMediaDevices>

#include <algorithm>
#include <iterator>

namespace {

const QString recAlias = QStringLiteral("rec");

// The three aliases the program uses, in their own spelling; empty for others.
QString canonicalAlias(const QString &word)
{
    // The table's spelling is returned, not the caller's, because the result serves as key in
    // m_players and is compared with recAlias by exact case: "CURRENTNOTE" becomes "currentNote".
    static const QStringList known{QStringLiteral("rec"), QStringLiteral("currentNote"),
                                   QStringLiteral("tinySilence")};
    for (const QString &a : known) {
        if (a.compare(word, Qt::CaseInsensitive) == 0)
            return a;
    }
    return {};
}

bool is(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

} // namespace

MediaEngine::MediaEngine(QObject *parent)
    : QObject(parent)
{
}

// Defined here because the header only forward-declares WaveRecordDevice, and unique_ptr needs the
// complete type to delete it.
MediaEngine::~MediaEngine() = default;

QString MediaEngine::mciCommand(const QString &command)
{
    Reply r;
    if (command.size() > maxMediaCommandLength) {
        r.error = mciErrCommandTooLong;
    } else if (const auto words = splitMediaCommand(command); !words || words->isEmpty()) {
        // An empty optional means a quote was left open and gives a bad parameter; a list without
        // words gives an unrecognized command.
        r.error = words ? mciErrUnrecognizedCommand : mciErrBadParameter;
    } else {
        r = run(*words);
    }
    if (r.error != 0)
        return QStringLiteral("Error: ") + mciErrorText(r.error);
    return r.text;
}

// The order of the checks decides which error is reported: "play" alone lacks a parameter, "play
// xyz" has an unknown alias, and "play rec" with no recorder open is "not open" rather than "not
// for this device".
MediaEngine::Reply MediaEngine::run(const QStringList &w)
{
    const QString &verb = w[0];
    static const char *const verbs[] = {"open", "set", "record", "save", "close", "play", "stop", "seek", "status"};
    if (std::none_of(std::begin(verbs), std::end(verbs), [&](const char *v) { return is(verb, v); }))
        return {mciErrUnrecognizedCommand, {}};
    // Handled before the alias lookup, since the second word of open is a path or "new" and the
    // alias comes sixth.
    if (is(verb, "open"))
        return open(w);
    if (w.size() < 2)
        return {mciErrMissingParameter, {}};

    const QString alias = canonicalAlias(w[1]);
    if (alias.isEmpty())
        return {mciErrUnknownAlias, {}};
    const bool isRec = alias == recAlias;
    const bool recOpen = m_rec != nullptr;
    // Borrowed pointer: the copy from value() is gone after this line, and the entry in m_players
    // keeps the device alive until close removes it.
    Mp3PlayDevice *player = isRec ? nullptr : m_players.value(alias).get();
    // Past this check m_rec is set for "rec" and player is set otherwise, so the branches below
    // dereference them without testing.
    if (!(isRec ? recOpen : player != nullptr))
        return {mciErrNotOpen, {}};

    if (is(verb, "set"))
        return isRec ? set(w) : setSpeed(*player, w);
    if (is(verb, "status")) {
        if (w.size() < 3)
            return {mciErrMissingParameter, {}};
        if (w.size() > 3)
            return {mciErrBadParameter, {}};
        return status(alias, w[2]);
    }
    if (is(verb, "close"))
        return w.size() == 2 ? close(alias) : Reply{mciErrBadParameter, {}};
    if (is(verb, "record")) {
        if (!isRec)
            return {mciErrNotForThisDevice, {}};
        return {w.size() == 2 ? m_rec->record() : mciErrBadParameter, {}};
    }
    if (is(verb, "save")) {
        if (!isRec)
            return {mciErrNotForThisDevice, {}};
        if (w.size() < 3 || w[2].isEmpty())
            return {mciErrMissingParameter, {}};
        if (w.size() > 3)
            return {mciErrBadParameter, {}};
        return {m_rec->save(w[2]), {}};
    }
    if (is(verb, "stop")) {
        if (w.size() != 2)
            return {mciErrBadParameter, {}};
        return {isRec ? m_rec->stop() : player->stop(), {}};
    }
    if (is(verb, "play")) {
        if (isRec)
            return {mciErrNotForThisDevice, {}};
        return {w.size() == 2 ? player->play() : mciErrBadParameter, {}};
    }
    if (is(verb, "seek")) {
        if (isRec)
            return {mciErrNotForThisDevice, {}};
        if (w.size() < 4)
            return {mciErrMissingParameter, {}};
        bool ok = false;
        // For "seek currentNote to 1500" this reads 1500. A number outside the note is no error
        // here, as Mp3PlayDevice::seek clamps it: -5 goes to 0.
        const qint64 ms = w[3].toLongLong(&ok);
        if (w.size() > 4 || !is(w[2], "to") || !ok)
            return {mciErrBadParameter, {}};
        return {player->seek(ms), {}};
    }
    // The listed verbs have their branches above, so this is reached when a verb is added to the
    // table without one.
    return {mciErrUnrecognizedCommand, {}};
}

MediaEngine::Reply MediaEngine::open(const QStringList &w)
{
    // open new type waveaudio alias rec
    // open "path" type mpegvideo alias A [wait]
    if (w.size() < 6)
        return {mciErrMissingParameter, {}};
    if (!is(w[2], "type") || !is(w[4], "alias"))
        return {mciErrBadParameter, {}};
    const QString alias = canonicalAlias(w[5]);
    if (alias.isEmpty())
        return {mciErrUnknownAlias, {}};
    const bool wantsRecorder = is(w[1], "new");

    if (wantsRecorder) {
        if (!is(w[3], "waveaudio"))
            return {mciErrBadParameter, {}};
        if (alias != recAlias)
            return {mciErrWrongDeviceType, {}};
        if (w.size() != 6)
            return {mciErrBadParameter, {}};
        if (m_rec)
            return {mciErrAliasInUse, {}};
        // The input id and the capture folder are used at this point, so their setters must be
        // called before the open command.
        const QAudioDevice input = waitForInputDevice(m_inputId);
        if (input.isNull())
            return {mciErrNoInputDevice, {}};
        m_rec = std::make_unique<WaveRecordDevice>(input, m_captureFolder);
        return {};
    }

    if (!is(w[3], "mpegvideo"))
        return {mciErrBadParameter, {}};
    if (alias == recAlias)
        return {mciErrWrongDeviceType, {}};
    if (w.size() > 7 || (w.size() == 7 && !is(w[6], "wait")))
        return {mciErrBadParameter, {}};
    if (m_players.contains(alias))
        return {mciErrAliasInUse, {}};
    auto device = std::make_shared<Mp3PlayDevice>(waitForOutputDevice());
    // The device enters m_players after its file has opened; on failure it is destroyed on return
    // and the alias stays free for another try.
    if (const int error = device->open(w[1]))
        return {error, {}};
    m_players.insert(alias, std::move(device));
    return {};
}

// Changes nothing in the recorder: it walks the words from the third on, compares them with
// recordingFormat and stops at the first mismatch.
MediaEngine::Reply MediaEngine::set(const QStringList &w)
{
    // Only the one format the recorder asks for is accepted.
    qsizetype i = 2;
    if (i >= w.size())
        return {mciErrMissingParameter, {}};
    // Expects i on a keyword, compares the word after it and moves i past both. When that word is
    // missing, i stays put, but the caller returns at once.
    auto numberIs = [&](qint64 expected) -> int {
        if (i + 1 >= w.size())
            return mciErrMissingParameter;
        bool ok = false;
        const qint64 v = w[i + 1].toLongLong(&ok);
        i += 2;
        return ok && v == expected ? 0 : mciErrBadParameter;
    };
    while (i < w.size()) {
        int error = 0;
        if (is(w[i], "alignment")) {
            error = numberIs(recordingFormat.blockAlign());
        } else if (is(w[i], "bitspersample")) {
            error = numberIs(recordingFormat.bitsPerSample);
        } else if (is(w[i], "samplespersec")) {
            error = numberIs(recordingFormat.sampleRate);
        } else if (is(w[i], "channels")) {
            error = numberIs(recordingFormat.channels);
        } else if (is(w[i], "bytespersec")) {
            error = numberIs(recordingFormat.bytesPerSecond());
        } else if (is(w[i], "time") || is(w[i], "format")) {
            // "time format milliseconds", "format tag pcm"
            const bool time = is(w[i], "time");
            // Both phrases take three words: "set rec time format" has four words, so with i = 2
            // the test 4 >= 4 reports a missing parameter.
            if (i + 2 >= w.size())
                return {mciErrMissingParameter, {}};
            const bool ok = time ? is(w[i + 1], "format") && is(w[i + 2], "milliseconds")
                                 : is(w[i + 1], "tag") && is(w[i + 2], "pcm");
            error = ok ? 0 : mciErrBadParameter;
            i += 3;
        } else {
            error = mciErrBadParameter;
        }
        if (error)
            return {error, {}};
    }
    return {};
}

MediaEngine::Reply MediaEngine::setSpeed(Mp3PlayDevice &player, const QStringList &w)
{
    // set A speed PERCENT: 50 ... 200, the pitch kept. The recording
    // format's words do not apply to a note.
    if (w.size() < 3 || !is(w[2], "speed"))
        return {mciErrNotForThisDevice, {}};
    if (w.size() < 4)
        return {mciErrMissingParameter, {}};
    bool ok = false;
    const int percent = w[3].toInt(&ok);
    if (w.size() > 4 || !ok)
        return {mciErrBadParameter, {}};
    // 150 becomes 1.5. The range is checked by the device, so 250 becomes 2.5 and comes back as a
    // bad parameter.
    return {player.setSpeed(percent / 100.0), {}};
}

// Relies on run having found the alias open, as neither device is tested for null here. The
// recorder's position is its length.
MediaEngine::Reply MediaEngine::status(const QString &alias, const QString &item)
{
    if (alias == recAlias) {
        if (is(item, "length") || is(item, "position"))
            return {0, QString::number(m_rec->lengthMs())};
        if (is(item, "mode"))
            return {0, m_rec->isRecording() ? QStringLiteral("recording") : QStringLiteral("stopped")};
        return {mciErrBadParameter, {}};
    }
    const Mp3PlayDevice &p = *m_players.value(alias);
    if (is(item, "length"))
        return {0, QString::number(p.lengthMs())};
    if (is(item, "position"))
        return {0, QString::number(p.positionMs())};
    if (is(item, "mode"))
        return {0, p.mode()};
    return {mciErrBadParameter, {}};
}

// Dropping the device is enough, even while a note plays: the destructor of Mp3PlayDevice releases
// its sink. The alias can then be opened again.
MediaEngine::Reply MediaEngine::close(const QString &alias)
{
    if (alias == recAlias)
        m_rec.reset();
    else
        m_players.remove(alias);
    return {};
}

QString MediaEngine::captureFileName() const
{
    return m_rec ? m_rec->captureFileName() : QString();
}
