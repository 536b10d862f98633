// The audio subsystem's pure parts: command words, number replies, duration
// text, error texts, WAV headers, encoder parameter composition, the slider
// formula and the filing rule.

#include "audio/lamesettings.h"
#include "audio/mediacommand.h"
#include "audio/mediaerrors.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "audio/wavfile.h"
#include "notebank/notedetails.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the audio functions that can be tested without a sound device or an encoder, mostly as
// tables of input and expected result. A slot ending in _data fills the table, and the slot of the
// same name runs once per row with the values it fetches. The encoder cases go through LameCase
// and settingsFor(), so that a row can describe a complete LameSettings in one line. Rows share no
// state; the WAV tests write to a temporary directory of their own.
class TestAudioText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void msToTimeText_data();
    void msToTimeText();
    void mciNumber_data();
    void mciNumber();
    void splitMediaCommand_data();
    void splitMediaCommand();
    void errorTexts();

    void wavHeaderRoundTrip();
    void wavInfoRejectsOtherFiles_data();
    void wavInfoRejectsOtherFiles();

    void reformatListItem_data();
    void reformatListItem();
    void listOptions();
    void encoderLine_data();
    void encoderLine();
    void buildLameParameters_data();
    void buildLameParameters();
    void slowerNeedsNoRefreshToCount();

    void sliderPositionAt_data();
    void sliderPositionAt();
    void filingFolder_data();
    void filingFolder();
};

// The text is a time of day: hours wrap at 24 and negative values show as zero.
void TestAudioText::msToTimeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00.000";
    // 83456 ms is 1 minute (60000), 23 seconds (23000) and 456 ms.
    QTest::newRow("example") << qint64(83456) << "00:01:23.456";
    QTest::newRow("one ms") << qint64(1) << "00:00:00.001";
    QTest::newRow("hours") << qint64(3600000 * 5 + 60000 * 7 + 9000 + 10) << "05:07:09.010";
    QTest::newRow("last of a day") << qint64(86399999) << "23:59:59.999";
    // 25 hours lose one full day and leave 1 hour.
    QTest::newRow("days dropped") << qint64(25 * 3600000) << "01:00:00.000";
    QTest::newRow("negative") << qint64(-5) << "00:00:00.000";
}

void TestAudioText::msToTimeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    // The leading :: is needed because the slot has the same name and would hide the function
    // under test.
    QCOMPARE(::msToTimeText(ms), text);
}

// The whole reply must be an integer; anything else counts as 0. A caller therefore cannot tell an
// error reply from a real zero by the number alone.
void TestAudioText::mciNumber_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("value");
    QTest::newRow("number") << "5825" << qint64(5825);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("signed") << "-12" << qint64(-12);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("error") << "Error: The device is not open." << qint64(0);
    // Digits at the start are not enough: the value is 0, not 12.
    QTest::newRow("trailing") << "12ms" << qint64(0);
    QTest::newRow("spaces") << " 12" << qint64(0);
    QTest::newRow("fraction") << "1.5" << qint64(0);
}

void TestAudioText::mciNumber()
{
    QFETCH(QString, reply);
    QFETCH(qint64, value);
    QCOMPARE(::mciNumber(reply), value);
}

// Validity has its own column because an empty word list is also the correct result for an empty
// command.
void TestAudioText::splitMediaCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "status currentNote mode" << QStringList{"status", "currentNote", "mode"} << true;
    QTest::newRow("quoted path with spaces")
        << "save rec \"/home/a/My notes/newRecording.wav\""
        << QStringList{"save", "rec", "/home/a/My notes/newRecording.wav"} << true;
    QTest::newRow("open with path")
        << "open \"/b/x y.mp3\" type mpegvideo alias currentNote wait"
        << QStringList{"open", "/b/x y.mp3", "type", "mpegvideo", "alias", "currentNote", "wait"} << true;
    // Repeated and trailing spaces make no empty words; only a pair of quotes does, as in the next
    // row.
    QTest::newRow("double spaces") << "play  currentNote " << QStringList{"play", "currentNote"} << true;
    QTest::newRow("empty quotes") << "save rec \"\"" << QStringList{"save", "rec", ""} << true;
    // An unclosed quote rejects the whole command instead of returning the words read so far.
    QTest::newRow("open quote") << "save rec \"/a/b.wav" << QStringList{} << false;
    QTest::newRow("empty") << "" << QStringList{} << true;
}

