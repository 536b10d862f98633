// The encoder settings window, its stored entries and long help, the warm-up
// window, and the small pieces of the recording view: input level, input
// choices, repair of an interrupted capture. Offscreen, no sound server.

#include "audio/lamesettings.h"
#include "shell/encodersettingswindow.h"
#include "shell/warmupwindow.h"
#include "audio/wavfile.h"
#include "recordingshell.h"
#include "audio/inputlevel.h"
#include "shell/inputmenu.h"
#include "audio/lamehelp.h"
#include "app/lamesettingsstore.h"
#include "audio/recordingrecovery.h"
#include "app/transportstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QScreen>
#include <QtTest>

#include <algorithm>

namespace {
// Packs the samples as consecutive 16-bit little-endian values, whatever the byte order of the
// machine: {1, 2} becomes the bytes 01 00 02 00. The tests use the result both as data to write
// and as the value to expect.
QByteArray pcmOf(std::initializer_list<qint16> samples)
{
    QByteArray out;
    for (qint16 s : samples) {
        char b[2];
        qToLittleEndian(s, b);
        // The length is given because samples contain zero bytes; an append that stopped at a
        // terminator would lose the sample 5, stored as 05 00, after its first byte.
        out.append(b, 2);
    }
    return out;
}
}

// Qt Test calls a slot once for each row of the slot with the same name plus _data, or once if
// there is none. The class has no fields, so nothing carries over from one test to the next.
class TestAudioWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allowedSets_data()
    {
        using C = TransportCommand;
        QTest::addColumn<TransportState>("state");
        QTest::addColumn<TransportCommands>("set");
        QTest::newRow("stopped") << TransportState::Stopped << (C::Play | C::Record);
        QTest::newRow("recording") << TransportState::Recording << (C::Abort | C::Save);
        QTest::newRow("playing") << TransportState::Playing << (C::Play | C::Record | C::Stop);
        // A state cast from the bare number 3 must permit no command, so the lookup needs an
        // answer beyond the three states named above.
        QTest::newRow("other") << TransportState(3) << TransportCommands();
    }
    void allowedSets()
    {
        QFETCH(TransportState, state);
        QFETCH(TransportCommands, set);
        QCOMPARE(allowedTransportCommands(state), set);
        const QList<QPair<QString, bool>> enabling = transportEnabling(state);
        // The size is the same for each state in the table: a control that is off is listed with
        // false and not left out.
        QCOMPARE(enabling.size(), 12);
        // A state that allows nothing enables no control.
        const bool anyOn = std::any_of(enabling.cbegin(), enabling.cend(), [](const auto &c) { return c.second; });
        // This compares whether anything is enabled, not which controls are. "recording" allows
        // Abort and Save, so at least one flag must be true; "other" allows nothing, so all of
        // them must be false.
        QCOMPARE(anyOn, set != TransportCommands());
    }

    // The two numbers are rows of the combo boxes. Quality 0, 3 and 5 give --comp 2, 15 and 30;
    // resample 0 gives no option, 1 gives --resample 8 and 4 gives --resample 22.
    void encoderLine_data()
    {
        QTest::addColumn<bool>("easy");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("resample");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("slower");
        QTest::addColumn<bool>("geek");
        QTest::addColumn<QString>("line");
        // The two spaces before -a belong to the expected text. The comparisons trim the ends but
        // do not fold spaces inside the line.
        QTest::newRow("defaults") << true << 3 << 4 << true << false << false << "--comp 15 --resample 22  -a -mm";
        // With both the easy and the geek way off, the selected list rows 3 and 4 contribute
        // nothing and the line is empty.
        QTest::newRow("all off") << false << 3 << 4 << false << false << false << "";
        QTest::newRow("no resample") << true << 0 << 0 << false << false << false << "--comp 2";
        QTest::newRow("geek default text") << false << 3 << 4 << false << false << true
                                           << " --bitwidth 8 --lowpass 1000";
        QTest::newRow("slower") << true << 5 << 1 << false << true << false << "--comp 30 --resample 8  -q -1";
        // Index -1 is a combo box without a selection. Both lists then add nothing, while the mono
        // options still appear.
        QTest::newRow("nothing selected") << true << -1 << -1 << true << false << false << "-a -mm";
    }
    void encoderLine()
    {
        QFETCH(bool, easy);
        QFETCH(int, quality);
        QFETCH(int, resample);
        QFETCH(bool, mono);
        QFETCH(bool, slower);
        QFETCH(bool, geek);
        QFETCH(QString, line);
        LameSettings lame;
        // The window works on the settings object passed in, which is why lame itself can be
        // checked after the widgets were changed. The null storage means that no stored entries
        // are involved.
        EncoderSettingsWindow form(lame, nullptr);
        form.findChild<QCheckBox *>("cbEasy")->setChecked(easy);
        form.findChild<QComboBox *>("coQuality")->setCurrentIndex(quality);
        form.findChild<QComboBox *>("coResample")->setCurrentIndex(resample);
        form.findChild<QCheckBox *>("cbMono")->setChecked(mono);
        form.findChild<QCheckBox *>("cbSlower")->setChecked(slower);
        form.findChild<QCheckBox *>("cbGeek")->setChecked(geek);
        // Ticking Slower does not compose the line by itself, so this explicit call makes the
        // result independent of which box was changed last.
        form.rethinkLameLine();
        // The preview drops the leading space of the geek line when it trims.
        QCOMPARE(form.previewText(), line.trimmed());
        QCOMPARE(lame.preview(), line.trimmed());
        // The arguments for the encoder must agree with what the preview shows, so a change to one
        // composition has to reach the other.
        QCOMPARE(lame.buildLameParameters().join(QLatin1Char(' ')), line.trimmed());
    }

    // The preview stays as it was when Slower is ticked; the change of the mono box composes the
    // line again and brings the slower option in with it.
    void slowerWaitsForTheNextComposition()
    {
        LameSettings lame;
        EncoderSettingsWindow form(lame, nullptr);
        form.rethinkLameLine();
        const QString before = form.previewText();
        form.findChild<QCheckBox *>("cbSlower")->setChecked(true);
        QCOMPARE(form.previewText(), before);
        // This relies on Mono being ticked at the start: setChecked() emits no signal when the
        // state stays the same, and then nothing would compose the line.
        form.findChild<QCheckBox *>("cbMono")->setChecked(false);
        QVERIFY(form.previewText().endsWith(QLatin1String("-q -1")));
    }

    void windowTexts()
    {
        LameSettings lame;
        EncoderSettingsWindow form(lame, nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Encoder settings"));
        QCOMPARE(form.findChild<QCheckBox *>("cbEasy")->text(), QStringLiteral(" Easy way"));
        QCOMPARE(form.findChild<QCheckBox *>("cbGeek")->text(), QStringLiteral(" Geek way"));
        QCOMPARE(form.findChild<QCheckBox *>("cbMono")->text(), QStringLiteral("Make it mono"));
        QCOMPARE(form.findChild<QPushButton *>("bDone")->text(), QStringLiteral("Close"));
        auto *quality = form.findChild<QComboBox *>("coQuality");
        QCOMPARE(quality->count(), 6);
        // An item consists of its words, 200 spaces, a tab and the encoder option. Row 3 ends in
        // --comp 15, the option that the default line carries.
        QVERIFY(quality->itemText(3).startsWith(QLatin1String("Optimal for speech") + QString(200, QLatin1Char(' '))));
        QVERIFY(quality->itemText(3).endsWith(QLatin1String("\t--comp 15")));
        // The first row has no option to show, so its text ends right after the tab.
        QCOMPARE(form.findChild<QComboBox *>("coResample")->itemText(0),
                 QStringLiteral("No resample") + QString(200, QLatin1Char(' ')) + QLatin1Char('\t'));
        QCOMPARE(form.findChild<QPlainTextEdit *>("geekText")->toPlainText().split(QLatin1Char('\n')),
                 LameSettings::defaultGeekLines());
    }

    // The left column shows its picture above its words; the two lists start
    // at one edge; the help button keeps clear of the text box.
    void encoderWindowLayout()
    {
        LameSettings lame;
        EncoderSettingsWindow form(lame, nullptr);
        form.show();
        // Layouts settle the places of the child widgets when the window is shown, so positions
        // are read only after it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *picture = form.findChild<QLabel *>("leftPicture");
        QVERIFY(picture && !picture->pixmap().isNull());
        auto *words = form.findChild<QLabel *>("leftWords");
        QCOMPARE(words->text(), QStringLiteral("the mp3 converter of the free universe"));
        QVERIFY(picture->geometry().bottom() < words->geometry().top());
        QCOMPARE(form.findChild<QComboBox *>("coQuality")->x(), form.findChild<QComboBox *>("coResample")->x());
        const QWidget *help = form.findChild<QPushButton *>("lamehelp");
        const QWidget *text = form.findChild<QPlainTextEdit *>("geekText");
        // QRect::bottom() is the last row inside the rectangle, so a difference of 6 leaves five
        // free rows: a text box ending at row 300 and a button starting at 306 have rows 301 to
        // 305 between them.
        QVERIFY2(help->geometry().top() - text->geometry().bottom() >= 6,
                 qPrintable(QString::number(help->geometry().top() - text->geometry().bottom())));
        // The picture goes to the folder named by the environment variable, or to the temporary
        // folder if it is not set. The folder is created first because saving a pixmap does not
        // create it.
        const QString folder = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(folder);
        const QString shot = QDir(folder).filePath("encoder-window-offscreen.png");
        QVERIFY(form.grab().save(shot));
        qInfo("picture of the encoder window: %s", qPrintable(shot));
    }

    void previewToggleAndEsc()
    {
        LameSettings lame;
        EncoderSettingsWindow form(lame, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.previewVisible());
        QWidget *bar = form.findChild<QWidget *>("Panel1");
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form.previewVisible());
        // The preview is closed by a double click on itself, not on the bar that opened it.
        QTest::mouseDClick(form.findChild<QLabel *>("lamePreview"), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!form.previewVisible());
        // Esc is sent to the multi-line text box, so the window has to close even when the key
        // arrives at a child that edits text.
        QTest::keyClick(form.findChild<QPlainTextEdit *>("geekText"), Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    void encoderWindowSizeFitsTheScreen()
    {
        LameSettings lame;
        // One storage serves the three windows in turn, so what the first one leaves behind is
        // what the next one finds.
        JsonPropStorage s(lameSettingsWindowName, lameSettingsEntries());
        {
            EncoderSettingsWindow form(lame, &s);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.size(), QSize(622, 428)); // the designed size
            // A dialog border: the window cannot be resized.
            QCOMPARE(form.minimumSize(), form.maximumSize());
            // Equal minimum and maximum sizes make Qt clamp the request, so asking for 540 x 400
            // changes nothing.
            form.resize(540, 400);
            QCOMPARE(form.size(), QSize(622, 428));
            // Long list items and the help button's caption do not widen it.
            QCOMPARE(form.width(), 622);
            form.accept();
        }
        QCOMPARE(s.text("Position"), QStringLiteral("poDesigned"));
        QCOMPARE(s.integer("Width"), 622);
        {
            // A size an older version kept is not used.
            s.setValue("Width", 540);
            EncoderSettingsWindow form(lame, &s);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.size(), QSize(622, 428));
            form.reject();
        }
        // A stored width wider than the screen (as an older version kept it) is not used.
        s.setValue("Width", 1315);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The width is derived from the screen so that it is too large on any display: a screen
        // 800 wide gives 1315.
        s.setValue("Width", screen.width() + 515);
        EncoderSettingsWindow form(lame, &s);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(622, 428));
        // Only the top left corner of the frame is required to be on the screen, which also holds
        // on a screen smaller than the window.
        QVERIFY(screen.contains(form.frameGeometry().topLeft()));
    }

    // Each value set here differs from the built-in entries, such as easy on, mono on, quality 3
    // and resample 4. A value that storing or loading drops therefore cannot pass by chance.
    void storedEntriesRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("appconfig.json");
        LameSettings lame;
        lame.setEasy(false);
        lame.setGeek(true);
        lame.setMono(false);
        lame.setSlower(true);
        lame.setQualityIndex(1);
        lame.setResampleIndex(2);
        // A comment line and an empty line are included because the geek text must come back as
        // typed, not merely the lines that hold options.
        lame.setGeekLines({QStringLiteral("// mine"), QString(), QStringLiteral("--preset voice")});
        // The line is composed before storing so that the preview and encoder line compared below
        // belong to the values just set.
        lame.rethinkLameLine();
        JsonPropStorage out(lameSettingsWindowName, lameSettingsEntries());
        out.setFileName(file);
        storeLameSettings(lame, out);
        QVERIFY(out.write());

        // A second storage reads the file, so the values have to come from disk and not from the
        // memory of the first one.
        JsonPropStorage in(lameSettingsWindowName, lameSettingsEntries());
        in.setFileName(file);
        QCOMPARE(in.read(), JsonPropStorage::ReadResult::Read);
        LameSettings back;
        loadLameSettings(in, back);
        QCOMPARE(back.easy(), false);
        QCOMPARE(back.geek(), true);
        QCOMPARE(back.mono(), false);
        QCOMPARE(back.slower(), true);
        QCOMPARE(back.qualityIndex(), 1);
        QCOMPARE(back.resampleIndex(), 2);
        QCOMPARE(back.geekLines(), lame.geekLines());
        QCOMPARE(back.preview(), lame.preview());
        QCOMPARE(back.encoderLine(), lame.encoderLine());

        QFile json(file);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QByteArray text = json.readAll();
        // These names are part of the file format. Renaming the window or an entry would leave
        // settings already on disk unread.
        QVERIFY(text.contains("\"LameSettingsForm\""));
        QVERIFY(text.contains("\"coResample\""));
    }

    void builtInEntriesAreTheDesignedOnes()
    {
        // The storage is given no file and reads none, so loading sees the built-in values of the
        // entries.
        JsonPropStorage s(lameSettingsWindowName, lameSettingsEntries());
        LameSettings lame;
        loadLameSettings(s, lame);
        QCOMPARE(lame.encoderLine(), QStringLiteral("--comp 15 --resample 22  -a -mm"));
        QCOMPARE(s.integer(QStringLiteral("Width")), 622);
        QCOMPARE(s.integer(QStringLiteral("Height")), 428);
    }

    void longHelpGoesToTheTextFileThenOpens()
    {
        const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        // The test runs the real encoder and is skipped on a machine where none is on the search
        // path.
        if (lame.isEmpty())
            QSKIP("needs the lame encoder");
        QTemporaryDir dir;
        const QString text = dir.filePath("lame-longhelp.txt");
        RecordingShell shell;
        QProcess *run = runLameLongHelp(lame, text, shell);
        QVERIFY(run);
        // The process runs on while the test waits; the retry keeps the event loop turning until
        // the path shows up in the list of opened files, for up to 60 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(shell.opened, QStringList{text}, 60000);
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("--resample"));
        // A program that cannot be started yields a null pointer, which callers must check before
        // using the process.
        QVERIFY(!runLameLongHelp(dir.filePath("no-such-encoder"), text, shell));
    }

    void warmUpRunsOnceAndCloses()
    {
        int runs = 0;
        WarmUpWindow form([&runs] { ++runs; });
        QCOMPARE(form.windowTitle(), QStringLiteral("Just a moment"));
        QCOMPARE(form.size(), QSize(382, 114));
        // Nothing counts before the window is shown.
        QTest::qWait(200);
        QCOMPARE(form.countdown(), 3);
        QElapsedTimer shown;
        shown.start();
        // If the window never closed itself, exec() would block for ever. The timer ends it with
        // Rejected, so the comparison below fails instead of hanging.
        QTimer::singleShot(60000, &form, [&form] { form.reject(); }); // a safety net only
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QCOMPARE(runs, 1);
        // The lower bound shows that the countdown really passes before the job runs; a window
        // that closed at once would fail here.
        QVERIFY(shown.elapsed() >= 90);
        // Ticks that arrive after the end must neither run the job again nor take the countdown
        // below 0.
        form.tick();
        form.tick();
        QCOMPARE(runs, 1);
        QCOMPARE(form.countdown(), 0);
        QVERIFY(form.findChild<QLabel *>("notice")->text().contains(QLatin1String("4-5 seconds")));
    }

    void peakLevel_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<double>("level");
        QTest::newRow("silence") << pcmOf({0, 0, 0, 0}) << 0.0;
        // The largest magnitude counts, not the largest value: -16384 beats 100 and gives about
        // 0.50002.
        QTest::newRow("half") << pcmOf({100, -16384, 5, 0}) << 16384 / 32767.0;
        // The magnitude 32768 has no 16-bit signed value and is one above the divisor 32767, so
        // the level must be computed in a wider type and held at 1.0.
        QTest::newRow("negative full scale") << pcmOf({-32768, 0}) << 1.0;
        QTest::newRow("positive full scale") << pcmOf({32767, 0}) << 1.0;
        QTest::newRow("no data") << QByteArray() << 0.0;
        // The single byte at the end is half a sample. It must not be paired with anything, and
        // the level stays 1000 / 32767, about 0.0305.
        QTest::newRow("odd byte ignored") << pcmOf({1000}).append('\x7f') << 1000 / 32767.0;
    }
    void peakLevel()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(double, level);
        QVERIFY(qAbs(pcmPeakLevel(pcm) - level) < 1e-9);
    }

    void captureTailSkipsTheHeader()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("capture-a.wav.part"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header claims 0 data bytes although samples follow, so the tail has to be found from
        // the file's size and not from the header.
        f.write(wavHeader(recordingFormat, 0));
        f.write(pcmOf({1, 2, 3, 4, 5, 6}));
        f.write("\x09", 1); // half a sample at the end
        f.close();
        // Twelve bytes of whole samples precede the stray byte. The tail is cut on a sample
        // boundary, so 8 bytes are the last four samples; the raw last 8 bytes would start in the
        // middle of sample 3.
        QCOMPARE(captureTail(f.fileName(), 8), pcmOf({3, 4, 5, 6}));
        // Asking for more than there is returns all the samples and no byte of the header.
        QCOMPARE(captureTail(f.fileName(), 100), pcmOf({1, 2, 3, 4, 5, 6}));
        QCOMPARE(captureTail(dir.filePath("missing"), 8), QByteArray());
    }

    void inputChoices_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<int>("checkedRow");
        QTest::newRow("server default") << QByteArray() << 0;
        // Row 0 is the server's default, so the second input of the list stands in row 2.
        QTest::newRow("second input") << QByteArray("usbmic") << 2;
        // An input that is no longer in the list falls back to the default row, so one row is
        // still checked.
        QTest::newRow("unplugged input") << QByteArray("gone") << 0;
    }
    void inputChoices()
    {
        QFETCH(QByteArray, current);
        QFETCH(int, checkedRow);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        const QList<InputChoice> choices =
            ::inputChoices({{"vmic", QStringLiteral("Virtual mic")}, {"usbmic", QString()}}, current);
        QCOMPARE(choices.size(), 3);
        QCOMPARE(choices.at(0).id, QByteArray());
        QCOMPARE(choices.at(1).caption, QStringLiteral("Virtual mic"));
        // An input without a description shows its id instead of an empty caption.
        QCOMPARE(choices.at(2).caption, QStringLiteral("usbmic"));
        for (int i = 0; i < choices.size(); ++i)
            QCOMPARE(choices.at(i).checked, i == checkedRow);
    }

    void repairCaptureHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("capture-b.wav.part");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wavHeader(recordingFormat, 4)); // a second behind
        f.write(pcmOf({1, 2, 3, 4, 5, 6, 7, 8}));
        f.write("\x01\x02\x03", 3); // a frame cut short
        f.close();
        // Nineteen bytes follow the header. The last 3 do not fill a frame, so 16 remain, which is
        // the value returned and written to the header in place of 4.
        QCOMPARE(::repairCaptureHeader(path), qint64(16));
        const std::optional<WavInfo> info = readWavInfo(path);
        QVERIFY(info);
        QCOMPARE(info->dataBytes, qint64(16));
        QCOMPARE(info->format, recordingFormat);
        // The file itself must be cut too: 44 bytes of header and 16 of data, with the broken
        // frame gone.
        QCOMPARE(QFileInfo(path).size(), qint64(44 + 16));
        // A failure gives -1, which cannot be mistaken for a length.
        QCOMPARE(::repairCaptureHeader(dir.filePath("missing")), qint64(-1));
    }

    void onlyQuietCapturesAreInterrupted()
    {
        QTemporaryDir dir;
        for (const char *name : {"capture-old.wav.part", "capture-new.wav.part", "other.wav.part"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QFile old(dir.filePath("capture-old.wav.part"));
        QVERIFY(old.open(QIODevice::ReadWrite));
        // Writing has just set the time to now, so the file is put 30 seconds back by hand. It has
        // to be open for that, and nothing is written afterwards that would renew the time.
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-30), QFileDevice::FileModificationTime));
        old.close();
        // The limit is in milliseconds: 30 seconds without a write exceed 5000, while the file
        // just written does not.
        QCOMPARE(interruptedCaptures(dir.path(), 5000), QStringList{QFileInfo(old).absoluteFilePath()});
        // The third argument stands in for the current time. Seen from a minute ahead, all three
        // files are old enough, yet the count is 2, because other.wav.part does not have a
        // capture's name.
        QCOMPARE(interruptedCaptures(dir.path(), 5000, QDateTime::currentDateTime().addSecs(60)).size(), 2);
        // Qt's QDir takes an empty path as the current folder, so an empty name needs its own
        // answer: no captures at all.
        QCOMPARE(interruptedCaptures(QString(), 0), QStringList());
    }

    void recoveryNotices()
    {
        QCOMPARE(recoveryNotice({}), QString());
        QVERIFY(recoveryNotice({{QStringLiteral("a.mp3")}, {}}).contains(recoveredCaption));
        // The first list holds recovered files and the second failed ones. With two recovered
        // files the notice starts with their number.
        QVERIFY(recoveryNotice({{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}, {}}).startsWith(QLatin1String("2 ")));
        QVERIFY(recoveryNotice({{}, {QStringLiteral("a.failed.wav")}}).contains(QLatin1String(".failed.wav")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output must be included below;
// without it the meta-object would be missing when linking.
QTEST_MAIN(TestAudioWindows)
#include "tst_audiowindows.moc"
