#pragma once
// Recording-start benchmarks measure to the first captured sound; their
// baseline is the bare media engine opening and starting the same device in
// the same iteration.

#include "audio/mediaengine.h"
#include "audio/waverecorddevice.h"
#include "audio/wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

// Runs events until done() or the time-out; the elapsed milliseconds.
template<typename F>
double runUntil(const QElapsedTimer &clock, F done, int timeoutMs = 3000)
{
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return clock.nsecsElapsed() / 1e6;
}

// Sound has reached the capture file: more than its header.
inline bool captured(const WaveRecordDevice *rec)
{
    return rec && QFileInfo(rec->captureFileName()).size() > wavHeaderSize;
}

// The baseline: open + record on a bare engine to the first captured sound.
inline double bareEngineToFirstFrameMs(const QString &captureFolder, int timeoutMs = 3000)
{
    MediaEngine bare;
    bare.setCaptureFolder(captureFolder);
    QElapsedTimer clock;
    clock.start();
    bare.mciCommand(QStringLiteral("open new type waveaudio alias rec"));
    bare.mciCommand(QStringLiteral("record rec"));
    const double ms = runUntil(clock, [&] { return captured(bare.recordDevice()); }, timeoutMs);
    bare.mciCommand(QStringLiteral("close rec"));
    return ms;
}
