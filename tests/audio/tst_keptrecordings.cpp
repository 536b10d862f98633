// Recordings kept as "<note>.failed.wav" because they could not be encoded:
// each is offered once (Yes encodes it into a note, No keeps it), a failure
// keeps the WAV and says so, a link named like one is never followed, and the
// command line's recovery encodes them without asking.

#include "audio/encoderrunner.h"
#include "audio/keptrecordings.h"
#include "audio/lamesettings.h"
#include "audio/recordingrecovery.h"
#include "audio/wavfile.h"
#include "general/text.h"
#include "audio/recorder.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "recordingstatusline.h"
#include "scriptedprompter.h"
#include "scriptfile.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString noteBase = QStringLiteral("recording.20240101.100000.000");

QByteArray wavBytes()
{
    const QByteArray pcm(44100 * 4 / 2, '\x10');
    return wavHeader(recordingFormat, quint32(pcm.size())) + pcm;
}

// One start of the program on the bank: a bank, a prompter and an encoder of its own.
struct Start
{
    RecordingStatusLine status;
    ScriptedPrompter prompter;
    NoteBank bank{status, prompter};
    BankLists lists{bank};
    LameSettings lame;
    EncoderRunner encoder;

    Start(const QString &bankPath, const QString &encoderPath)
    {
        lists.openNoteBank(bankPath);
        encoder.setEncoderPath(encoderPath);
    }
    // listedWithRecovery: from the listing the start shares with recovery.
    KeptWavOutcome offer(const QStringList &notNow = {}, bool listedWithRecovery = false)
    {
        if (!listedWithRecovery)
            return offerKeptWavs(bank, lame, encoder, prompter, filingFolder(), notNow);
        const QByteArrayList listed = recoveryFileNames(bank.noteBankPath());
        return offerKeptWavs(bank, lame, encoder, prompter, filingFolder(), notNow, &listed);
    }
    // Where a recording made now would be filed.
    QString filingFolder() const { return Recorder::filingFolder(lists.currentFolderName(), false); }
};
}

