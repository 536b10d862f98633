#include "app/waveformcache.h"

#include "general/filewrite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Enough for the notes one looks through; the oldest are forgotten first.
constexpr int knownInMemory = 64;
}

WaveformCache::WaveformCache(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    m_pool.setMaxThreadCount(1);
}

WaveformCache::~WaveformCache()
{
    m_wanted->fetch_add(1);
    m_pool.clear();
    m_pool.waitForDone();
}

QString WaveformCache::cacheFileFor(const QString &mp3Path) const
{
    const QFileInfo note(mp3Path);
    if (!note.isFile())
        return {};
    const QByteArray key = note.fileName().toUtf8() + '\t' + QByteArray::number(note.size()) + '\t'
                           + QByteArray::number(note.lastModified().toMSecsSinceEpoch());
    return QDir(m_folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) + QStringLiteral(".wave"));
}

std::optional<Waveform> WaveformCache::request(const QString &mp3Path)
{
    const QString file = cacheFileFor(mp3Path);
    const quint64 ask = m_wanted->fetch_add(1) + 1;
    if (file.isEmpty())
        return std::nullopt;
    if (const auto it = m_known.constFind(file); it != m_known.constEnd())
        return *it;
    const QString folder = m_folder;
    const std::shared_ptr<std::atomic<quint64>> wanted = m_wanted;
    m_pool.start([this, wanted, ask, file, folder, mp3Path] {
        // A later ask has come: this one is not looked at any more.
        if (wanted->load() != ask)
            return;
        QFile cached(file);
        std::optional<Waveform> w;
        if (cached.open(QIODevice::ReadOnly))
            w = waveformFromBytes(cached.readAll());
        cached.close();
        if (!w) {
            w = readWaveform(mp3Path);
            // A cache that cannot be written costs a decode next time, nothing more.
            if (w && QDir().mkpath(folder))
                writeFileSafely(file, waveformBytes(*w));
        }
        if (w)
            QMetaObject::invokeMethod(this, [this, file, mp3Path, w] { take(file, mp3Path, *w); }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void WaveformCache::take(const QString &key, const QString &mp3Path, const Waveform &waveform)
{
    if (m_known.size() >= knownInMemory)
        m_known.erase(m_known.begin());
    m_known.insert(key, waveform);
    Q_EMIT ready(mp3Path, waveform);
}