void TestAudioText::splitMediaCommand()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    QFETCH(bool, valid);
    const auto split = ::splitMediaCommand(command);
    QCOMPARE(split.has_value(), valid);
    // A rejected command holds no list, so dereferencing it is allowed only for valid rows.
    if (valid)
        QCOMPARE(*split, words);
}

void TestAudioText::errorTexts()
{
    QSet<QString> seen;
    // Walks the codes as one unbroken range, so a number in between without a text of its own
    // fails. A code added after the last one is not covered until the upper bound moves.
    for (int code = mciErrUnrecognizedCommand; code <= mciErrNotForThisDevice; ++code) {
        const QString text = mciErrorText(code);
        QVERIFY2(!text.isEmpty() && text != QLatin1String("Unknown error"), qPrintable(QString::number(code)));
        // Each text may belong to one code only, so that the message identifies the error.
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen.insert(text);
    }
    QCOMPARE(mciErrorText(0), QStringLiteral("Unknown error"));
    QCOMPARE(mciErrorText(9999), QStringLiteral("Unknown error"));
}

void TestAudioText::wavHeaderRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wav");
    QByteArray samples;
    // 4410 frames of 4 bytes are 17640 bytes. Since 7 is odd, the byte pattern repeats only after
    // 256 bytes, so samples read from a slightly wrong offset would differ.
    for (int i = 0; i < 4410 * 4; ++i)
        samples.append(char(i * 7));
    const QByteArray header = wavHeader(recordingFormat, quint32(samples.size()));
    QCOMPARE(header.size(), wavHeaderSize);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(header + samples);
    // Closing writes out the buffered bytes before the file is read back by its path.
    f.close();

    const auto info = readWavInfo(path);
    // Must come before the lines that dereference info; a failure leaves the slot here.
    QVERIFY(info);
    QCOMPARE(info->format, recordingFormat);
    QCOMPARE(info->dataOffset, qint64(wavHeaderSize));
    QCOMPARE(info->dataBytes, qint64(samples.size()));
    // 17640 bytes at 176400 bytes per second last 100 ms.
    QCOMPARE(info->durationMs(), qint64(100));
    QCOMPARE(*readWavSamples(path), samples);
    // 44100 frames per second times 2 channels times 2 bytes.
    QCOMPARE(recordingFormat.bytesPerSecond(), 176400);
    QCOMPARE(recordingFormat.blockAlign(), 4);
}

void TestAudioText::wavInfoRejectsOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mp3") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00 some mp3 data here");
    // The RIFF part takes 12 bytes and the fmt chunk 24, so a cut at 36 ends just before the data
    // chunk.
    QTest::newRow("riff without data") << wavHeader(recordingFormat, 0).left(36);
    QByteArray floatFormat = wavHeader(recordingFormat, 0);
    // Byte 20 is the low byte of the format tag, which is 1 for PCM.
    floatFormat[20] = 3; // IEEE float
    QTest::newRow("not pcm") << floatFormat;
}

void TestAudioText::wavInfoRejectsOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile f(dir.filePath("x.wav"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(!readWavInfo(f.fileName()));
}

// A tab or a long run of spaces separates the name from its option, and blanks around both are
// trimmed. Two spaces still belong to the name.
void TestAudioText::reformatListItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("option");
    QTest::newRow("quality") << "Optimal for speech\t\t--comp 15" << "Optimal for speech" << "--comp 15";
    QTest::newRow("three tabs") << "Moderate\t\t\t--comp 10" << "Moderate" << "--comp 10";
    QTest::newRow("no option") << "No resample" << "No resample" << "";
    QTest::newRow("spaces instead of tabs") << "  Mine     --abr 32  " << "Mine" << "--abr 32";
    QTest::newRow("one tab is a cut too") << "A\tb" << "A" << "b";
    QTest::newRow("two spaces are not") << "A  b" << "A  b" << "";
}

void TestAudioText::reformatListItem()
{
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, option);
    const QString shown = LameSettings::reformatListItem(item);
    // The shown item is the name, 200 spaces, a tab and the option. An item without an option
    // keeps the padding and the tab, so listItemOption() finds an empty option there.
    QCOMPARE(shown, name + QString(200, ' ') + '\t' + option);
    QCOMPARE(LameSettings::listItemOption(shown), option);
}

