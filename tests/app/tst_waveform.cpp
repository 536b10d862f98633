// The note's waveform: read from a generated MP3 with a loud and a silent
// half, and kept in the cache folder keyed by the file's name, size and time.

#include "app/waveformcache.h"
#include "audio/waveform.h"
#include "audio/wavfile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {
// seconds of a loud tone, then as many of silence, encoded as the recorder does.
bool writeHalfLoudMp3(const QString &wav, const QString &mp3, int seconds)
{
    const int frames = recordingFormat.sampleRate * seconds;
    QByteArray pcm(qsizetype(frames) * 2 * 4, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = qint16(20000 * std::sin(2 * M_PI * 300.0 * i / recordingFormat.sampleRate));
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly) || f.write(wavHeader(recordingFormat, quint32(pcm.size()))) != wavHeaderSize
        || f.write(pcm) != pcm.size())
        return false;
    f.close();
    return QProcess::execute("lame", {"--silent", "--comp", "15", "--resample", "22", "-a", "-mm", wav, mp3}) == 0;
}
}

class TestWaveform : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_mp3;

private Q_SLOTS:
    void initTestCase()
    {
        m_mp3 = m_dir.filePath("recording.20240305.101500.000.mp3");
        QVERIFY(writeHalfLoudMp3(m_dir.filePath("half.wav"), m_mp3, 3));
    }

    void loudThenSilent()
    {
        const std::optional<Waveform> w = readWaveform(m_mp3);
        QVERIFY(w);
        QCOMPARE(w->peaks.size(), waveformBuckets);
        QVERIFY2(qAbs(w->lengthMs - 6000) < 100, qPrintable(QString::number(w->lengthMs)));
        // The first half loud (past the encoder's start), the second silent
        // (past the encoder's tail at the joint).
        for (int i = 20; i < waveformBuckets / 2 - 20; ++i)
            QVERIFY2(quint8(w->peaks[i]) > 120, qPrintable(QStringLiteral("%1: %2").arg(i).arg(quint8(w->peaks[i]))));
        for (int i = waveformBuckets / 2 + 20; i < waveformBuckets; ++i)
            QVERIFY2(quint8(w->peaks[i]) < 5, qPrintable(QStringLiteral("%1: %2").arg(i).arg(quint8(w->peaks[i]))));
    }

    void notAnMp3()
    {
        const QString junk = m_dir.filePath("junk.mp3");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ID3 but nothing after it");
        f.close();
        QVERIFY(!readWaveform(junk));
        QVERIFY(!readWaveform(m_dir.filePath("missing.mp3")));
    }

    void cacheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("whole") << QByteArray("6000\n" + QByteArray(waveformBuckets, 'a')) << true;
        QTest::newRow("short") << QByteArray("6000\n" + QByteArray(waveformBuckets - 1, 'a')) << false;
        QTest::newRow("no length") << QByteArray("\n" + QByteArray(waveformBuckets, 'a')) << false;
        QTest::newRow("negative") << QByteArray("-5\n" + QByteArray(waveformBuckets, 'a')) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void cacheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::optional<Waveform> w = waveformFromBytes(bytes);
        QCOMPARE(bool(w), valid);
        if (w)
            QCOMPARE(waveformBytes(*w), bytes);
    }

    // Decoded once, kept beside the settings, read back by the next start;
    // a changed note is read afresh.
    void cachedByNameSizeAndTime()
    {
        QTemporaryDir config;
        const QString folder = config.filePath("waveforms");
        const QString note = m_dir.filePath("recording.20240305.101600.000.mp3");
        QVERIFY(QFile::copy(m_mp3, note));
        QString file;
        {
            WaveformCache cache(folder);
            QSignalSpy ready(&cache, &WaveformCache::ready);
            QVERIFY(!cache.request(note)); // never waits
            QVERIFY(ready.wait(60000));
            QCOMPARE(ready.first().first().toString(), note);
            QVERIFY(cache.request(note)); // known now, at once
            file = cache.cacheFileFor(note);
            QVERIFY(QFileInfo(file).isFile());
            QVERIFY(file.startsWith(folder + '/'));
        }
        // What the file says is what the next start shows, without decoding.
        QByteArray marked = "1234\n" + QByteArray(waveformBuckets, char(77));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(marked);
        f.close();
        {
            WaveformCache cache(folder);
            QSignalSpy ready(&cache, &WaveformCache::ready);
            QVERIFY(!cache.request(note));
            QVERIFY(ready.wait(60000));
            const auto w = ready.first().at(1).value<Waveform>();
            QCOMPARE(w.lengthMs, 1234);
            // A note that changed (another time) has another key and is decoded.
            QFile n(note);
            QVERIFY(n.open(QIODevice::ReadWrite));
            QVERIFY(n.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            n.close();
            QVERIFY(cache.cacheFileFor(note) != file);
            ready.clear();
            QVERIFY(!cache.request(note));
            QVERIFY(ready.wait(60000));
            QVERIFY(qAbs(ready.first().at(1).value<Waveform>().lengthMs - 6000) < 100);
        }
        // Only the last ask is worked on; asks for notes that are gone answer nothing.
        WaveformCache cache(config.filePath("other"));
        QVERIFY(!cache.request(m_dir.filePath("gone.mp3")));
        QVERIFY(cache.cacheFileFor(m_dir.filePath("gone.mp3")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWaveform)
#include "tst_waveform.moc"
