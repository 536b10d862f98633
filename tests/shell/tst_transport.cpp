// Recording and playback in the real main window, offscreen, with the real
// media engine and encoder against the private sound server.

#include "mainwindowfixture.h"
#include "general/jsonpropstorage.h"
#include "audio/encoderrunner.h"
#include "audio/mediaengine.h"
#include "scratchuser.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "audio/wavfile.h"
#include "audiotestenv.h"
#include "notebank/notebank.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/mediapanel.h"
#include <QLabel>
#include "shell/positionslider.h"
#include "app/startup.h"
#include "app/transport.h"
#include "shell/transportbinding.h"
#include "shell/transportwidgets.h"
#include "shell/waveformbinding.h"
#include "shell/waveformstrip.h"
#include "app/waveformcache.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {
// Halves go to the even neighbour, as the player rounds.
qint64 evenRound(double v)
{
    // nearbyint follows the current rounding mode, by default to nearest with halves to even, so
    // 2.5 gives 2 and 3.5 gives 4. std::round would give 3 for the first and put an expected seek
    // position one millisecond off.
    return qint64(std::nearbyint(v));
}
}

// Each test and each data row gets its own scratch user and, through openWindow(), its own main
// window; cleanup() takes both down again. Keys go in through keyTo() or QTest, menu and tray
// commands through action(). The tests then read the result from the labels, the status panels and
// the recorder and player behind them. Recording takes real time, so tests wait on captured() or
// QTRY macros instead of a fixed delay.
class TestTransport : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    // Null until openWindow() has run. The accessors below dereference it unchecked, so call them
    // only after that.
    MainWindow *window = nullptr;

    // These accessors look the object up through the window at each call. A reference kept from
    // one of them dies with its window, so a test that closes and reopens the window has to fetch
    // it again, as speedKeysMenuAndButton() does.
    NoteBank &bank() { return window->controller().bank(); }
    BankLists &lists() { return window->controller().lists(); }
    Transport &transport() { return window->transport().transport(); }
    TransportWidgets &widgets() { return window->transport().widgets(); }
    QAction *action(const QString &name) { return window->actions()[name]; }
    // findChild matches the object name and the type, subclasses included, so the default QWidget
    // finds a widget of any kind. It returns null if either does not fit, and callers such as
    // label() use the result without a check: a renamed widget shows up as a crash, not as a
    // failed comparison.
    template<typename T = QWidget>
    T *child(const char *name) { return window->findChild<T *>(QString::fromLatin1(name)); }
    QString label(const char *name) { return child<QLabel>(name)->text(); }
    QString panel(int i) { return window->statusLine().panelText(i); }

    void needSound()
    {
        if (!audiotest::haveSoundServer())
            QSKIP("needs the private sound server of scripts/test");
    }

    void openWindow()
    {
        openMainWindow(window, QCoreApplication::applicationDirPath());
        // The window can still be null here if opening it failed. The setting is turned off
        // because tests close the window with nobody there to answer a question.
        if (window)
            window->controller().settings().setValue(QStringLiteral("mmAskQuit.Checked"), false);
    }

    // Waits, with events running, until the recording has captured ms of
    // sound: a loaded machine takes longer to deliver it.
    bool captured(int ms)
    {
        // The name is read once, before the wait, so the recording must already have started. The
        // size to reach is the header plus the sound: at a rate of 176,400 bytes a second, 300 ms
        // ask for 52,920 bytes after the header. The product is taken as qint64 before the
        // division by 1000. After 60 seconds without enough sound the result is false, so callers
        // wrap it in QVERIFY.
        const QString capture = transport().engine().captureFileName();
        const qint64 bytes = wavHeaderSize + qint64(recordingFormat.bytesPerSecond()) * ms / 1000;
        return QTest::qWaitFor([&] { return QFileInfo(capture).size() >= bytes; }, 60000);
    }

    void keyTo(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        // QApplication::focusWidget() is null when no widget has the focus, and many callers pass
        // it straight in; the key then goes to the window itself.
        QTest::keyClick(target ? target : window, key, mods);
    }

    // Num *, the speech into the microphone, Enter: the new note's path.
    QString recordSpeech(double *peak = nullptr)
    {
        // The key is handled before keyTo() returns, so the recorder can be asked at once whether
        // it started. If it did not, the empty path tells the caller.
        keyTo(QApplication::focusWidget(), Qt::Key_Asterisk, Qt::KeypadModifier);
        if (!transport().recorder().isRecording())
            return {};
        QProcess feed;
        audiotest::startSpeech(feed);
        double loudest = 0;
        // The lambda holds a reference to a local variable, so the connection is kept and cut
        // again before this function returns. A level arriving later would otherwise write to a
        // dead stack slot.
        QMetaObject::Connection c = connect(&transport(), &Transport::inputLevelChanged, this,
                                            [&loudest](double l) { loudest = std::max(loudest, l); });
        audiotest::finishSpeech(feed);
        // Levels of the last sound may still be on their way when the feed ends; these 300 ms let
        // them count towards the peak.
        audiotest::runEventsFor(300);
        disconnect(c);
        if (peak)
            *peak = loudest;
        // The handler of this key runs the event loop until the note is encoded and filed, which
        // is why the path can be read on the next line without a wait.
        keyTo(QApplication::focusWidget(), Qt::Key_Return);
        return transport().recorder().lastNotePath();
    }

    // A note of seconds of silence, filed in the open bank and selected.
    QString putSilentNote(int seconds)
    {
        // The name is fixed, so this serves one note per bank; a second call would encode over the
        // first file.
        const QString name = QStringLiteral("recording.20240305.101500.000.mp3");
        const QString mp3 = bank().notePathInBank(name);
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("silence.wav"));
        QFile f(wav);
        // The header has to announce exactly the number of zero bytes written after it. Each write
        // is checked against its full length, and a short one ends in an empty path, which the
        // caller tests for.
        const quint32 bytes = quint32(recordingFormat.bytesPerSecond()) * quint32(seconds);
        if (!f.open(QIODevice::WriteOnly) || f.write(wavHeader(recordingFormat, bytes)) != wavHeaderSize
            || f.write(QByteArray(bytes, '\0')) != bytes)
            return {};
        f.close();
        // The mp3 is written straight to its place in the bank, and only then is the record added
        // and selected, so the lists never name a file that is not there yet.
        if (!audiotest::runProgram(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-b"),
                                                            QStringLiteral("24"), wav, mp3}))
            return {};
        bank().addNewNote({name, QStringLiteral("Silence"), QString(), QStringLiteral("[ Unfiled ]")});
        lists().selectNewNote(name);
        return mp3;
    }

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row. The scratch user
    // is in place before a window opens, so settings and notes of one row do not reach the next.
    void init()
    {
        home = new ScratchUser;
        home->become();
    }
    // Runs after a failed test too, so the window may never have been opened. The window goes
    // before the scratch user whose folders it works in.
    void cleanup()
    {
        closeMainWindow(window);
        delete home;
    }

    void enablingTable_data()
    {
        // The second column is the complete set: a control that the test goes through but that is
        // missing from a row must be off in that state, so a new control has to be added to the
        // rows as well as to the loop.
        QTest::addColumn<TransportState>("state");
        QTest::addColumn<QString>("enabledControls");
        QTest::newRow("stopped") << TransportState::Stopped
                                 << "mmRecordNew mmStartPlaying sbRecord sbPlay nmPlay nmRecordNew";
        QTest::newRow("recording") << TransportState::Recording
                                   << "mmSaveRecording mmAbortRecording sbStop nmSaveRecording nmAbort";
        QTest::newRow("playing") << TransportState::Playing
                                 << "mmRecordNew mmStartPlaying mmStopPlaying sbRecord sbStop sbPlay nmPlay "
                                    "nmRecordNew nmAbort";
        // A value outside the three enables nothing.
        QTest::newRow("value after the three") << TransportState(3) << "";
        QTest::newRow("negative value") << TransportState(-1) << "";
    }
    void enablingTable()
    {
        QFETCH(TransportState, state);
        QFETCH(QString, enabledControls);
        openWindow();
        // The state is set on the widgets directly, with no recording or playback behind it, so
        // this test runs without a sound server.
        widgets().setTransportState(state);
        const QStringList on = enabledControls.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const char *name : {"mmRecordNew", "mmSaveRecording", "mmAbortRecording", "mmStartPlaying",
                                 "mmStopPlaying", "sbRecord", "sbStop", "sbPlay", "nmPlay", "nmRecordNew",
                                 "nmSaveRecording", "nmAbort"}) {
            const QString control = QString::fromLatin1(name);
            // The prefix decides where a control is looked up: sbStop is a tool button in the
            // media panel, while mmStopPlaying and nmAbort are actions of the window.
            const bool enabled = control.startsWith(QLatin1String("sb"))
                                     ? window->mediaPanel()->findChild<QToolButton *>(control)->isEnabled()
                                     : action(control)->isEnabled();
            // Compares both ways: a listed control that is off fails, and so does an unlisted one
            // that is on. The message names the state number and the control, since one row covers
            // twelve of them.
            QVERIFY2(enabled == on.contains(control),
                     qPrintable(QString::number(int(state)) + QLatin1Char(' ') + control));
        }
        // Only controls are switched: the actions behind them keep working.
        for (const char *name : {"aRecordNew", "aStopAndSaveRecording", "aPlayCurrentNote", "aStopWhatever"})
            QVERIFY(action(QString::fromLatin1(name))->isEnabled());
    }

    void startsStopped()
    {
        openWindow();
        QCOMPARE(widgets().transportState(), TransportState::Stopped);
        // isHidden() reads the widget's own flag. !isVisible() would also hold if only a parent
        // were hidden, and so would prove less.
        QVERIFY(child("recordingIndicator")->isHidden());
        QVERIFY(child("playbackStatus")->isHidden());
        QVERIFY(!child("slider")->isEnabled());
        QCOMPARE(label("recTimer"), QStringLiteral("00:00:00.000"));
        QCOMPARE(child("recordingIndicator")->toolTip(), QStringLiteral("Finish recording (Enter)"));
        QCOMPARE(widgets().trayPicture(), TrayPicture::Default);
        for (const char *holder : {"tiDefault", "tiRecord", "tiPlayback", "tiBusy"})
            QVERIFY(!child<QToolButton>(holder)->icon().isNull());
    }

    void lameParametersOpenModally()
    {
        openWindow();
        QString title;
        // trigger() below does not return while the modal box is open, so the timer is started
        // first and fires inside the box's own event loop. It notes the title and closes the box
        // with Esc; without a box the title stays empty and the comparison fails.
        QTimer::singleShot(100, this, [&title] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                title = box->windowTitle();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        action("mmLameParameters")->trigger();
        QCOMPARE(title, QStringLiteral("Encoder settings"));
        QFile config(window->controller().settings().fileName());
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("\"LameSettingsForm\""));
    }

    void recordingInputMenu()
    {
        openWindow();
        auto *menu = window->findChild<QMenu *>(QStringLiteral("mmRecordingInput"));
        QVERIFY(menu);
        // The menu fills itself on this signal. It is never opened on screen here, so the test
        // sends the signal itself before it reads the items.
        Q_EMIT menu->aboutToShow();
        const QList<QAction *> items = menu->actions();
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.first()->text(), QStringLiteral("&Sound server default")); // with its access key
        QVERIFY(items.first()->isChecked());
        // A sound server with no further input leaves the default as the only item, and there is
        // nothing more to choose.
        if (items.size() < 2)
            return;
        items.at(1)->trigger();
        QCOMPARE(transport().recordingInput(), items.at(1)->data().toByteArray());
        Q_EMIT menu->aboutToShow();
        // The items are taken from the menu again and not from the earlier list, because filling
        // the menu a second time may replace its actions.
        QVERIFY(menu->actions().at(1)->isChecked());
        QVERIFY(!menu->actions().first()->isChecked());
        QFile config(window->controller().settings().fileName());
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("mmRecordingInput"));
    }

    void escCascade_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("toTray");
        QTest::addColumn<int>("step");
        using S = Transport::EscStep;
        // The steps stand in order of precedence, and each row leaves the conditions of the later
        // steps true. The first row has search text, an open panel and the tray setting at once,
        // and only the search may go; each following row takes away the condition that won before.
        QTest::newRow("search text first") << true << true << true << int(S::ClearSearch);
        QTest::newRow("then the move panel") << false << true << true << int(S::HideMoveToFolderPanel);
        QTest::newRow("then to the tray") << false << false << true << int(S::MinimizeToTray);
        QTest::newRow("else close") << false << false << false << int(S::CloseWindow);
    }
    void escCascade()
    {
        QFETCH(bool, search);
        QFETCH(bool, panel);
        QFETCH(bool, toTray);
        QFETCH(int, step);
        openWindow();
        // A plain widget under the panel's object name is enough for the Esc step to hide it. The
        // window is its parent and deletes it.
        auto *movePanel = new QWidget(window);
        movePanel->setObjectName(QStringLiteral("moveToFolderPanel"));
        movePanel->setVisible(panel);
        window->controller().settings().setValue(QStringLiteral("mmEscToTray.Checked"), toTray);
        if (search)
            lists().setSearchText(QStringLiteral("milk"));
        // Created after the search text was set, so the spy counts only what the Esc key causes.
        QSignalSpy cleared(&lists(), &BankLists::searchCleared);

        keyTo(window->noteGrid(), Qt::Key_Escape);
        QCOMPARE(lists().searchText().isEmpty(), true);
        QCOMPARE(cleared.size(), step == int(Transport::EscStep::ClearSearch) ? 1 : 0);
        // In the first row the panel is open and the step is ClearSearch, so it must stay open; in
        // the second the step is the panel's own and it must be gone. The last two rows never
        // showed it.
        QCOMPARE(movePanel->isVisible(), panel && step != int(Transport::EscStep::HideMoveToFolderPanel));
        // Qt still reports a minimized window as visible, so the tray row expects true both here
        // and on the next line; only the close row expects the window to be gone.
        QCOMPARE(window->isMinimized(), step == int(Transport::EscStep::MinimizeToTray));
        QCOMPARE(window->isVisible(), step != int(Transport::EscStep::CloseWindow));
    }

    void recordFinishPlaySeekEnd()
    {
        needSound();
        openWindow();
        const int before = lists().noteList().rowCount();
        window->noteGrid()->setFocus();

        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(child("recordingIndicator")->isVisible());
        // The indicator takes the focus for the length of the recording, so that Enter and Esc
        // arrive there and not in the note list.
        QVERIFY(child("recordingIndicator")->hasFocus());
        QCOMPARE(label("recordingStatus"), QStringLiteral("RECORDING"));
        QCOMPARE(widgets().transportState(), TransportState::Recording);
        QCOMPARE(widgets().trayPicture(), TrayPicture::Recording);
        QVERIFY(widgets().recordChecked());
        QVERIFY(action("nmSaveRecording")->isEnabled());
        QCOMPARE(panel(1), QStringLiteral("  Recording ..."));

        // Play is refused while recording, by key and by action.
        keyTo(window->noteGrid(), Qt::Key_F3);
        // This action stays enabled in every state, as enablingTable() checks, so the refusal has
        // to come from the transport and not from a disabled control.
        action("aPlayCurrentNote")->trigger();
        QVERIFY(!transport().player().isPlaying());

        QProcess feed;
        audiotest::startSpeech(feed);
        double loudest = 0;
        connect(&transport(), &Transport::inputLevelChanged, this,
                [&loudest](double l) { loudest = std::max(loudest, l); });
        QVERIFY(audiotest::finishSpeech(feed, 60000));
        // The level of the speech's last moments may still be on its way.
        QTRY_VERIFY2_WITH_TIMEOUT(loudest > 0.05, qPrintable(QString::number(loudest)), 60000);
        // The prefix leaves one digit free, so it holds for recordings shorter than ten seconds.
        QVERIFY(label("recTimer").startsWith(QLatin1String("00:00:0")));
        QVERIFY(label("recTimer") != QLatin1String("--:--:--.---"));

        // A second finish arriving while the first one processes events is refused.
        int finishes = 0;
        connect(&transport().recorder(), &Recorder::recordingFinished, this, [&finishes] { ++finishes; });
        // A zero timer fires as soon as events run again, which is while the Return key below is
        // still finishing the recording. That puts the second finish in the middle of the first.
        QTimer::singleShot(0, this, [this] { action("aStopAndSaveRecording")->trigger(); });
        keyTo(child("recordingIndicator"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(finishes, 1, 60000);
        // A second note could be reported late, so events run on for a while before the count is
        // checked again.
        audiotest::runEventsFor(200);
        QCOMPARE(finishes, 1);
        action("aStopAndSaveRecording")->trigger(); // not recording: nothing
        QCOMPARE(finishes, 1);

        const QString mp3 = transport().recorder().lastNotePath();
        QVERIFY(QFileInfo(mp3).size() > 1000);
        QVERIFY(!transport().recorder().isRecording());
        QVERIFY(child("recordingIndicator")->isHidden());
        QCOMPARE(lists().noteList().rowCount(), before + 1);
        QCOMPARE(lists().selectedNotePath(), mp3);
        QCOMPARE(window->noteGrid()->currentIndex().row(), 0);
        // The new note's title waits in place; Esc leaves it untitled, in the note grid.
        auto *title = child<QLineEdit>("noteTitleEditor");
        QVERIFY(title->hasFocus());
        // Sent to the editor and not to the grid, where the same key would go through the Esc
        // steps of the window.
        QTest::keyClick(title, Qt::Key_Escape);
        QVERIFY(window->noteGrid()->hasFocus());
        QVERIFY(!transport().player().isPlaying());
        QCOMPARE(lists().noteList().valueAt(0).trimmed(), QStringLiteral("(new recording)"));
        QCOMPARE(widgets().transportState(), TransportState::Stopped);
        QCOMPARE(widgets().trayPicture(), TrayPicture::Default);
        QVERIFY(!widgets().recordChecked());
        QVERIFY(!action("nmSaveRecording")->isEnabled());

        // F3 plays the new top row.
        keyTo(window->noteGrid(), Qt::Key_F3);
        Player &player = transport().player();
        QVERIFY(player.isPlaying());
        QVERIFY(player.noteLengthMs() > 2000);
        QVERIFY(child("playbackStatus")->isVisible());
        QCOMPARE(label("playbackStatus"), QStringLiteral("PLAYING\nBACK"));
        QVERIFY(child("playbackStatus")->styleSheet().contains(QLatin1String("#66ccff")));
        QCOMPARE(label("sliderMinTime"), QStringLiteral("00:00:00"));
        QCOMPARE(label("sliderMaxTime").size(), 8);
        QCOMPARE(label("sliderText"), QStringLiteral("  (new recording)"));
        QVERIFY(child("slider")->isEnabled());
        // The slider counts in milliseconds of the note, so its value is a play position without
        // conversion.
        QCOMPARE(child<QSlider>("slider")->maximum(), int(player.noteLengthMs()));
        QCOMPARE(widgets().transportState(), TransportState::Playing);
        QVERIFY(widgets().playChecked());
        QCOMPARE(widgets().trayPicture(), TrayPicture::Playing);
        QCOMPARE(panel(1), QStringLiteral("  Playing ..."));
        QTRY_VERIFY_WITH_TIMEOUT(player.playPositionMs() > 100, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(panel(3).endsWith(QLatin1Char('%')), 60000);

        // The note grid's seek keys: Ctrl 2 %, Ctrl+Shift 10 %.
        const qint64 length = player.noteLengthMs();
        qint64 from = player.playPositionMs();
        keyTo(window->noteGrid(), Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(player.resumeCountdown() > 0); // a tick may already have counted once
        // The percentage is kept as a fraction and rounded once at the end: a note of 3125 ms
        // gives 2 * 31.25 = 62.5, and so 62. Rounding halves up would expect 63 and fail now and
        // then, depending on the length of the recording.
        QCOMPARE(player.playPositionMs(), from + evenRound(2 * (length / 100.0)));
        from = player.playPositionMs();
        keyTo(window->noteGrid(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(player.playPositionMs(), from + evenRound(10 * (length / 100.0)));
        from = player.playPositionMs();
        keyTo(window->noteGrid(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(player.playPositionMs(), from - evenRound(2 * (length / 100.0)));
        QTRY_COMPARE_WITH_TIMEOUT(player.resumeCountdown(), 0, 60000);
        // Here from is still the position before the last key, so the right side is where that
        // seek landed. Once the countdown is over, playback has to go on from there and not from
        // an earlier point.
        QTRY_VERIFY_WITH_TIMEOUT(player.playPositionMs() >= from - evenRound(2 * (length / 100.0)), 60000);

        // The slider's own keys: Ctrl+Shift 10 %, consumed.
        from = player.playPositionMs();
        auto *slider = child<PositionSlider>("slider");
        QTest::keyClick(slider, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // A seek forward is held 400 ms before the end. With a length of 3000 and a start at 2500,
        // ten percent leads to 2800, and the player stops at 2600.
        QCOMPARE(player.playPositionMs(), std::min(from + evenRound(10 * (length / 100.0)), length - 400));

        // Dragging: press stops, release seeks to the point under the mouse.
        QTRY_COMPARE_WITH_TIMEOUT(player.resumeCountdown(), 0, 60000);
        // A quarter of the way along the track, which starts 12 pixels in and is 25 pixels shorter
        // than the slider: at a width of 425 that is 12 + 400 / 4 = 112. The position is checked
        // against a quarter of the length below, so a change to the slider's margins has to be
        // made here too.
        const int x = 12 + (slider->width() - 25) / 4;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        QVERIFY(player.sliderDragging());
        QVERIFY(!player.isPlaying());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        QVERIFY(player.isPlaying());
        // Playback is running again after the release, so the position has already moved on a
        // little; 600 ms leave room for that.
        QTRY_VERIFY(qAbs(player.playPositionMs() - length / 4) < 600);

        // The end of the note resets the controls.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 60000);
        QVERIFY(child("playbackStatus")->isHidden());
        QVERIFY(!child("slider")->isEnabled());
        QCOMPARE(child<QSlider>("slider")->value(), 0);
        QCOMPARE(label("sliderMinTime"), QString());
        QCOMPARE(label("sliderMaxTime"), QString());
        QCOMPARE(label("sliderText"), QString());
        QCOMPARE(panel(2), QString());
        QCOMPARE(panel(3), QString());
        QCOMPARE(widgets().transportState(), TransportState::Stopped);
        QVERIFY(!widgets().playChecked());

        // Double-click plays; the search text goes before the playback; then Esc stops.
        const QRect row0 = window->noteGrid()->visualRect(window->noteGrid()->model()->index(0, 1));
        // An item view accepts a double-click only on the cell that was pressed last, and
        // mouseDClick() alone does not make that first press.
        QTest::mousePress(window->noteGrid()->viewport(), Qt::LeftButton, {}, row0.center());
        QTest::mouseRelease(window->noteGrid()->viewport(), Qt::LeftButton, {}, row0.center());
        QTest::mouseDClick(window->noteGrid()->viewport(), Qt::LeftButton, {}, row0.center());
        QVERIFY(player.isPlaying());
        lists().setSearchText(QStringLiteral("milk"));
        keyTo(window->noteGrid(), Qt::Key_Escape);
        QVERIFY(lists().searchText().isEmpty());
        // The first Esc only takes the search text away; playback must survive it, and the second
        // Esc stops it. The window stays open because each key does one step and no more.
        QVERIFY(player.isPlaying());
        keyTo(window->noteGrid(), Qt::Key_Escape);
        QVERIFY(!player.isPlaying());
        QCOMPARE(widgets().transportState(), TransportState::Stopped);
        QVERIFY(window->isVisible());
    }

    void skipKeysAndButtons()
    {
        needSound();
        openWindow();
        // Fifty seconds are chosen for the jumps below: long enough for one jump of 30 seconds
        // with room behind it, too short for a second one.
        const QString mp3 = putSilentNote(50);
        QVERIFY(!mp3.isEmpty());
        auto *back = window->mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbSkipBack"));
        auto *forward = window->mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbSkipForward"));
        QVERIFY(back && forward);
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        QVERIFY(!action("mmSkipBack")->isEnabled());

        Player &player = transport().player();
        window->noteGrid()->setFocus();
        player.playNote(mp3);
        QVERIFY(player.isPlaying());
        QVERIFY(back->isEnabled() && forward->isEnabled());
        QVERIFY(action("mmSkipForward")->isEnabled());

        // Alt+Right: 30 s on; the button back: 5 s back; Alt+Left at the
        // start: held 10 ms after it.
        qint64 from = player.playPositionMs();
        keyTo(window->noteGrid(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(player.playPositionMs(), from + 30000);
        QVERIFY(player.resumeCountdown() > 0);
        from = player.playPositionMs();
        back->click();
        QCOMPARE(player.playPositionMs(), from - 5000);
        keyTo(window->noteGrid(), Qt::Key_Right, Qt::AltModifier);
        // The position was about 25 seconds after 30 forward and 5 back. Another 30 would lead to
        // 55 in a note of 50, so the player holds at 400 ms before the end.
        QCOMPARE(player.playPositionMs(), player.noteLengthMs() - 400);
        QTRY_COMPARE_WITH_TIMEOUT(player.resumeCountdown(), 0, 60000);
        // Twelve steps of 5 seconds make 60, more than the whole note, so the last ones run into
        // the start and the position stays at 10 ms.
        for (int i = 0; i < 12; ++i)
            keyTo(window->noteGrid(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(player.playPositionMs(), 10);
        // The percentage seek is as it was.
        keyTo(window->noteGrid(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // The seek starts from the 10 ms where the last one was held: a length of 50,000 ms gives
        // 10 + 5000 = 5010.
        QCOMPARE(player.playPositionMs(), 10 + evenRound(10 * (player.noteLengthMs() / 100.0)));

        keyTo(window->noteGrid(), Qt::Key_Escape);
        QVERIFY(!player.isPlaying());
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
    }

    // F4, the media controls' button, the tray item and the running copy's
    // command pause and resume; Esc while paused aborts as while recording.
    void pauseFromEveryPlace()
    {
        needSound();
        openWindow();
        // With this off, the abort at the end leaves no abortedRecording.wav behind; abortByEsc()
        // covers both settings.
        window->controller().settings().setValue(QStringLiteral("mmKeepAbortedRec.Checked"), false);
        auto *pause = window->mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbPause"));
        auto *tray = window->findChild<QMenu *>(QStringLiteral("TrayMenu"));
        QVERIFY(pause && tray);
        QAction *trayPause = tray->findChild<QAction *>(QStringLiteral("tmPause"));
        QVERIFY(trayPause);
        QVERIFY(!pause->isEnabled() && !trayPause->isEnabled() && !action("mmPauseRecording")->isEnabled());
        Recorder &recorder = transport().recorder();
        keyTo(window->noteGrid(), Qt::Key_F4); // nothing to pause
        QVERIFY(!recorder.isRecording());

        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(recorder.isRecording());
        QVERIFY(pause->isEnabled() && trayPause->isEnabled());
        // Some sound has to be in before the pause, so that there is a running clock to hold
        // still.
        QVERIFY(captured(300));
        keyTo(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(recorder.isPaused());
        QCOMPARE(label("recordingStatus"), QStringLiteral("PAUSED"));
        QCOMPARE(pause->text(), QStringLiteral("RESUME"));
        QCOMPARE(action("mmPauseRecording")->text(), QStringLiteral("&Resume recording"));
        QVERIFY(trayPause->isChecked());
        QCOMPARE(panel(1), QStringLiteral("  Recording paused"));
        const QString clock = label("recTimer");
        // The clock text is compared before and after 400 ms of running events; a timer that went
        // on during the pause would have changed it.
        audiotest::runEventsFor(400);
        QCOMPARE(label("recTimer"), clock);

        trayPause->trigger();
        QVERIFY(!recorder.isPaused());
        QVERIFY(!trayPause->isChecked());
        QCOMPARE(label("recordingStatus"), QStringLiteral("RECORDING"));
        QTRY_VERIFY_WITH_TIMEOUT(label("recTimer") != clock, 60000);
        pause->click();
        QVERIFY(recorder.isPaused());
        // receive() only reports that the command was taken. The pause itself follows from the
        // event loop, hence the wait on the next line, unlike the tray item and the button above,
        // which act at once.
        QVERIFY(window->controller().runningCopyCommands().receive("toggle-pause"));
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.isPaused(), 60000);
        QVERIFY(window->controller().runningCopyCommands().receive("toggle-pause"));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.isPaused(), 60000);

        const int before = lists().noteList().rowCount();
        keyTo(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!recorder.isRecording());
        QVERIFY(!recorder.isPaused());
        // The abort files no note, so the list is as long as before Esc.
        QCOMPARE(lists().noteList().rowCount(), before);
        QCOMPARE(pause->text(), QStringLiteral("PAUSE"));
        QVERIFY(!pause->isEnabled());
        QCOMPARE(action("mmPauseRecording")->text(), QStringLiteral("&Pause recording"));
        QVERIFY(child("recordingIndicator")->isHidden());
    }

    // The new note's title opens in place as soon as it is filed; typing and
    // Enter store it. A new recording can start at once; the Settings item
    // turns it off; nothing opens while the window is hidden.
    void titleRightAfterFinishing()
    {
        needSound();
        openWindow();
        JsonPropStorage &settings = window->controller().settings();
        QVERIFY(settings.flag(QStringLiteral("mmTitleAfterRecording.Checked")));
        window->noteGrid()->setFocus();
        const QString first = recordSpeech();
        QVERIFY(!first.isEmpty());
        auto *editor = window->findChild<QLineEdit *>(QStringLiteral("noteTitleEditor"));
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 60000);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("(new recording)"));
        // The whole placeholder is selected, so the first typed character replaces it; otherwise
        // the caption checked below would contain both texts.
        QCOMPARE(editor->selectedText(), QStringLiteral("(new recording)"));
        QCOMPARE(lists().selectedNotePath(), first);
        QTest::keyClicks(editor, QStringLiteral("Call the dentist"));
        // Pictures go to the folder named by the environment variable, or to the temporary folder
        // without it. They are for looking at; the test checks only that they were saved.
        const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
        QVERIFY(window->grab().save(artifacts + QStringLiteral("/title-after-recording-offscreen.png")));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(bank().getNoteCaption(first), QStringLiteral("Call the dentist"));
        QCOMPARE(lists().noteList().valueAt(0).trimmed(), QStringLiteral("Call the dentist"));
        QVERIFY(window->noteGrid()->hasFocus());

        // Finished again; a new recording starts while the title waits.
        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(captured(300));
        keyTo(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 60000);
        const QString second = transport().recorder().lastNotePath();
        // The key has to start a recording even though a text field has the focus, instead of
        // typing an asterisk into the title.
        keyTo(editor, Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(!editor->isVisible());
        // The title that was waiting is given up and not stored empty, so the second note keeps
        // its placeholder caption.
        QCOMPARE(bank().getNoteCaption(second), QStringLiteral("(new recording)"));

        // Off in the Settings menu: no title cell opens.
        action("mmTitleAfterRecording")->trigger();
        // The third recording is already running when the setting changes, so this also shows that
        // the setting counts at the moment of finishing, not of starting.
        QVERIFY(!settings.flag(QStringLiteral("mmTitleAfterRecording.Checked")));
        QVERIFY(captured(300));
        keyTo(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!transport().recorder().isBusy(), 60000);
        audiotest::runEventsFor(100);
        QVERIFY(!editor->isVisible());

        // On again, with the window hidden: nothing opens, now or when shown.
        action("mmTitleAfterRecording")->trigger();
        window->hide();
        // The hidden window gets no keys, so the recording is started and finished through the
        // action.
        action("aToggleRecordNew")->trigger();
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(captured(300));
        action("aToggleRecordNew")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!transport().recorder().isBusy(), 60000);
        QVERIFY(!window->isVisible());
        // A title cell held back until the window returns would open now; showing the window and
        // running events proves that none was kept.
        window->show();
        audiotest::runEventsFor(100);
        QVERIFY(!editor->isVisible());
    }

    // Alt+Up and Alt+Down step the speed, stored; the menu's mark and the
    // media controls' button follow, the status line shows it while not 1x.
    void speedKeysMenuAndButton()
    {
        openWindow();
        JsonPropStorage &settings = window->controller().settings();
        auto *button = window->mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbSpeed"));
        // No sound server is needed in this test: it changes the speed without playing anything.
        QVERIFY(button && button->menu());
        QCOMPARE(button->text(), QString("1") + QChar(0x00D7));
        QVERIFY(action("mmSpeed100")->isChecked());
        // The captions as read; the menu gives them access keys.
        QCOMPARE(action("mmSpeed100")->text().remove('&'), QString("1") + QChar(0x00D7) + "  (as spoken)");
        QCOMPARE(action("mmSpeed75")->text().remove('&'), QString("0.75") + QChar(0x00D7));
        window->noteGrid()->setFocus();
        keyTo(window->noteGrid(), Qt::Key_Up, Qt::AltModifier);
        keyTo(window->noteGrid(), Qt::Key_Up, Qt::AltModifier);
        // Stored as a percentage: two steps up from 100 arrive at 150, which the button shows as
        // 1.5.
        QCOMPARE(settings.integer(QStringLiteral("mmPlaybackSpeed.Tag")), 150);
        QCOMPARE(transport().player().speedPercent(), 150);
        QCOMPARE(button->text(), QString("1.5") + QChar(0x00D7));
        QVERIFY(action("mmSpeed150")->isChecked() && !action("mmSpeed100")->isChecked());
        QCOMPARE(panel(4).trimmed(), QString("1.5") + QChar(0x00D7));
        for (int i = 0; i < 9; ++i)
            keyTo(window->noteGrid(), Qt::Key_Down, Qt::AltModifier);
        // Nine presses are more than the list of speeds has below 150, so this checks that the
        // lowest speed holds and does not wrap round to the highest.
        QCOMPARE(settings.integer(QStringLiteral("mmPlaybackSpeed.Tag")), 50);
        action("mmSpeed100")->trigger();
        QCOMPARE(transport().player().speedPercent(), 100);
        QCOMPARE(panel(4).trimmed(), QString());
        action("mmSpeed200")->trigger();
        // Stored with the other settings, read back by the next window.
        closeMainWindow(window);
        openWindow();
        // The new window belongs to the same scratch user, so the 200 can only come from the
        // stored settings. The references taken above belonged to the closed window, which is why
        // the player and the button are looked up afresh.
        QCOMPARE(transport().player().speedPercent(), 200);
        QCOMPARE(window->mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbSpeed"))->text(),
                 QString("2") + QChar(0x00D7));
    }

    // The strip above the slider: the selected note's waveform (filled in
    // once decoded), the played part while it plays, a click seeks; the
    // live input while recording. Pictures of both.
    void waveformWhilePlayingAndRecording()
    {
        needSound();
        openWindow();
        // Keeps the title editor from opening and taking the focus when the recording ends.
        window->controller().settings().setValue(QStringLiteral("mmTitleAfterRecording.Checked"), false);
        window->noteGrid()->setFocus();
        WaveformBinding &binding = window->transport().waveform();
        WaveformStrip *strip = binding.strip();
        QVERIFY(strip->isVisible());
        const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());

        // Recording: the input scrolls in from the right.
        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QTRY_COMPARE_WITH_TIMEOUT(strip->showing(), WaveformStrip::Showing::LiveInput, 60000);
        QProcess feed;
        audiotest::startSpeech(feed);
        QVERIFY(audiotest::finishSpeech(feed, 60000));
        audiotest::runEventsFor(300);
        QVERIFY(window->grab().save(artifacts + QStringLiteral("/waveform-recording-offscreen.png")));
        keyTo(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!transport().recorder().isBusy(), 60000);
        const QString mp3 = transport().recorder().lastNotePath();

        // The new note, selected: its waveform fills in.
        QTRY_VERIFY_WITH_TIMEOUT(binding.shownNote() == mp3 && strip->showing() == WaveformStrip::Showing::Note,
                                 60000);
        // A waveform on the strip is not enough: it must also have been written to the cache,
        // where the next selection of this note can find it.
        QVERIFY(QFileInfo(binding.cache().cacheFileFor(mp3)).isFile());

        // Playing: the played part grows; a click at three quarters seeks there.
        keyTo(window->noteGrid(), Qt::Key_F3);
        Player &player = transport().player();
        QVERIFY(player.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(strip->position() > 300, 60000);
        QVERIFY(window->grab().save(artifacts + QStringLiteral("/waveform-playing-offscreen.png")));
        const QPoint at(strip->width() * 3 / 4, strip->height() / 2);
        QTest::mouseClick(strip, Qt::LeftButton, {}, at);
        const qint64 target = strip->timeAt(at.x());
        // The strip's own conversion has to agree with three quarters of the length, within a
        // fiftieth of it plus 50 ms: for 4000 ms, within 130 ms of 3000. The next check then
        // compares the player with the strip's time.
        QVERIFY(qAbs(target - player.noteLengthMs() * 3 / 4) < player.noteLengthMs() / 50 + 50);
        QVERIFY2(qAbs(player.playPositionMs() - target) < 100,
                 qPrintable(QStringLiteral("%1 for %2").arg(player.playPositionMs()).arg(target)));
        keyTo(window->noteGrid(), Qt::Key_Escape);
        QVERIFY(!player.isPlaying());
        // Another row selected: its waveform, from the cache or decoded.
        lists().setCurrentNoteRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(binding.shownNote(), lists().selectedNotePath(), 60000);
    }

    void recordWhilePlayingStopsPlaybackFirst()
    {
        needSound();
        openWindow();
        // The folder with all notes is opened so that there is a row to play without recording one
        // first.
        lists().showFolder(allNotesFolder);
        lists().refreshNoteList();
        QVERIFY(lists().noteList().rowCount() > 0);
        lists().setCurrentNoteRow(0); // a sample note
        keyTo(window->noteGrid(), Qt::Key_F3);
        QVERIFY(transport().player().isPlaying());
        // The first toggle stops the running playback and the second starts it again, so that the
        // recording below really has something to stop.
        action("aTogglePlayLast")->trigger();
        QVERIFY(!transport().player().isPlaying());
        action("aTogglePlayLast")->trigger();
        QVERIFY(transport().player().isPlaying());
        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(!transport().player().isPlaying());
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(child("playbackStatus")->isHidden());
        QVERIFY(!child("slider")->isEnabled());
        // The toggle finishes the recording.
        QVERIFY(captured(500));
        action("aToggleRecordNew")->trigger();
        QVERIFY(!transport().recorder().isRecording());
        QVERIFY(QFileInfo::exists(transport().recorder().lastNotePath()));
    }

    // Ctrl+R, the key a laptop has, records and finishes as Num * does,
    // whichever pane has the focus.
    void ctrlRRecordsAndFinishes_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("note list") << "notes";
        QTest::newRow("folder list") << "folders";
    }
    void ctrlRRecordsAndFinishes()
    {
        QFETCH(QString, focus);
        needSound();
        openWindow();
        // The two grids are different classes, and the conditional operator needs one common type,
        // so both are cast to QWidget.
        QWidget *target = focus == "notes" ? static_cast<QWidget *>(window->noteGrid())
                                           : static_cast<QWidget *>(window->folderGrid());
        target->setFocus();
        const QStringList before = bank().noteFiles();
        keyTo(target, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(captured(500));
        // Recording moves the focus away from the pane, so the second key goes to whatever has it
        // now. The shortcut must work there as well.
        keyTo(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!transport().recorder().isRecording());
        const QString note = transport().recorder().lastNotePath();
        QVERIFY(QFileInfo::exists(note));
        // The folder is read again before counting, so the new note is counted as a file on disk
        // and not merely as an entry in memory.
        bank().scanNoteFiles();
        QCOMPARE(bank().noteFiles().size(), before.size() + 1);
    }

    void abortByEsc_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep last recording") << true;
        QTest::newRow("do not keep") << false;
    }
    void abortByEsc()
    {
        QFETCH(bool, keep);
        needSound();
        openWindow();
        window->controller().settings().setValue(QStringLiteral("mmKeepAbortedRec.Checked"), keep);
        const QStringList before = bank().noteFiles();
        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(captured(600));
        keyTo(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!transport().recorder().isRecording());
        QVERIFY(child("recordingIndicator")->isHidden());
        QVERIFY(window->isVisible()); // the abort, not the close
        QCOMPARE(widgets().transportState(), TransportState::Stopped);
        const QString aborted = bank().notePathInBank(QStringLiteral("abortedRecording.wav"));
        QCOMPARE(QFileInfo::exists(aborted), keep);
        // The WAV header is 44 bytes; the rest of the sum makes sure that sound was kept and not
        // just a header.
        if (keep)
            QVERIFY(QFileInfo(aborted).size() > 44 + 44100);
        bank().scanNoteFiles();
        // Holds in both rows: the kept abortedRecording.wav lies in the bank folder but does not
        // count as a note.
        QCOMPARE(bank().noteFiles(), before);
        QVERIFY(window->noteGrid()->hasFocus());
    }

    void quitWhileRecordingFilesTheNote()
    {
        needSound();
        openWindow();
        // Taken before the close, since the checks below look at the folder after the window has
        // gone through its shutdown.
        const QString bankPath = bank().noteBankPath();
        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(captured(800));
        // close() returns only after the recording has been finished and filed, so the file, its
        // line in details.txt and the removal of the capture file can be checked without waiting.
        QVERIFY(window->close());
        QVERIFY(!transport().recorder().isRecording());
        const QString mp3 = transport().recorder().lastNotePath();
        QVERIFY(QFileInfo(mp3).size() > 0);
        QCOMPARE(QFileInfo(mp3).absolutePath(), QFileInfo(bankPath).absoluteFilePath());
        QFile details(bankPath + QStringLiteral("/details.txt"));
        QVERIFY(details.open(QIODevice::ReadOnly));
        QVERIFY(details.readAll().contains((QFileInfo(mp3).fileName() + QStringLiteral("\t(new recording)")).toUtf8()));
        QVERIFY(QDir(bankPath).entryList({QStringLiteral("capture-*")}).isEmpty());
    }

    void closeWhileFinishingWaitsForTheNote()
    {
        needSound();
        openWindow();
        // A slower encoder, so that a close can arrive while it runs.
        QTemporaryDir tools;
        const QString slow = tools.filePath("lame");
        {
            // The block closes the script before it is run; Linux refuses to execute a file that
            // is still open for writing.
            QFile f(slow);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script sleeps for a second and then hands its arguments to the lame found on the
            // PATH. Its own folder is not on the PATH, so it does not call itself.
            f.write("#!/bin/sh\nsleep 1\nexec lame \"$@\"\n");
        }
        QFile::setPermissions(slow, QFile::permissions(slow) | QFile::ExeOwner);
        transport().encoder().setEncoderPath(slow);
        int exits = 0;
        connect(&window->controller(), &MainController::aboutToClose, this, [&] { ++exits; });

        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(captured(600));
        QList<bool> closes;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            // The timer ticks while the Return key below is being handled. The first tick that
            // finds the recorder finishing tries to close, and the empty list keeps later ticks
            // from trying again.
            if (transport().recorder().isFinishing() && closes.isEmpty())
                closes.append(window->close());
        });
        closer.start();
        keyTo(QApplication::focusWidget(), Qt::Key_Return); // finish and save
        closer.stop();

        QCOMPARE(closes, QList<bool>{false});
        QCOMPARE(exits, 0);
        // The first close was refused, and the one that follows by itself waits in the event loop.
        // Until events run below, the window is still there and no exit has been counted.
        QVERIFY(window->isVisible());
        const QString mp3 = transport().recorder().lastNotePath();
        QVERIFY(QFileInfo(mp3).size() > 0);
        // The close is asked again once the note is filed.
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());
        QCOMPARE(exits, 1);
        QFile details(bank().notePathInBank(QStringLiteral("details.txt")));
        QVERIFY(details.open(QIODevice::ReadOnly));
        QVERIFY(details.readAll().contains(QFileInfo(mp3).fileName().toUtf8()));
    }

    void noOtherBankWhileRecording()
    {
        needSound();
        openWindow();
        const QString first = bank().noteBankPath();
        QTemporaryDir other;
        // Opening the other bank and then the first again puts both into the list of recent banks,
        // the current one first and the other second.
        window->controller().openNoteBank(other.path());
        window->controller().openNoteBank(first);
        QAction *recentOther = action(QStringLiteral("mmRecentNotebank2")); // the other bank, second in the list
        QAction *openBank = action(QStringLiteral("aChangeStoreFolder"));
        QVERIFY(recentOther->isEnabled() && openBank->isEnabled());

        keyTo(window->noteGrid(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(transport().recorder().isRecording());
        QVERIFY(!recentOther->isEnabled());
        QVERIFY(!openBank->isEnabled());
        QVERIFY(!action(QStringLiteral("mmOpenNoteBank"))->isEnabled());
        // Even a command that reaches the handler opens nothing.
        Q_EMIT recentOther->triggered(false);
        // trigger() does nothing on a disabled action, so the signal was sent directly to reach
        // the handler behind it. The bank must not have changed even then.
        QCOMPARE(bank().noteBankPath(), first);

        QVERIFY(captured(400));
        keyTo(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!transport().recorder().isBusy());
        QCOMPARE(QFileInfo(transport().recorder().lastNotePath()).absolutePath(), QFileInfo(first).absoluteFilePath());
        QVERIFY(recentOther->isEnabled());
        QVERIFY(openBank->isEnabled());
        recentOther->trigger();
        QCOMPARE(QFileInfo(bank().noteBankPath()).absoluteFilePath(), QFileInfo(other.path()).absoluteFilePath());
    }

    void interruptedRecordingIsRecovered()
    {
        // A capture file as a crash leaves it: header a second behind, a frame cut in half.
        const QString bankPath = defaultNoteBankPath();
        // The folder and the capture file are made before the window opens, because the recovery
        // is part of opening it.
        QVERIFY(QDir().mkpath(bankPath));
        const QString capture = bankPath + QStringLiteral("/capture-Xy12Ab.wav.part");
        {
            QFile f(capture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray header(44, '\0');
            header.replace(0, 4, "RIFF");
            f.write(header);
            QByteArray pcm;
            // One second of a square wave at 44,100 frames, its sign changing every 50 frames.
            // Each sample is appended twice, for left and right, so a frame has 4 bytes and the
            // whole 176,400.
            for (int i = 0; i < 44100; ++i) {
                const qint16 s = qint16(8000 * ((i / 50) % 2 ? 1 : -1));
                pcm.append(reinterpret_cast<const char *>(&s), 2).append(reinterpret_cast<const char *>(&s), 2);
            }
            f.write(pcm);
            // Two bytes are half of a 4-byte frame, the cut that a crash in the middle of a write
            // leaves.
            f.write("\x01\x02", 2);
            f.close();
            // Closed and opened again so that all data is written before the time is set; a later
            // write would bring the time back to now. setFileTime() needs the file open.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        openWindow();
        // The capture file is already gone when openWindow() returns, so the recovery has run by
        // then and the list can be searched without a wait.
        QVERIFY(!QFileInfo::exists(capture));
        int found = -1;
        for (int r = 0; r < lists().noteList().rowCount(); ++r) {
            if (lists().noteList().valueAt(r).trimmed() == QLatin1String("(recovered recording)"))
                found = r;
        }
        QVERIFY(found >= 0);
        QVERIFY(panel(1).contains(QLatin1String("Recovered")));
        // The notice is read whole, not cut off at the panel's edge.
        const auto *statusPanel = child<QLabel>("statusPanel1");
        QVERIFY(statusPanel);
        // Measures the text in the panel's own font against the width inside its margins; a longer
        // notice fails here with its text as the message.
        QVERIFY2(statusPanel->fontMetrics().horizontalAdvance(statusPanel->text()) <= statusPanel->contentsRect().width(),
                 qPrintable(statusPanel->text()));
        const QStringList mp3s = QDir(bankPath).entryList({QStringLiteral("recording.*.mp3")});
        bool big = false;
        // A recovered file with next to nothing in it would also appear in the list, so at least
        // one mp3 has to be larger than 1000 bytes.
        for (const QString &m : mp3s)
            big = big || QFileInfo(bankPath + QLatin1Char('/') + m).size() > 1000;
        QVERIFY(big);
    }
};

// Supplies main() with an application object and runs the slots above. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
