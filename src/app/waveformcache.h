#pragma once
// The waveforms of the notes shown: each decoded once on a worker thread and
// kept in a small cache folder beside the settings, one file per note (named
// by its path) that also holds the note's size and time. Asking never waits:
// the answer comes as ready() when it is there. Only the note asked for last
// is worked on; earlier asks that have not begun are dropped.
//
// The folder stays small: an entry whose note has changed since (another
// size or time) is decoded again and replaced when it is met, one that is
// damaged is never trusted and replaced too; and a pruning in the
// background, a while after the start and again after every hundred or so
// new entries, drops the entries of notes that are gone or changed, then
// the least recently used beyond the capacity.

#include "audio/waveform.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

// About 1 KB each: a few megabytes on the disk.
inline constexpr int waveformCacheCapacity = 2000;

class WaveformCache : public QObject
{
    Q_OBJECT
public:
    // folder: where the cache files go (made when first needed).
    explicit WaveformCache(const QString &folder, QObject *parent = nullptr, int capacity = waveformCacheCapacity);
    ~WaveformCache() override;

    // The waveform of mp3Path if known already, else nothing and ready() later.
    std::optional<Waveform> request(const QString &mp3Path);
    // The cache file for a note; "" when the note is gone.
    QString cacheFileFor(const QString &mp3Path) const;
    // Starts a pruning of the folder in the background (at most one at a time).
    void pruneInBackground();
    // Waits for the worker and the pruning (tests, shutdown).
    void waitForIdle();

Q_SIGNALS:
    void ready(const QString &mp3Path, const Waveform &waveform);

private:
    struct Known
    {
        QByteArray stamp; // the note's size and time when it was read
        Waveform waveform;
    };
    void take(const QString &file, const QByteArray &stamp, const QString &mp3Path, const Waveform &waveform);

    QString m_folder;
    int m_capacity;
    QThreadPool m_pool;
    QThreadPool m_prunePool;
    int m_writtenSincePrune = 0;
    QHash<QString, Known> m_known; // by cache file name
    std::shared_ptr<std::atomic<quint64>> m_wanted = std::make_shared<std::atomic<quint64>>(0);
};

// What the pruning does, here and now: drops the entries in folder whose note
// is gone or has another size or time, damaged ones, and beyond capacity the
// least recently used (an entry's file time is when it was last used).
// Returns the number of entries kept.
int pruneWaveformFolder(const QString &folder, int capacity);
