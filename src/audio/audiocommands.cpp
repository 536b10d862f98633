#include "audio/audiocommands.h"

#include "audio/audioviews.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/mediaengine.h"
#include "audio/recorder.h"
#include "general/prompter.h"
#include "notebank/notebank.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// How long past the asked length a stalled input is waited for before the
// recording is saved as it is.
constexpr qint64 captureGraceMs = 10000;

} // namespace

int recordNoteForSeconds(NoteBank &bank, StatusLine &status, Prompter &prompter, int seconds, QString *newNotePath,
                         LameSettings *lame)
{
    if (seconds <= 0)
        return 2;
    LameSettings builtIn;
    MediaEngine engine;
    EncoderRunner encoder;
    TransportView transport;
    RecorderView view;
    Recorder recorder(engine, bank, lame ? *lame : builtIn, encoder, status, prompter, transport, view);

    recorder.recordNew();
    if (!recorder.isRecording())
        return 1; // the device did not start; the prompter has the reason
    // Wait for the captured audio, not the clock: on a busy machine the
    // device can start late, and the note would come out short.
    const qint64 wantedMs = qint64(seconds) * 1000;
    QElapsedTimer clock;
    clock.start();
    while (engine.mciCommand(QStringLiteral("status rec length")).toLongLong() < wantedMs &&
           clock.elapsed() < wantedMs + captureGraceMs)
        runEventsFor(20);
    if (!recorder.saveRecording())
        return 1;
    if (!QFileInfo::exists(recorder.lastNotePath()))
        return 1;
    if (newNotePath)
        *newNotePath = recorder.lastNotePath();
    return 0;
}

int playNoteToEnd(const QString &path, qint64 *lengthMs)
{
    MediaEngine engine;
    const QString alias = QStringLiteral("currentNote");
    if (lengthMs)
        *lengthMs = 0;
    if (!QFileInfo(path).isFile())
        return 1;
    engine.mciCommand(QStringLiteral("open \"") + QDir::toNativeSeparators(path) +
                      QStringLiteral("\" type mpegvideo alias currentNote wait"));
    const qint64 length = engine.mciLength(alias);
    if (lengthMs)
        *lengthMs = length;
    if (length <= 0)
        return 1;
    engine.mciCommand(QStringLiteral("play currentNote"));

    // Polled like the window's tick; a note that never ends is given up on.
    QElapsedTimer clock;
    clock.start();
    int result = 2;
    while (clock.elapsed() < length + 10000) {
        runEventsFor(25);
        if (engine.mciMode(alias) == QStringLiteral("stopped")) {
            result = 0;
            break;
        }
    }
    engine.mciCommand(QStringLiteral("close currentNote"));
    return result;
}
