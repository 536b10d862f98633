#pragma once
// The waveforms of the notes shown: each decoded once on a worker thread and
// kept in a small cache folder beside the settings, one file per note keyed
// by its file name, size and time (a changed file is read again). Asking
// never waits: the answer comes as ready() when it is there. Only the note
// asked for last is worked on; earlier asks that have not begun are dropped.

#include "audio/waveform.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

class WaveformCache : public QObject
{
    Q_OBJECT
public:
    // folder: where the cache files go (made when first needed).
    explicit WaveformCache(const QString &folder, QObject *parent = nullptr);
    ~WaveformCache() override;

    // The waveform of mp3Path if known already, else nothing and ready() later.
    std::optional<Waveform> request(const QString &mp3Path);
    // The cache file for a note as it is now on the disk; "" when it is gone.
    QString cacheFileFor(const QString &mp3Path) const;
    // Waits for the worker (tests, shutdown).
    void waitForIdle() { m_pool.waitForDone(); }

Q_SIGNALS:
    void ready(const QString &mp3Path, const Waveform &waveform);

private:
    void take(const QString &key, const QString &mp3Path, const Waveform &waveform);

    QString m_folder;
    QThreadPool m_pool;
    QHash<QString, Waveform> m_known; // by cache file name
    std::shared_ptr<std::atomic<quint64>> m_wanted = std::make_shared<std::atomic<quint64>>(0);
};
