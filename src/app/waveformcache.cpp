#include "app/waveformcache.h"

#include "general/filewrite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
// Enough for the notes one looks through; the oldest are forgotten first.
constexpr int knownInMemory = 64;
// The first pruning waits until the window has long been up.
constexpr int pruneDelayMs = 10000;
// A write that was cut off leaves its temporary file; after an hour it is no
// write in progress.
constexpr qint64 leftoverAgeSecs = 3600;
const QByteArray entryMark = "murmelbox-waveform";

// The note as it is on the disk: an entry holds it to tell a changed note.
QByteArray stampOf(const QFileInfo &note)
{
    return QByteArray::number(note.size()) + '\t' + QByteArray::number(note.lastModified().toMSecsSinceEpoch());
}

// An entry: a line with the mark, the note's stamp and its path, then the waveform.
QByteArray entryBytes(const QString &notePath, const QByteArray &stamp, const Waveform &waveform)
{
    return entryMark + '\t' + stamp + '\t' + notePath.toUtf8() + '\n' + waveformBytes(waveform);
}

struct Entry
{
    QString notePath;
    QByteArray stamp;
    Waveform waveform;
};

// Nothing for a damaged entry (or one of an older form): it is never trusted.
std::optional<Entry> entryFrom(const QByteArray &bytes)
{
    const qsizetype line = bytes.indexOf('\n');
    const QList<QByteArray> fields = bytes.left(std::max<qsizetype>(line, 0)).split('\t');
    if (line < 0 || fields.size() != 4 || fields[0] != entryMark)
        return std::nullopt;
    bool sized = false;
    bool timed = false;
    fields[1].toLongLong(&sized);
    fields[2].toLongLong(&timed);
    std::optional<Waveform> waveform = waveformFromBytes(bytes.mid(line + 1));
    if (!sized || !timed || fields[3].isEmpty() || !waveform)
        return std::nullopt;
    return Entry{QString::fromUtf8(fields[3]), fields[1] + '\t' + fields[2], *waveform};
}

// An entry's file time is when it was last used: the pruning keeps the recent ones.
void markUsed(const QString &file)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

QString entryFileName(const QFileInfo &note)
{
    return QString::fromLatin1(
               QCryptographicHash::hash(note.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex())
           + QStringLiteral(".wave");
}
}

WaveformCache::WaveformCache(const QString &folder, QObject *parent, int capacity)
    : QObject(parent)
    , m_folder(folder)
    , m_capacity(capacity)
{
    m_pool.setMaxThreadCount(1);
    m_prunePool.setMaxThreadCount(1);
    m_prunePool.setThreadPriority(QThread::LowestPriority);
    QTimer::singleShot(pruneDelayMs, this, &WaveformCache::pruneInBackground);
}

WaveformCache::~WaveformCache()
{
    m_wanted->fetch_add(1);
    m_pool.clear();
    waitForIdle();
}

void WaveformCache::waitForIdle()
{
    m_pool.waitForDone();
    m_prunePool.waitForDone();
}

QString WaveformCache::cacheFileFor(const QString &mp3Path) const
{
    const QFileInfo note(mp3Path);
    return note.isFile() ? QDir(m_folder).filePath(entryFileName(note)) : QString();
}

std::optional<Waveform> WaveformCache::request(const QString &mp3Path)
{
    const QFileInfo note(mp3Path);
    const quint64 ask = m_wanted->fetch_add(1) + 1;
    if (!note.isFile())
        return std::nullopt;
    const QString file = QDir(m_folder).filePath(entryFileName(note));
    const QByteArray stamp = stampOf(note);
    if (const auto it = m_known.constFind(file); it != m_known.constEnd() && it->stamp == stamp)
        return it->waveform;
    const QString folder = m_folder;
    const QString notePath = note.absoluteFilePath();
    const std::shared_ptr<std::atomic<quint64>> wanted = m_wanted;
    m_pool.start([this, wanted, ask, file, folder, stamp, notePath, mp3Path] {
        // A later ask has come: this one is not looked at any more.
        if (wanted->load() != ask)
            return;
        std::optional<Waveform> w;
        if (const std::optional<QByteArray> bytes = readFileBytes(file)) {
            const std::optional<Entry> entry = entryFrom(*bytes);
            if (entry && entry->stamp == stamp && entry->notePath == notePath) {
                w = entry->waveform;
                markUsed(file);
            }
        }
        bool written = false;
        if (!w) {
            // A stale or damaged entry is replaced, or dropped when the note
            // has no waveform any more. A cache that cannot be written costs
            // a decode next time, nothing more.
            w = readWaveform(mp3Path);
            if (w)
                written = QDir().mkpath(folder) && writeFileSafely(file, entryBytes(notePath, stamp, *w));
            else
                QFile::remove(file);
        }
        if (w)
            QMetaObject::invokeMethod(
                this,
                [this, file, stamp, mp3Path, w, written] {
                    if (written && ++m_writtenSincePrune >= std::max(1, m_capacity / 20))
                        pruneInBackground();
                    take(file, stamp, mp3Path, *w);
                },
                Qt::QueuedConnection);
    });
    return std::nullopt;
}

void WaveformCache::pruneInBackground()
{
    if (m_prunePool.activeThreadCount() > 0)
        return;
    m_writtenSincePrune = 0;
    const QString folder = m_folder;
    const int capacity = m_capacity;
    m_prunePool.start([folder, capacity] { pruneWaveformFolder(folder, capacity); });
}

void WaveformCache::take(const QString &file, const QByteArray &stamp, const QString &mp3Path, const Waveform &waveform)
{
    if (m_known.size() >= knownInMemory)
        m_known.erase(m_known.begin());
    m_known.insert(file, Known{stamp, waveform});
    Q_EMIT ready(mp3Path, waveform);
}

int pruneWaveformFolder(const QString &folder, int capacity)
{
    const QDir dir(folder);
    const QDateTime leftover = QDateTime::currentDateTime().addSecs(-leftoverAgeSecs);
    for (const QFileInfo &temporary : dir.entryInfoList({QStringLiteral("*.wave.??????")}, QDir::Files))
        if (temporary.lastModified() < leftover)
            QFile::remove(temporary.filePath());
    int kept = 0;
    // The most recently used first.
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.wave")}, QDir::Files, QDir::Time)) {
        bool current = false;
        if (const std::optional<QByteArray> bytes = readFileBytes(file.filePath())) {
            if (const std::optional<Entry> entry = entryFrom(*bytes)) {
                const QFileInfo note(entry->notePath);
                current = note.isFile() && stampOf(note) == entry->stamp;
            }
        }
        if (current && kept < capacity)
            ++kept;
        else
            QFile::remove(file.filePath());
    }
    return kept;
}
