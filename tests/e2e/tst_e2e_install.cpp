// The program as a user gets it: installed into a fresh prefix with
// `cmake --install`, run from another current folder, recording and playing
// through PulseAudio and through PipeWire's PulseAudio interface, its window
// with the icon under the virtual display; the desktop entry and the AppStream
// description pass their validators; the Debian package holds the same tree.

#include "audio/mp3decoder.h"
#include "freshprogram.h"
#include "pcmpeak.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The desktop entry, the AppStream file and the icons are all named after this; installedFiles()
// builds their paths from it, so a rename in the install rules has to be followed here.
const QString entryName = QStringLiteral("com.brisquel.murmelbox");
// Compared with the output of --version, the file name of the Debian package and its Version
// field, so it must be raised together with the program's version or three checks fail.
const QString version = QStringLiteral("1.0.0.95");

// What runIn() hands back about a finished process. It judges nothing itself: each test compares
// code and passes the texts on as its failure message.
struct Ran
{
    // Stays -1 when the process never started, and is set to -1 after a crash, so a test for 0
    // rejects both.
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and blocks meanwhile. An empty folder means the test's own current
// folder is inherited. A program that can't be started leaves its reason in err, so callers that
// print err show why.
Ran runIn(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
          const QString &folder = QString(), int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    Ran r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(" did not start");
        return r;
    }
    p.waitForFinished(timeoutMs);
    // After a crash exitCode() has no meaning, hence the look at exitStatus() first.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Decodes the whole note into memory and returns its loudest sample as peakOf() measures it. A
// file that can't be opened gives -1, which fails the callers' "above 1000" just as silence does.
int peakOfMp3(const QString &path)
{
    Mp3Decoder decoder;
    if (!decoder.open(path))
        return -1;
    QByteArray pcm;
    char buffer[16384];
    qint64 got = 0;
    // Zero ends the loop at the end of the note; a negative result ends it too, and the peak is
    // then taken from what was decoded so far.
    while ((got = decoder.read(buffer, sizeof buffer)) > 0)
        pcm.append(buffer, got);
    return peakOf(pcm);
}

// Every file the install puts in place, relative to the prefix.
QStringList installedFiles()
{
    QStringList files{"bin/murmelbox",
                      "share/murmelbox/init.mp3",
                      "share/murmelbox/samples/sample.20240101.090000.000.mp3",
                      "share/applications/" + entryName + ".desktop",
                      "share/metainfo/" + entryName + ".metainfo.xml",
                      "share/icons/hicolor/scalable/apps/" + entryName + ".svg",
                      "share/man/man1/murmelbox.1.gz",
                      "share/bash-completion/completions/murmelbox",
                      "share/doc/murmelbox/copyright",
                      "share/doc/murmelbox/changelog.gz"};
    // The same seven sizes that window() expects in the window's icon property; a size added to
    // the program belongs in both lists.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(entryName);
    return files;
}

// Reads one key from the main group of a desktop entry. An unreadable file and a missing key both
// give an empty string, so callers check for that before they compare.
QString desktopEntryValue(const QString &path, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Any other group header ends the search: groups for extra actions may hold keys of the
        // same name, which must not be taken for the entry's own.
        if (line.startsWith('['))
            if (line.trimmed() != "[Desktop Entry]")
                break;
        // The '=' belongs to the match, so a translated key such as Name[de]= is not taken for
        // Name=.
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
    return {};
}
}