// The positions matter, because settings store an index into these lists: quality 3 means --comp
// 15 and resample 4 means --resample 22. Inserting an item would change what a stored index
// selects.
void TestAudioText::listOptions()
{
    const QStringList quality = LameSettings::qualityItems();
    const QStringList resample = LameSettings::resampleItems();
    QCOMPARE(quality.size(), 6);
    QCOMPARE(resample.size(), 5);
    const QStringList qualityOptions{"--comp 2", "--comp 5", "--comp 10", "--comp 15", "--comp 20", "--comp 30"};
    const QStringList resampleOptions{"", "--resample 8", "--resample 11", "--resample 16", "--resample 22"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(LameSettings::listItemOption(quality[i]), qualityOptions[i]);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(LameSettings::listItemOption(resample[i]), resampleOptions[i]);
    // The lists already come in the shown form, so no further reformatting is needed.
    QVERIFY(quality[3].startsWith("Optimal for speech" + QString(200, ' ') + '\t'));
}

namespace {

// The rows below fill this by position: easy, geek, mono, slower, quality, resample, geek lines.
// Swapping two of the flags would still compile and silently change what the rows mean. The
// defaults match those of a new LameSettings.
struct LameCase
{
    bool easy = true, geek = false, mono = true, slower = false;
    int quality = 3, resample = 4;
    QStringList geekLines = LameSettings::defaultGeekLines();
};

LameSettings settingsFor(const LameCase &c)
{
    LameSettings s;
    s.setEasy(c.easy);
    s.setGeek(c.geek);
    s.setMono(c.mono);
    s.setSlower(c.slower);
    s.setQualityIndex(c.quality);
    s.setResampleIndex(c.resample);
    s.setGeekLines(c.geekLines);
    return s;
}

} // namespace

// Lets the struct be a column type. It has to stand outside the unnamed namespace and before the
// first use as a column.
Q_DECLARE_METATYPE(LameCase)

void TestAudioText::encoderLine_data()
{
    QTest::addColumn<LameCase>("settings");
    QTest::addColumn<QString>("line");
    // Quality and resample are joined by one space, and the mono group follows after two. These
    // double spaces later become empty items in buildLameParameters().
    QTest::newRow("defaults") << LameCase{} << "--comp 15 --resample 22  -a -mm";
    QTest::newRow("all off") << LameCase{false, false, false, false, 3, 4, {}} << "";
    QTest::newRow("easy off, mono on") << LameCase{false, false, true, false, 3, 4, {}} << "-a -mm";
    // The first resample item has no option and leaves no trailing space behind.
    QTest::newRow("no resample") << LameCase{true, false, false, false, 0, 0, {}} << "--comp 2";
    QTest::newRow("nothing selected") << LameCase{true, false, false, false, -1, -1, {}} << "";
    // The lists hold six and five items, so 6 and 5 are the first invalid indexes; like -1, they
    // add nothing.
    QTest::newRow("index beyond the list") << LameCase{true, false, false, false, 6, 5, {}} << "";
    QTest::newRow("geek defaults")
        << LameCase{false, true, false, false, 3, 4, LameSettings::defaultGeekLines()} << "--bitwidth 8 --lowpass 1000";
    QTest::newRow("geek with empty line and mono")
        << LameCase{true, true, true, false, 3, 4, LameSettings::defaultGeekLines()}
        << "--comp 15 --resample 22  --bitwidth 8 --lowpass 1000  -a -mm";
    // A line that starts with // after its leading blanks is dropped, but // further inside a line
    // stays. The remaining lines are trimmed and joined with one space.
    QTest::newRow("indented comment")
        << LameCase{false, true, false, false, 3, 4, {"   // said", "\t-V 5\t", "x // y"}} << "-V 5 x // y";
    // The slower option comes last, after the mono group.
    QTest::newRow("slower") << LameCase{true, false, true, true, 5, 1, {}} << "--comp 30 --resample 8  -a -mm  -q -1";
}

void TestAudioText::encoderLine()
{
    QFETCH(LameCase, settings);
    QFETCH(QString, line);
    LameSettings s = settingsFor(settings);
    // Composing the line also updates the preview, so the preview has to be compared second.
    QCOMPARE(s.encoderLine(), line);
    QCOMPARE(s.preview(), line);
}

// The line is cut at every single space, so a double space yields one empty item. An empty line
// gives no items rather than one empty item.
void TestAudioText::buildLameParameters_data()
{
    QTest::addColumn<LameCase>("settings");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("defaults") << LameCase{} << QStringList{"--comp", "15", "--resample", "22", "", "-a", "-mm"};
    QTest::newRow("empty line") << LameCase{false, false, false, false, 3, 4, {}} << QStringList{};
    QTest::newRow("geek defaults")
        << LameCase{false, true, false, false, 3, 4, LameSettings::defaultGeekLines()}
        << QStringList{"--bitwidth", "8", "--lowpass", "1000"};
    // Joining the three lines gives "-V 5  --abr 40", where the empty line shows up as a double
    // space and so as an empty item. The gap before -a gives the second one.
    QTest::newRow("geek empty line")
        << LameCase{false, true, true, false, 3, 4, {"-V 5", "", "--abr 40"}}
        << QStringList{"-V", "5", "", "--abr", "40", "", "-a", "-mm"};
}

void TestAudioText::buildLameParameters()
{
    QFETCH(LameCase, settings);
    QFETCH(QStringList, items);
    LameSettings s = settingsFor(settings);
    QCOMPARE(s.buildLameParameters(), items);
}

void TestAudioText::slowerNeedsNoRefreshToCount()
{
    LameSettings s;
    QCOMPARE(s.easy(), true);
    QCOMPARE(s.mono(), true);
    QCOMPARE(s.geek(), false);
    QCOMPARE(s.qualityIndex(), 3);
    QCOMPARE(s.resampleIndex(), 4);
    s.rethinkLameLine();
    // Changes the setting without composing the line again.
    s.setSlower(true);
    // The preview keeps the old line until the next composition.
    QCOMPARE(s.preview(), QStringLiteral("--comp 15 --resample 22  -a -mm"));
    QCOMPARE(s.encoderLine(), QStringLiteral("--comp 15 --resample 22  -a -mm  -q -1"));
}

// The rows fit (x - 12) * length / (width - 25). A width of 225 leaves 200 pixels of track, so x =
// 112 is 100 pixels in, half of 10000 ms. Positions beyond the track are not clamped: x = 2 gives
// -500 and x = 232 gives 11000.
void TestAudioText::sliderPositionAt_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("track start") << 12 << 225 << qint64(10000) << qint64(0);
    QTest::newRow("track end") << 212 << 225 << qint64(10000) << qint64(10000);
    QTest::newRow("middle") << 112 << 225 << qint64(10000) << qint64(5000);
    QTest::newRow("left of the track") << 2 << 225 << qint64(10000) << qint64(-500);
    QTest::newRow("right of the track") << 232 << 225 << qint64(10000) << qint64(11000);
    // One pixel of 200 over 100 ms is 0.5, which rounds to the even 0; three pixels are 1.5 and
    // round to 2.
    QTest::newRow("half rounds to even") << 13 << 225 << qint64(100) << qint64(0);   // 0.5
    QTest::newRow("one and a half") << 15 << 225 << qint64(100) << qint64(2);        // 1.5
    QTest::newRow("length zero") << 112 << 225 << qint64(0) << qint64(0);
    // No track is left at this width, and the result is 0 instead of a division by zero.
    QTest::newRow("too narrow") << 20 << 25 << qint64(10000) << qint64(0);
}

void TestAudioText::sliderPositionAt()
{
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(qint64, length);
    QFETCH(qint64, ms);
    QCOMPARE(Player::sliderPositionAt(x, width, length), ms);
}

// A note is filed in the folder being shown, except that the list of all notes is no real folder
// and leads to unfiled. The toUnfiled flag overrides both, even from the trash.
void TestAudioText::filingFolder_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("toUnfiled");
    QTest::addColumn<QString>("folder");
    QTest::newRow("all notes") << allNotesFolder << false << unfiledFolder;
    QTest::newRow("trash stays") << trashFolder << false << trashFolder;
    QTest::newRow("unfiled") << unfiledFolder << false << unfiledFolder;
    QTest::newRow("user folder") << "Later" << false << "Later";
    QTest::newRow("to unfiled wins") << "Later" << true << unfiledFolder;
    QTest::newRow("to unfiled from trash") << trashFolder << true << unfiledFolder;
}

void TestAudioText::filingFolder()
{
    QFETCH(QString, current);
    QFETCH(bool, toUnfiled);
    QFETCH(QString, folder);
    QCOMPARE(Recorder::filingFolder(current, toUnfiled), folder);
}

QTEST_GUILESS_MAIN(TestAudioText)
#include "tst_audiotext.moc"