class TestKeptRecordings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tools;
    QString m_lame;

    QString encoderPath(const QString &kind)
    {
        if (kind == QLatin1String("lame"))
            return m_lame;
        if (kind == QLatin1String("failing"))
            return writeScript(m_tools.filePath("failing-lame"),
                               "for a; do last=$a; done\nprintf frames > \"$last\"\nexit 1\n");
        return m_tools.filePath("no-such-lame");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        if (m_lame.isEmpty())
            QSKIP("the encoder lame is not installed");
    }

    void offeredOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QByteArray>("record"); // details.txt before
        QTest::addColumn<bool>("encoded");
        QTest::addColumn<QString>("error"); // a part of the message told, empty for none
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("listedWithRecovery");

        const QByteArray own = (noteBase + ".mp3\tShopping list\t\tLater\n").toUtf8();
        QTest::newRow("yes encodes") << true << "lame" << QByteArray() << true << QString()
                                     << recoveredCaption << false;
        QTest::newRow("yes keeps the recording's own record")
            << true << "lame" << own << true << QString() << QStringLiteral("Shopping list") << false;
        QTest::newRow("no keeps the WAV") << false << "lame" << QByteArray() << false << QString() << QString() << false;
        QTest::newRow("encoder fails") << true << "failing" << QByteArray() << false
                                       << QStringLiteral("exit code 1") << QString() << false;
        QTest::newRow("no encoder") << true << "missing" << QByteArray() << false
                                    << QStringLiteral("found neither") << QString() << false;
        QTest::newRow("yes encodes, listed with recovery") << true << "lame" << QByteArray() << true << QString()
                                                           << recoveredCaption << true;
        QTest::newRow("no keeps the WAV, listed with recovery")
            << false << "lame" << QByteArray() << false << QString() << QString() << true;
    }
    void offeredOnce()
    {
        QFETCH(bool, yes);
        QFETCH(QString, encoder);
        QFETCH(QByteArray, record);
        QFETCH(bool, encoded);
        QFETCH(QString, error);
        QFETCH(QString, caption);
        QFETCH(bool, listedWithRecovery);
        QTemporaryDir dir;
        const QString wav = dir.filePath(noteBase + ".failed.wav");
        const QString mp3 = dir.filePath(noteBase + ".mp3");
        writeFile(wav, wavBytes());
        if (!record.isEmpty())
            writeFile(dir.filePath("details.txt"), record);

        {
            Start start(dir.path(), encoderPath(encoder));
            start.prompter.answers.enqueue(yes);
            const KeptWavOutcome outcome = start.offer({}, listedWithRecovery);
            QCOMPARE(start.prompter.questions.size(), 1);
            QVERIFY(start.prompter.questions.first().contains(QDir::toNativeSeparators(wav)));
            QCOMPARE(QFileInfo::exists(mp3), encoded);
            QCOMPARE(QFileInfo::exists(wav), !encoded);
            QCOMPARE(outcome.notes, encoded ? QStringList{mp3} : QStringList{});
            QCOMPARE(outcome.declined, yes ? QStringList{} : QStringList{wav});
            QCOMPARE(outcome.failed, yes && !encoded ? QStringList{wav} : QStringList{});
            if (error.isEmpty()) {
                QVERIFY(start.prompter.errors.isEmpty());
            } else {
                QCOMPARE(start.prompter.errors.size(), 1);
                QVERIFY(start.prompter.errors.first().contains(QDir::toNativeSeparators(wav)));
                QVERIFY2(start.prompter.errors.first().contains(error), qPrintable(start.prompter.errors.first()));
                QCOMPARE(readFile(wav), wavBytes()); // kept as it was
            }
            if (encoded) {
                QVERIFY(QFileInfo(mp3).size() > 0);
                QCOMPARE(start.bank.getNoteDetails(bareFileName(mp3)).caption, caption);
                QCOMPARE(start.bank.noteFiles(), QStringList{mp3}); // listed
            }
        }
        // The next start, on this computer or another one the bank is synced
        // to, asks nothing.
        Start next(dir.path(), encoderPath(encoder));
        const KeptWavOutcome again = next.offer();
        QVERIFY(next.prompter.questions.isEmpty());
        QVERIFY(again.notes.isEmpty());
        QCOMPARE(QFileInfo::exists(wav), !encoded);
    }

    void linkIsNotFollowed()
    {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath("elsewhere/recording.wav");
        writeFile(elsewhere, wavBytes());
        const QString link = dir.filePath("bank/" + noteBase + ".failed.wav");
        QDir().mkpath(dir.filePath("bank"));
        QVERIFY(QFile::link(elsewhere, link));

        QVERIFY(keptFailedWavs(dir.filePath("bank")).isEmpty());
        Start start(dir.filePath("bank"), m_lame);
        const KeptWavOutcome offered = start.offer();
        QVERIFY(start.prompter.questions.isEmpty());
        const KeptWavOutcome recovered = encodeKeptWavs(start.bank, start.lame, start.encoder, start.filingFolder());
        QVERIFY(offered.notes.isEmpty() && recovered.notes.isEmpty() && recovered.failed.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(elsewhere), wavBytes());
        QVERIFY(QDir(dir.filePath("bank")).entryList({"*.mp3"}, QDir::Files).isEmpty());
    }

    void justKeptWaitsForTheNextStart()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(noteBase + ".failed.wav");
        writeFile(wav, wavBytes());
        {
            Start start(dir.path(), m_lame);
            start.offer({wav});
            QVERIFY(start.prompter.questions.isEmpty());
        }
        Start next(dir.path(), m_lame);
        next.prompter.answers.enqueue(false);
        next.offer();
        QCOMPARE(next.prompter.questions.size(), 1);
    }

    void unreadableListAsksNothing()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(noteBase + ".failed.wav"), wavBytes());
        QVERIFY(QDir(dir.path()).mkdir(offeredWavsListName)); // exists, cannot be read as a file
        Start start(dir.path(), m_lame);
        start.offer();
        QVERIFY(start.prompter.questions.isEmpty());
        QVERIFY(start.prompter.errors.isEmpty());
    }

    void recoveryEncodesEvenDeclinedOnes()
    {
        // The command line's recovery: asked for by the user, so no question,
        // and a WAV declined in the window is encoded too; a failure stays.
        QTemporaryDir dir;
        const QString declined = dir.filePath(noteBase + ".failed.wav");
        const QString second = dir.filePath("recording.20240102.100000.000.failed.wav");
        const QString broken = dir.filePath("recording.20240103.100000.000.failed.wav");
        writeFile(declined, wavBytes());
        writeFile(second, wavBytes());
        writeFile(broken, wavBytes());
        // The note name of one is taken already: it gets a name of its own.
        writeFile(dir.filePath("recording.20240102.100000.000.mp3"), "ID3 someone else's");
        QVERIFY(markWavsOffered(dir.path(), {declined}));

        // An encoder that fails on one of them.
        Start start(dir.path(), writeScript(m_tools.filePath("picky-lame"),
                                            "for a; do wav=$last; last=$a; done\n"
                                            "case \"$wav\" in *20240103*) exit 1;; esac\n"
                                            "exec \"" + QFile::encodeName(m_lame) + "\" \"$@\"\n"));
        const KeptWavOutcome outcome = encodeKeptWavs(start.bank, start.lame, start.encoder, start.filingFolder());
        QVERIFY(start.prompter.questions.isEmpty());
        QCOMPARE(outcome.notes.size(), 2);
        QCOMPARE(outcome.notes.first(), dir.filePath(noteBase + ".mp3"));
        QVERIFY(outcome.notes.last() != dir.filePath("recording.20240102.100000.000.mp3"));
        QCOMPARE(readFile(dir.filePath("recording.20240102.100000.000.mp3")), QByteArray("ID3 someone else's"));
        QCOMPARE(outcome.failed, QStringList{broken});
        QVERIFY(!QFileInfo::exists(declined) && !QFileInfo::exists(second));
        QCOMPARE(readFile(broken), wavBytes());
        QVERIFY(!QFileInfo::exists(dir.filePath("recording.20240103.100000.000.mp3")));
        for (const QString &note : outcome.notes) {
            QVERIFY(QFileInfo(note).size() > 0);
            QCOMPARE(start.bank.getNoteDetails(bareFileName(note)).caption, recoveredCaption);
        }
        // Tried by the command line: the window does not ask about it.
        QVERIFY(unofferedFailedWavs(dir.path()).isEmpty());
    }

    // A kill at the moment a finished recording is filed, just before or
    // just after its record is appended, and before its WAV goes: the next
    // recovery keeps one note of the sound, with one record, never two.
    void killWhileFiling_data()
    {
        QTest::addColumn<bool>("recordWritten");
        QTest::newRow("after the record") << true;
        QTest::newRow("before the record") << false;
    }
    void killWhileFiling()
    {
        QFETCH(bool, recordWritten);
        QTemporaryDir bankDir;
        QTemporaryDir killedDir;
        const QString wav = bankDir.filePath("newRecording.wav");
        writeFile(wav, wavBytes());
        const QString mp3 = bankDir.filePath(noteBase + ".mp3");
        Start start(bankDir.path(), m_lame);
        // What the bank holds at the kill: a copy of every file as it is then.
        const auto fileNote = [&] {
            if (recordWritten)
                start.bank.appendNoteDetails({bareFileName(mp3), QStringLiteral("(new recording)"), QString(), QString()});
            for (const QString &name : QDir(bankDir.path()).entryList(QDir::Files))
                QVERIFY(QFile::copy(bankDir.filePath(name), killedDir.filePath(name)));
        };
        QVERIFY(encodeFinishedWav(start.encoder, start.lame.buildLameParameters(), wav, mp3, fileNote).encoded);

        Start next(killedDir.path(), m_lame);
        const RecoveryResult result = recoverInterruptedRecordings(next.bank, next.lame, next.encoder, next.filingFolder(), 0);
        QVERIFY(result.keptWavs.isEmpty());
        const QStringList notes = QDir(killedDir.path()).entryList({"*.mp3"}, QDir::Files);
        QCOMPARE(notes, QStringList{noteBase + ".mp3"});
        QCOMPARE(result.notes.size(), recordWritten ? 0 : 1); // a note without its record gets one
        QCOMPARE(readFile(killedDir.filePath("details.txt")).count(noteBase.toUtf8()), 1);
        QCOMPARE(QDir(killedDir.path()).entryList({"*.wav"}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestKeptRecordings)
#include "tst_keptrecordings.moc"