// Installs once into a temporary prefix in initTestCase(); the later tests read that tree or run
// the program from it. Only debianPackage() builds its own output and needs nothing from the
// prefix but the same list of files. Both the prefix and the scratch user are shared by all tests,
// so a test that needs a fresh user has to clear it first.
class TestE2eInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;
    // Home, settings and documents of the user the program runs as; what one test leaves there is
    // seen by the next.
    ScratchUser m_user;

    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    QString program() const { return installed(QStringLiteral("bin/murmelbox")); }

    // A user whose PATH holds the system's programs only, nothing of the build.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = m_user.environment();
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        env.remove("QT_QPA_PLATFORM");
        return env;
    }

    // Looks along the test's own PATH, not the reduced one of userEnvironment(), which fits
    // because the tools it is asked about run in the system environment.
    static bool haveProgram(const QString &name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

private Q_SLOTS:
    // Qt Test runs this before the other test functions, and a failure here keeps them from
    // running, so they can rely on a complete install.
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const Ran r = runIn(qEnvironmentVariable("MURMELBOX_CMAKE"),
                            {"--install", qEnvironmentVariable("MURMELBOX_BUILD_DIR"), "--prefix", m_prefix.path()},
                            QProcessEnvironment::systemEnvironment());
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }

    void installedTree_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : installedFiles())
            QTest::newRow(qPrintable(file)) << file;
    }
    void installedTree()
    {
        QFETCH(QString, file);
        // QFileInfo reports size 0 for a missing file, so this one check catches both a file that
        // was not installed and one installed empty.
        QVERIFY2(QFileInfo(installed(file)).size() > 0, qPrintable(installed(file)));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{}
                                       << "share/applications/" + entryName + ".desktop";
        QTest::newRow("AppStream") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                   << "share/metainfo/" + entryName + ".metainfo.xml";
    }
    void validators()
    {
        QFETCH(QString, validator);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        // QSKIP leaves out only the current data row: with one validator missing, the other still
        // runs.
        if (!haveProgram(validator))
            QSKIP(qPrintable(validator + " is not installed (scripts/setup installs it)"));
        const Ran r = runIn(validator, arguments << installed(file), QProcessEnvironment::systemEnvironment());
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        // A validator may print an error and still exit with 0, so both outputs are searched as
        // well.
        QVERIFY2(!r.out.contains("error:") && !r.err.contains("error:"), qPrintable(r.out + r.err));
    }

    // Without a display: the program answers and ends.
    void withoutDisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "--version" << version;
        QTest::newRow("help") << "--help" << "Usage: murmelbox";
    }
    void withoutDisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QProcessEnvironment env = userEnvironment();
        // With both variables gone neither X11 nor Wayland can be reached, so an option that
        // needed a window could not be answered.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        const Ran r = runIn(program(), {argument}, env, m_user.home(), 20000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    }

    // The recording and playing path, from a current folder that is neither
    // the program's nor the bank's, on each sound server the tests run.
    void recordAndPlay_data()
    {
        QTest::addColumn<QString>("server");
        // The address is read while the rows are built. Where a server was not started its row
        // stays in the table with an empty address and is skipped in the test.
        QTest::newRow("PulseAudio") << qEnvironmentVariable("PULSE_SERVER");
        QTest::newRow("PipeWire") << qEnvironmentVariable("MURMELBOX_TEST_PIPEWIRE_SERVER");
    }
    void recordAndPlay()
    {
        QFETCH(QString, server);
        if (server.isEmpty() || qEnvironmentVariableIsEmpty("MURMELBOX_TEST_SPEECH_WAV"))
            QSKIP("needs the sound server that scripts/with-services starts");
        QProcessEnvironment env = userEnvironment();
        // Everything below that plays, records or lists streams gets this env, so all of it talks
        // to the server of this row and the two rows never mix.
        env.insert("PULSE_SERVER", server);
        QTemporaryDir elsewhere;
        const QString bank = elsewhere.filePath("bank");
        const QString current = elsewhere.filePath("somewhere");
        QVERIFY(QDir().mkpath(current));
        QVERIFY(QDir().mkpath(bank));

        // The speech is played into the virtual microphone in the background while runIn() blocks
        // on the two-second recording; started afterwards, it would leave the recording silent.
        QProcess speaker;
        speaker.setProcessEnvironment(env);
        speaker.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        const Ran recorded = runIn(program(), {"--bank", bank, "record", "--seconds", "2"}, env, current);
        speaker.waitForFinished(20000);
        QVERIFY2(recorded.code == 0, qPrintable(recorded.err));
        // The record command prints the path of the new note. The checks that follow need it to
        // lie directly in the bank given by --bank, not in the current folder.
        const QString note = recorded.out.trimmed();
        QVERIFY2(QFileInfo(note).absolutePath() == QFileInfo(bank).absoluteFilePath(), qPrintable(note));
        QVERIFY2(QFileInfo(note).size() > 0, qPrintable(note));
        const int recordedPeak = peakOfMp3(note);
        QVERIFY2(recordedPeak > 1000, qPrintable(QString::number(recordedPeak)));
        // Neither the note nor any helper file may have been dropped into the folder the program
        // was started from.
        QVERIFY(QDir(current).isEmpty());

        // What the virtual speaker of that server hears while the note plays.
        QProcess listener;
        listener.setProcessEnvironment(env);
        // Straight into a file: nothing reads a pipe while the note plays.
        const QString heardFile = elsewhere.filePath("heard.raw");
        listener.setStandardOutputFile(heardFile);
        // Small fragments: the server's default hands over seconds at a time.
        listener.start("parec", {"-d", "vspk.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "--latency-msec=50"});
        QVERIFY(listener.waitForStarted());
        // Listening once the server lists the recording stream, not when the process is up.
        QVERIFY(waitUntil(
            [&] {
                // The process number is matched with its closing quote, so that 123 is not found
                // in 1234.
                return runIn("pactl", {"list", "source-outputs"}, env, QString(), 10000)
                    .out.contains("application.process.id = \"" + QString::number(listener.processId()) + "\"");
            },
            20000));
        const Ran played = runIn(program(), {"--bank", bank, "play", QFileInfo(note).fileName()}, env, current);
        // parec records until it is stopped. The file is read only after it has ended, when
        // nothing more is written to it.
        listener.terminate();
        listener.waitForFinished(5000);
        QVERIFY2(played.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(played.code).arg(played.err)));
        // The play command prints the length in milliseconds. Two seconds were recorded, so about
        // 2000 is expected, with 200 allowed below and 400 above. Text that is no number turns
        // into 0 and fails.
        const int length = played.out.trimmed().toInt();
        QVERIFY2(length > 1800 && length < 2400, qPrintable(played.out));
        QFile heardRaw(heardFile);
        QVERIFY(heardRaw.open(QIODevice::ReadOnly));
        const QByteArray heard = heardRaw.readAll();
        const int heardPeak = peakOf(heard);
        QVERIFY2(heardPeak > 1000, qPrintable(QStringLiteral("peak %1 in %2 bytes").arg(heardPeak).arg(heard.size())));
    }

    // Tab in bash: the commands, the options of a command, and the notes and
    // folders of the bank named on the line, as murmelbox lists them.
    void completion_data()
    {
        QTest::addColumn<QStringList>("words"); // the last one is being completed
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("command") << QStringList{"fol"} << QStringList{"folders"};
        QTest::newRow("command option") << QStringList{"delete-folder", "x", "--w"} << QStringList{"--with-notes"};
        // The folder name has blanks, and the offer must come back with each one escaped, or bash
        // would split it into three words. The doubled backslashes here are single ones for bash.
        QTest::newRow("folder") << QStringList{"rename-folder", "Ideas"} << QStringList{"Ideas\\ for\\ later"};
        QTest::newRow("folder as typed")
            << QStringList{"delete-folder", "Ideas\\ f"} << QStringList{"Ideas\\ for\\ later"};
        QTest::newRow("folder or entry")
            << QStringList{"notes", "--folder", "\\[\\ U"} << QStringList{"\\[\\ Unfiled\\ \\]"};
        QTest::newRow("target folder") << QStringList{"move", "recording.x.mp3", "--to", "T"}
                                       << QStringList{"Trash"};
        // Both notes in the bank begin with recording.20240101.09, but only 090000 goes on with
        // "0900"; 090100 has "0901" and must not be offered.
        QTest::newRow("note") << QStringList{"play", "recording.20240101.0900"}
                              << QStringList{"recording.20240101.090000.000.mp3"};
        QTest::newRow("notes after a note")
            << QStringList{"trash", "recording.20240101.090000.000.mp3", "recording.20240101.0901"}
            << QStringList{"recording.20240101.090100.000.mp3"};
        // A title is free text, so even an empty word after --title must bring no offers.
        QTest::newRow("text") << QStringList{"retitle", "recording.x.mp3", "--title", ""} << QStringList{};
    }
    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QTemporaryDir scratch;
        const QString bank = scratch.filePath("bank");
        QVERIFY(QDir().mkpath(bank));
        QProcessEnvironment env = userEnvironment();
        // Puts the installed program first, so that a plain "murmelbox" called inside the bash
        // started below is the one under test.
        env.insert("PATH", installed("bin") + ":" + env.value("PATH"));
        QCOMPARE(runIn(program(), {"--bank", bank, "add-folder", "Ideas for later"}, env).code, 0);
        for (const QString stamp : {"090000", "090100"})
            QVERIFY(QFile::copy(installed("share/murmelbox/samples/sample.20240101." + QString(stamp) + ".000.mp3"),
                                bank + "/recording.20240101." + stamp + ".000.mp3"));

        // Plays bash's part in completion. $1 is the completion file; after the shift the rest
        // becomes the command line and the last word is the one being completed. For the first row
        // that is murmelbox, --bank, the bank, fol: four words, so COMP_CWORD is 3 and points at
        // "fol".
        const QString script = QStringLiteral(
            "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _murmelbox; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"");
        const Ran r = runIn("bash",
                            QStringList{"-c", script, "bash", installed("share/bash-completion/completions/murmelbox"),
                                        "murmelbox", "--bank", bank}
                                << words,
                            env);
        QCOMPARE(r.code, 0);
        // With no offers printf still prints one empty line; skipping empty parts turns that into
        // the empty list the "text" row expects.
        QStringList offered = r.out.split('\n', Qt::SkipEmptyParts);
        // The order of the offers is not part of the check, so the expected lists have to be
        // written in sorted order.
        offered.sort();
        QCOMPARE(offered, expected);
    }

    // The installed window: found by its title, the icon at every drawn size,
    // the window class the desktop entry names, and the sample notes copied
    // from the installed data folder. Its picture is the AppStream screenshot.
    void window()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/with-services starts");
        // Earlier tests ran the program as this same user, while this one counts on a first start,
        // with its welcome window and the sample notes copied into the bank.
        m_user.clear();
        QProcessEnvironment env = userEnvironment();
        // As on an installed system: the icon theme is looked up in the prefix.
        env.insert("XDG_DATA_DIRS", m_prefix.filePath("share") + ":/usr/local/share:/usr/share");
        QTemporaryDir elsewhere;
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(elsewhere.path());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program(), {});
        QVERIFY(p.waitForStarted());
        // A failed QVERIFY returns from the function at once, so the running program is ended by
        // this guard on every way out. Being declared after p and elsewhere, it acts before either
        // is destroyed.
        const auto stop = qScopeGuard([&] {
            p.kill();
            p.waitForFinished();
        });

        const QString window = findWindow("Murmelbox 1.0", patientMs);
        QVERIFY2(!window.isEmpty(), "no window titled Murmelbox 1.0");

        // The whole property: xprop cuts long ones short by default.
        const QString icon = run("xprop", {"-len", "100000000", "-id", window, "_NET_WM_ICON"});
        // xprop heads each picture with a line like "Icon (16 x 16)". The sizes are gathered from
        // these, each once, and sorted, so neither repeats nor the order in the property matter.
        QList<int> sizes;
        const QRegularExpression iconHeader(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
        for (auto it = iconHeader.globalMatch(icon); it.hasNext();) {
            const auto m = it.next();
            QCOMPARE(m.captured(1), m.captured(2));
            if (!sizes.contains(m.captured(1).toInt()))
                sizes << m.captured(1).toInt();
        }
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));

        const QString wmClass = run("xprop", {"-id", window, "WM_CLASS"});
        const QString startupClass =
            desktopEntryValue(installed("share/applications/" + entryName + ".desktop"), "StartupWMClass");
        // Without this check a missing key would only show up below as a puzzling comparison with
        // an empty class name.
        QVERIFY(!startupClass.isEmpty());
        // WM_CLASS holds the instance name and then the class; the match at the end of the line
        // compares the class alone.
        QVERIFY2(wmClass.endsWith(", \"" + startupClass + "\""), qPrintable(wmClass));

        const QString bank = m_user.documents() + "/Murmelbox recordings";
        QVERIFY(waitUntil([&] { return QFileInfo::exists(bank + "/recording.20240101.090000.000.mp3"); }, patientMs));
        QVERIFY(QDir(elsewhere.path()).isEmpty());

        QVERIFY(waitForWarmUp(10000, patientMs));
        // The first start's welcome and its hotkey question go first: the
        // picture is of the main window alone, where they would cover it.
        for (const char *title : {"Welcome to Murmelbox!", "Confirm"}) {
            // Either window may fail to appear within five seconds, and that is no error; only one
            // that came and won't close is.
            const QString first = findWindow(title, 5000);
            if (!first.isEmpty())
                QVERIFY(pressUntil(first, "Escape", [title] { return !windowVisible(title); }));
        }
        const QString shot = "screenshot-main-window.png";
        // The folder pane's first entry, "[ All notes ]", shows the sample notes.
        const QImage before = settledPicture(window);
        // Kept first so that there is a picture in any case. If the folder pane follows the keys,
        // the later one is stored under the same name.
        QVERIFY(keep(before, shot));
        key(window, "Left");
        key(window, "ctrl+Home");
        // Only the picture's content depends on it (another window, such as
        // the welcome, may hold the keys): the window is there either way.
        const QImage after = settledPicture(window, before, 10000);
        if (after.isNull())
            qInfo("the folder pane kept its row; the picture shows the first folder");
        else
            QVERIFY(keep(after, shot));
        qInfo("screenshot for the AppStream description: %s", qPrintable(artifactPath(shot)));
    }

    // The package: its name, control fields and the installed tree under /usr.
    void debianPackage()
    {
        if (!haveProgram("dpkg-deb") || !haveProgram("dpkg-shlibdeps"))
            QSKIP("needs dpkg-dev (scripts/setup installs it)");
        QTemporaryDir out;
        const Ran made = runIn(qEnvironmentVariable("MURMELBOX_CPACK"),
                               {"-G", "DEB", "--config", qEnvironmentVariable("MURMELBOX_BUILD_DIR") + "/CPackConfig.cmake",
                                "-B", out.path()},
                               QProcessEnvironment::systemEnvironment(), out.path(), 300000);
        QVERIFY2(made.code == 0, qPrintable(made.out + made.err));
        // The name is made up of package, version and architecture, so a change to any of the
        // three shows here first, with the output of cpack as the message.
        const QString deb = out.filePath("murmelbox_" + version + "_amd64.deb");
        QVERIFY2(QFileInfo::exists(deb), qPrintable(made.out));

        const Ran contents = runIn("dpkg-deb", {"--contents", deb}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(contents.code, 0);
        for (const QString &file : installedFiles()) {
            const QString packaged = "./usr/" + file;
            // Each line of the listing ends with the path. The blank in front and the end of line
            // behind pin the whole path, so bin/murmelbox is not satisfied by a longer name;
            // escaping keeps its dots from matching any character.
            QVERIFY2(contents.out.contains(QRegularExpression(" " + QRegularExpression::escape(packaged) + "$",
                                                              QRegularExpression::MultilineOption)),
                     qPrintable(packaged));
        }

        const auto field = [&](const QString &name) {
            return runIn("dpkg-deb", {"--field", deb, name}, QProcessEnvironment::systemEnvironment()).out.trimmed();
        };
        QCOMPARE(field("Package"), QStringLiteral("murmelbox"));
        QCOMPARE(field("Version"), version);
        QCOMPARE(field("Section"), QStringLiteral("sound"));
        QCOMPARE(field("Architecture"), QStringLiteral("amd64"));
        // "lame, libc6 (>= 2.34)" becomes the entries "lame" and "libc6 (>= 2.34)". The test for
        // lame therefore wants it without a version, while each library below must appear exactly
        // once with a lowest version.
        const QStringList depends = field("Depends").split(QRegularExpression(",\\s*"));
        QVERIFY2(depends.contains("lame"), qPrintable(depends.join(", ")));
        for (const QString library : {"libqt6multimedia6", "libqt6widgets6", "libmpg123-0", "libc6"})
            QVERIFY2(depends.filter(QRegularExpression("^" + QString(library) + " \\(>= ")).size() == 1,
                     qPrintable(library + QStringLiteral(" in ") + depends.join(", ")));
        QVERIFY(!field("Description").isEmpty());

        // Reached only when all checks above have passed; the test is then reported as skipped
        // although the package itself was examined.
        if (!haveProgram("lintian"))
            QSKIP("lintian is not installed (scripts/setup installs it)");
        const Ran lint = runIn("lintian", {"--fail-on", "error", deb}, QProcessEnvironment::systemEnvironment(),
                               out.path(), 500000);
        QVERIFY2(lint.code == 0, qPrintable(lint.out + lint.err));
        QVERIFY2(!lint.out.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)),
                 qPrintable(lint.out));
    }
};

// The windows belong to the program, which runs as a process of its own, so the test itself needs
// no GUI application object.
QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
