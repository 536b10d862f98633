// Every file written through the safe writer, on a disk that takes no more
// bytes: the write fails, the file keeps its old content, nothing is left
// beside it, and the failure names the system's reason. The disk is "full"
// by the process's own file size limit, so no super-user is needed.

#include "audio/keptrecordings.h"
#include "general/jsonpropstorage.h"
#include "notebank/notestore.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {
enum class Written { Settings, OfferedWavs, FolderChange, FolderList, Details };

// Files may grow no further than limit bytes while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit low = m_before;
        low.rlim_cur = limit;
        m_set = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};
} // namespace

Q_DECLARE_METATYPE(Written)

class TestWriteFaults : public QObject
{
    Q_OBJECT

    // Writes the file the way the program does; its error text.
    static bool write(Written what, const QString &bank, QString *error)
    {
        NoteStore store;
        store.setPath(bank);
        switch (what) {
        case Written::Settings: {
            JsonPropStorage settings(QStringLiteral("Form1"), {textEntry(QStringLiteral("webHost.Text"))});
            settings.setFileName(QDir(bank).filePath(QStringLiteral("appconfig.json")));
            settings.setValue(QStringLiteral("webHost.Text"), QStringLiteral("https://example.org/a/long/address"));
            return settings.write(error);
        }
        case Written::OfferedWavs:
            return markWavsOffered(bank, {QDir(bank).filePath(QStringLiteral("recording.20240101.100000.000.failed.wav"))},
                                   error);
        case Written::FolderChange:
            return store.writeFolderChange({FolderChange::Rename, QStringLiteral("Later"), QStringLiteral("Soon")},
                                           error);
        case Written::FolderList:
            return store.writeFolderNames({QStringLiteral("Important"), QStringLiteral("Soon")}, error);
        case Written::Details: {
            const NoteStore::Commit commit = store.commitDetails("recording.20240101.100000.000.mp3\tTitle\t\t\n");
            *error = commit.failure;
            return commit.replaced;
        }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void fullDisk_data()
    {
        QTest::addColumn<Written>("what");
        QTest::addColumn<QString>("file");
        QTest::newRow("settings") << Written::Settings << "appconfig.json";
        QTest::newRow("offered recordings") << Written::OfferedWavs << "offeredwavs.txt";
        QTest::newRow("folder change journal") << Written::FolderChange << "folders.change.txt";
        QTest::newRow("folder list") << Written::FolderList << "folders.txt";
        QTest::newRow("note details") << Written::Details << "details.txt";
    }
    void fullDisk()
    {
        QFETCH(Written, what);
        QFETCH(QString, file);
        QTemporaryDir bank;
        QVERIFY(QDir().mkpath(bank.filePath("backup")));
        writeFile(bank.filePath("recording.20240101.100000.000.failed.wav"), "RIFF");
        const QByteArray old = "{}"; // a settings file too must be one, or it is moved aside
        writeFile(bank.filePath(file), old);
        const QStringList before = QDir(bank.path()).entryList(QDir::Files | QDir::Hidden);
        QString error;
        {
            const FileSizeLimit limit(2);
            QVERIFY(limit.isSet());
            QVERIFY(!write(what, bank.path(), &error));
        }
        QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
        QCOMPARE(readFile(bank.filePath(file)), old);
        QCOMPARE(QDir(bank.path()).entryList(QDir::Files | QDir::Hidden), before);
        // With room again, the same write succeeds.
        QVERIFY(write(what, bank.path(), &error));
        QVERIFY(readFile(bank.filePath(file)) != old);
    }
};

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
