// The note's waveform: read from a generated MP3 with a loud and a silent
// half, and kept in the cache folder keyed by the file's name, size and time.

#include "app/waveformcache.h"
#include "audio/mp3decoder.h"
#include "audio/waveform.h"
#include "audio/wavfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A tone (300 Hz with two partials) whose level changes each second to the
// next of levels (0 ... 1 of full scale), encoded as the recorder does or
// with other encoder arguments.
bool writeLevelsMp3(const QString &wav, const QString &mp3, const QList<double> &levels,
                    const QStringList &encoder = {"--comp", "15", "--resample", "22", "-a", "-mm"})
{
    const int rate = recordingFormat.sampleRate;
    const qsizetype frames = qsizetype(rate) * levels.size();
    QByteArray pcm(frames * 4, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (qsizetype i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double v = 0.6 * std::sin(2 * M_PI * 300 * t) + 0.25 * std::sin(2 * M_PI * 600 * t)
                         + 0.15 * std::sin(2 * M_PI * 900 * t);
        s[2 * i] = s[2 * i + 1] = qint16(32000 * levels.at(i / rate) * v);
    }
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly) || f.write(wavHeader(recordingFormat, quint32(pcm.size()))) != wavHeaderSize
        || f.write(pcm) != pcm.size())
        return false;
    f.close();
    return QProcess::execute("lame", QStringList{"--silent"} + encoder + QStringList{wav, mp3}) == 0;
}

// seconds of a loud tone, then as many of silence.
bool writeHalfLoudMp3(const QString &wav, const QString &mp3, int seconds,
                      const QStringList &encoder = {"--comp", "15", "--resample", "22", "-a", "-mm"})
{
    QList<double> levels(seconds * 2, 0.0);
    std::fill(levels.begin(), levels.begin() + seconds, 0.85);
    return writeLevelsMp3(wav, mp3, levels, encoder);
}

QString describe(const QByteArray &peaks, int from, int to)
{
    QStringList shown;
    for (int i = from; i < to; ++i)
        shown << QString::number(quint8(peaks[i]));
    return shown.join(' ');
}

// The loud first half high, the silent second flat (past the encoder's
// start and its tail at the joint).
void checkHalfLoud(const Waveform &w, int loud)
{
    QCOMPARE(w.peaks.size(), waveformBuckets);
    for (int i = 30; i < waveformBuckets / 2 - 20; ++i)
        QVERIFY2(quint8(w.peaks[i]) > loud, qPrintable(QStringLiteral("%1: %2").arg(i).arg(describe(w.peaks, i, i + 10))));
    for (int i = waveformBuckets / 2 + 20; i < waveformBuckets; ++i)
        QVERIFY2(quint8(w.peaks[i]) < 5, qPrintable(QStringLiteral("%1: %2").arg(i).arg(describe(w.peaks, i, i + 10))));
}

