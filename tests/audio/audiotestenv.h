#pragma once
// Shared by the audio tests that use the private sound server: the injected
// speech, feeding it to the virtual microphone, waiting with the event loop
// running, and comparing PCM.

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QtGlobal>

namespace audiotest {

inline QString speechWav()
{
    return qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV");
}

inline bool haveSoundServer()
{
    return !qEnvironmentVariable("PULSE_SERVER").isEmpty() && !speechWav().isEmpty();
}

inline void runEventsFor(qint64 ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// Plays the speech into the virtual microphone; the caller waits for it.
inline void startSpeech(QProcess &feed)
{
    feed.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("micfeed"), speechWav()});
}

// Waits, with events running, until the feed has played everything.
inline bool finishSpeech(QProcess &feed, int timeoutMs = 15000)
{
    QEventLoop loop;
    QObject::connect(&feed, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (feed.state() != QProcess::NotRunning)
        loop.exec();
    return feed.state() == QProcess::NotRunning && feed.exitCode() == 0;
}

// 16-bit stereo PCM without the all-zero frames at both ends.
inline QByteArray trimSilence(const QByteArray &pcm)
{
    const qsizetype frame = 4;
    qsizetype begin = 0;
    qsizetype end = pcm.size() - pcm.size() % frame;
    auto silent = [&](qsizetype at) { return pcm.mid(at, frame) == QByteArray(frame, '\0'); };
    while (begin < end && silent(begin))
        begin += frame;
    while (end > begin && silent(end - frame))
        end -= frame;
    return pcm.mid(begin, end - begin);
}

// Runs a program to its end; true when it exited with 0.
inline bool runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace audiotest