// The decoded sound's peak (0 ... 32767) in the middle of each second.
QList<int> decodedPeaksPerSecond(const QString &mp3)
{
    Mp3Decoder decoder;
    if (!decoder.open(mp3))
        return {};
    const int rate = decoder.sampleRate();
    const int channels = decoder.channels();
    QList<int> peaks;
    QByteArray piece(8192 * decoder.bytesPerFrame(), '\0');
    qint64 at = 0;
    for (qint64 n; (n = decoder.read(piece.data(), piece.size())) > 0;) {
        const auto *s = reinterpret_cast<const qint16 *>(piece.constData());
        for (qint64 i = 0; i < n / 2; ++i) {
            const qint64 frame = at + i / channels;
            const qint64 inSecond = frame % rate;
            if (inSecond < rate / 5 || inSecond > rate * 4 / 5)
                continue;
            const auto second = qsizetype(frame / rate);
            if (peaks.size() <= second)
                peaks.resize(second + 1, 0);
            peaks[second] = std::max(peaks[second], std::abs(int(s[i])));
        }
        at += n / decoder.bytesPerFrame();
    }
    return peaks;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The order of values from the lowest: their indexes.
QList<int> orderOf(const QList<double> &values)
{
    QList<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
    return order;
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
        QVERIFY2(qAbs(w->lengthMs - 6000) < 100, qPrintable(QString::number(w->lengthMs)));
        checkHalfLoud(*w, 120);
    }

    // Whatever the encoder made of the note: tags, a VBR header, CRCs, the
    // low rates of MPEG-2 and 2.5, stereo, free format.
    void encodings_data()
    {
        QTest::addColumn<QStringList>("encoder");
        QTest::addColumn<int>("loud");
        QTest::newRow("tags") << QStringList{"--comp", "15", "--resample", "22", "-a", "-mm", "--tt", "Title", "--ta",
                                             "Artist", "--add-id3v2", "--pad-id3v2"} << 120;
        QTest::newRow("vbr") << QStringList{"-V", "5", "--resample", "22", "-a", "-mm"} << 120;
        QTest::newRow("crc") << QStringList{"-p", "--comp", "15", "--resample", "22", "-a", "-mm"} << 120;
        QTest::newRow("8 kHz") << QStringList{"--comp", "15", "--resample", "8", "-a", "-mm"} << 60;
        QTest::newRow("11 kHz") << QStringList{"--comp", "15", "--resample", "11", "-a", "-mm"} << 60;
        QTest::newRow("16 kHz") << QStringList{"--comp", "15", "--resample", "16", "-a", "-mm"} << 120;
        QTest::newRow("44.1 kHz joint stereo") << QStringList{"--comp", "10", "-m", "j"} << 120;
        QTest::newRow("free format") << QStringList{"--freeformat", "-b", "40", "-mm"} << 120;
    }
    void encodings()
    {
        QFETCH(QStringList, encoder);
        QFETCH(int, loud);
        const QString mp3 = m_dir.filePath(QStringLiteral("%1.mp3").arg(QTest::currentDataTag()));
        QVERIFY(writeHalfLoudMp3(m_dir.filePath("encoded.wav"), mp3, 3, encoder));
        const std::optional<Waveform> w = readWaveform(mp3);
        QVERIFY(w);
        QVERIFY2(qAbs(w->lengthMs - 6000) < 250, qPrintable(QString::number(w->lengthMs)));
        checkHalfLoud(*w, loud);
    }

    // A long note (many frames to a bucket: only the loudest few decoded)
    // whose loudness changes each second: the steps' heights keep the order
    // of the decoded sound's peaks, and the silent step stays flat.
    void longNoteKeepsTheStepsOrder()
    {
        const QList<double> levels{0.1, 0.9, 0.3, 0.0, 0.6, 0.03, 0.45, 0.2};
        const int stepSeconds = 4; // longer than a bucket of the long note
        QList<double> seconds;
        for (double level : levels)
            seconds << QList<double>(stepSeconds, level);
        const QString steps = m_dir.filePath("steps.mp3");
        QVERIFY(writeLevelsMp3(m_dir.filePath("steps.wav"), steps, seconds));
        // 21 minutes: the steps' MP3 over and over (frames join as they are).
        QFile in(steps);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray frames = in.readAll();
        const QString longNote = m_dir.filePath("long.mp3");
        QFile out(longNote);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const int repeats = 40;
        for (int i = 0; i < repeats; ++i)
            out.write(frames);
        out.close();

        const QList<int> decoded = decodedPeaksPerSecond(steps);
        QVERIFY(decoded.size() >= seconds.size());
        const std::optional<Waveform> w = readWaveform(longNote);
        QVERIFY(w);
        // Each step's buckets, in the middle of the step, over all the repeats.
        const double stepMs = double(w->lengthMs) / repeats / levels.size();
        QList<QList<int>> inStep(levels.size());
        for (int b = 0; b < waveformBuckets; ++b) {
            const double startMs = double(b) * w->lengthMs / waveformBuckets;
            const double endMs = double(b + 1) * w->lengthMs / waveformBuckets;
            const auto step = qsizetype(startMs / stepMs);
            const double stepStart = double(step) * stepMs;
            if (startMs - stepStart > 0.1 * stepMs && endMs - stepStart < 0.9 * stepMs)
                inStep[step % levels.size()].append(quint8(w->peaks[b]));
        }
        QList<double> envelope;
        QList<double> reference;
        for (qsizetype k = 0; k < levels.size(); ++k) {
            QVERIFY2(inStep[k].size() >= 20, qPrintable(QString::number(inStep[k].size())));
            std::sort(inStep[k].begin(), inStep[k].end());
            envelope.append(inStep[k][inStep[k].size() / 2]);
            const auto from = decoded.begin() + k * stepSeconds;
            reference.append(*std::max_element(from, from + stepSeconds) * 255.0 / 32767);
        }
        qInfo() << "envelope" << envelope << "decoded" << reference;
        QCOMPARE(orderOf(envelope), orderOf(reference));
        QCOMPARE(envelope[3], 0.0); // silence flat
        // Heights near the decoded ones: within a factor of two for the audible steps.
        for (qsizetype k = 0; k < levels.size(); ++k)
            if (reference[k] > 5)
                QVERIFY2(envelope[k] > reference[k] / 2 && envelope[k] < reference[k] * 2,
                         qPrintable(QStringLiteral("step %1: %2 against %3").arg(k).arg(envelope[k]).arg(reference[k])));
    }

    // Damaged files: cut off in a frame, garbage in the middle, garbage
    // alone, a tag alone. Nothing crashes; a file with frames shows what
    // they hold, one without is no waveform.
    void damagedFiles()
    {
        QFile in(m_mp3);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray good = in.readAll();
        QByteArray noise(20000, '\0');
        quint32 seed = 12345;
        for (char &c : noise)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        const auto write = [&](const char *name, const QByteArray &bytes) {
            const QString path = m_dir.filePath(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return path;
        };
        const std::optional<Waveform> cut = readWaveform(write("cut.mp3", good.left(good.size() / 3 + 17)));
        QVERIFY(cut);
        QVERIFY(quint8(cut->peaks[waveformBuckets / 2]) > 60);
        const std::optional<Waveform> holed
            = readWaveform(write("holed.mp3", good.left(good.size() / 4) + noise + good.mid(good.size() / 4)));
        if (holed)
            QCOMPARE(holed->peaks.size(), waveformBuckets);
        QVERIFY(!readWaveform(write("noise.mp3", noise)));
        QVERIFY(!readWaveform(write("tag.mp3", good.left(10))));
        QVERIFY(!readWaveform(write("empty.mp3", {})));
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
    // a changed note is read afresh and its entry replaced in place.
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
        const QByteArray entry = fileBytes(file);
        const QByteArray header = entry.left(entry.indexOf('\n') + 1);
        writeBytes(file, header + "1234\n" + QByteArray(waveformBuckets, char(77)));
        {
            WaveformCache cache(folder);
            QSignalSpy ready(&cache, &WaveformCache::ready);
            QVERIFY(!cache.request(note));
            QVERIFY(ready.wait(60000));
            const auto w = ready.first().at(1).value<Waveform>();
            QCOMPARE(w.lengthMs, 1234);
            // A note that changed (another time) is decoded again, and its
            // stale entry replaced: one entry, the note's new one.
            QFile n(note);
            QVERIFY(n.open(QIODevice::ReadWrite));
            QVERIFY(n.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            n.close();
            ready.clear();
            QVERIFY(!cache.request(note));
            QVERIFY(ready.wait(60000));
            QVERIFY(qAbs(ready.first().at(1).value<Waveform>().lengthMs - 6000) < 100);
            cache.waitForIdle();
            QCOMPARE(cache.cacheFileFor(note), file);
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
            QVERIFY(fileBytes(file) != header + "1234\n" + QByteArray(waveformBuckets, char(77)));
            QVERIFY(!fileBytes(file).contains("\n1234\n"));
        }
        // Only the last ask is worked on; asks for notes that are gone answer nothing.
        WaveformCache cache(config.filePath("other"));
        QVERIFY(!cache.request(m_dir.filePath("gone.mp3")));
        QVERIFY(cache.cacheFileFor(m_dir.filePath("gone.mp3")).isEmpty());
    }

    // A damaged entry (cut off, garbage, the older form) is never trusted:
    // the note is decoded and the entry written afresh.
    void damagedEntryIgnored_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not an entry at all");
        QTest::newRow("older form") << QByteArray("1234\n" + QByteArray(waveformBuckets, char(77)));
        QTest::newRow("cut off") << QByteArray();
    }
    void damagedEntryIgnored()
    {
        QFETCH(QByteArray, damage);
        QTemporaryDir config;
        const QString note = m_dir.filePath("recording.20240305.101700.000.mp3");
        QFile::remove(note);
        QVERIFY(QFile::copy(m_mp3, note));
        QString file;
        {
            WaveformCache cache(config.path());
            QSignalSpy ready(&cache, &WaveformCache::ready);
            cache.request(note);
            QVERIFY(ready.wait(60000));
            cache.waitForIdle();
            file = cache.cacheFileFor(note);
        }
        const QByteArray good = fileBytes(file);
        // "Cut off": the entry's first half; else the damage given.
        writeBytes(file, damage.isEmpty() ? good.left(good.size() / 2) : damage);
        WaveformCache cache(config.path());
        QSignalSpy ready(&cache, &WaveformCache::ready);
        QVERIFY(!cache.request(note));
        QVERIFY(ready.wait(60000));
        QVERIFY(qAbs(ready.first().at(1).value<Waveform>().lengthMs - 6000) < 100);
        cache.waitForIdle();
        QCOMPARE(fileBytes(file), good);
    }

    // The pruning holds the folder to its capacity, dropping the least
    // recently used first, and drops the entries of notes gone or changed.
    void pruningHoldsTheCap()
    {
        QTemporaryDir config;
        QTemporaryDir notes;
        const int capacity = 3;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << notes.filePath(QStringLiteral("recording.20240305.1018%1.000.mp3").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(QFile::copy(m_mp3, paths.last()));
        }
        QStringList files;
        {
            WaveformCache cache(config.path(), nullptr, 100); // room enough for now
            for (const QString &path : paths) {
                QSignalSpy ready(&cache, &WaveformCache::ready);
                cache.request(path);
                QVERIFY(ready.wait(60000));
                files << cache.cacheFileFor(path);
            }
            cache.waitForIdle();
        }
        // Last used: note 0 longest ago, ..., note 5 just now; then note 1
        // used again by a later start (read from its entry).
        for (int i = 0; i < files.size(); ++i) {
            QFile f(files[i]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600 + 60 * i), QFileDevice::FileModificationTime));
        }
        {
            WaveformCache cache(config.path(), nullptr, 100);
            QSignalSpy ready(&cache, &WaveformCache::ready);
            cache.request(paths[1]);
            QVERIFY(ready.wait(60000));
            cache.waitForIdle();
        }
        QCOMPARE(pruneWaveformFolder(config.path(), capacity), capacity);
        const auto present = [&](int i) { return QFileInfo::exists(files[i]); };
        QVERIFY(present(1) && present(4) && present(5));
        QVERIFY(!present(0) && !present(2) && !present(3));
        // A note gone and a note changed: their entries go, whatever the room.
        QVERIFY(QFile::remove(paths[4]));
        writeBytes(paths[5], fileBytes(paths[5]) + "more");
        QCOMPARE(pruneWaveformFolder(config.path(), capacity), 1);
        QVERIFY(present(1) && !present(4) && !present(5));
        // The cache prunes by itself in the background, once it has written enough.
        WaveformCache cache(config.path(), nullptr, 1);
        for (int i : {2, 3}) {
            QSignalSpy ready(&cache, &WaveformCache::ready);
            cache.request(paths[i]);
            QVERIFY(ready.wait(60000));
        }
        cache.waitForIdle();
        QTRY_COMPARE(QDir(config.path()).entryList({"*.wave"}, QDir::Files).size(), 1);
        QVERIFY(present(3));
    }
};

QTEST_GUILESS_MAIN(TestWaveform)
#include "tst_waveform.moc"
