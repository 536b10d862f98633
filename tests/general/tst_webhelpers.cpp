// The shell, process, version and web helpers, the feedback form's escaping
// and encoding, the help texts, and the web requests against a local server.

#include "general/feedbackform.h"
#include "general/helptext.h"
#include "general/shellprocess.h"
#include "general/versioninfo.h"
#include "general/webclient.h"
#include "general/webhost.h"
#include "localhttpserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets an Answer travel in a QVariant, which test table columns need. It has to stand outside any
// namespace and before failedAnswers_data uses the type as a column.
Q_DECLARE_METATYPE(LocalHttpServer::Answer)

namespace {
// One request to the end; the result as the callback saw it.
WebResult fetch(const std::function<void(WebClient::Done)> &start)
{
    // The callback writes into these two locals by reference, so fetch has to stay here until the
    // answer is in.
    WebResult got;
    bool done = false;
    start([&](const WebResult &r) {
        got = r;
        done = true;
    });
    // Waiting this way keeps the event loop turning, without which the request could not move on.
    // 30 s is well above the client's own limit of 10 s, so a stuck request ends by the client's
    // timeout first.
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        qWarning("no answer within 30 s");
    return got;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QFile buffers what is written, so a full count from write() is not yet proof. flush() brings
    // out an error such as a full disk before the file is used.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}
} // namespace

// There are no shared members: a test that needs files or a server makes its own QTemporaryDir or
// LocalHttpServer, so one test's leftovers don't reach the next.
class TestWebHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapeFeedbackText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Hello there" << "Hello there";
        // The ten characters from "!" to "|" take the codes !0 to !9 in this order, while CR, LF
        // and tab take letters.
        QTest::newRow("every code") << QStringLiteral("!\\/:*?\"<>|\r\n\t") << QStringLiteral("!0!1!2!3!4!5!6!7!8!9!r!n!t");
        // The "!" becomes "!0" and the old "0" follows it. The text is read once, so a "!" that
        // was just put in is not escaped again, and the result can be told from a lone "!".
        QTest::newRow("one pass: !0 stays apart") << "!0" << "!00";
        QTest::newRow("name with !") << "Ann!" << "Ann!0";
        QTest::newRow("line break") << "a\r\nb" << "a!r!nb";
        QTest::newRow("non-ASCII untouched") << QStringLiteral("Grüße, ÆØÅ €") << QStringLiteral("Grüße, ÆØÅ €");
        // These characters matter to the form encoding, not to this step. percentEncodeFormText
        // deals with them later.
        QTest::newRow("other punctuation stays") << "a&b=c%d#e" << "a&b=c%d#e";
        QTest::newRow("empty") << "" << "";
    }
    void escapeFeedbackText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(::escapeFeedbackText(text), escaped);
    }

    void percentEncode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("letters and digits") << QByteArray("Az09") << QByteArray("Az09");
        // The list differs from QUrl::toPercentEncoding, which leaves "_" and "~" alone but
        // encodes "!", "$" and "*". That function would fail this row and the next.
        QTest::newRow("the 23 specials")
            << QByteArray("\"#%&+/:;<=>?@[\\]^_`{|}~")
            << QByteArray("%22%23%25%26%2B%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%5F%60%7B%7C%7D%7E");
        // "!" has to pass unchanged, because the codes made by escapeFeedbackText start with it.
        QTest::newRow("left alone") << QByteArray("!$'()*,-.") << QByteArray("!$'()*,-.");
        // A space becomes %20 and not the "+" that forms often use; a real "+" is encoded itself.
        QTest::newRow("space") << QByteArray(" ") << QByteArray("%20");
        // The length is given because the first byte is zero and would otherwise end the array at
        // once.
        QTest::newRow("control bytes") << QByteArray("\x00\x01\x09\x0a\x0d\x1f", 6) << QByteArray("%00%01%09%0A%0D%1F");
        // Bytes are encoded one by one, with no look at whether they form valid UTF-8: C3 BC is a
        // letter, while a lone FF is not a character at all.
        QTest::newRow("DEL and high bytes") << QByteArray("\x7f\x80\xc3\xbc\xff") << QByteArray("%7F%80%C3%BC%FF");
        QTest::newRow("minus sign") << QByteArray("-8") << QByteArray("-8");
    }
    void percentEncode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, encoded);
        QCOMPARE(percentEncodeFormText(bytes), encoded);
    }

    // Every byte: up to 32 and above 126 encoded, the rest by the list.
    void percentEncodeByteRanges()
    {
        const QByteArray special("\"#%&+/:;<=>?@[\\]^_`{|}~");
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            // The ranges settle 0 to 32 and 127 to 255. In between, from "!" (33) to "~" (126),
            // the list decides, and "~" is on it.
            const bool encoded = b <= 32 || b > 126 || special.contains(char(b));
            // For byte 10 the number is "a", then "A", then "0A", and the result is "%0A". Without
            // the padding a low byte would have one digit and swallow the character after it.
            const QByteArray expected = encoded ? "%" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0') : one;
            QCOMPARE(percentEncodeFormText(one), expected);
        }
    }

    void feedbackFormBody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("overall");
        QTest::addColumn<QString>("thoughts");
        QTest::addColumn<QByteArray>("body");
        // Text is escaped first and percent-encoded second. A lone LF is made into CR LF on the
        // way, so it arrives as "!r!n", and the spaces become %20.
        QTest::newRow("name with ! and a line break")
            << "Jo!" << 3 << "line one\nline two"
            << QByteArray("name=Jo!0&overall=3&thoughts=line%20one!r!nline%20two");
        QTest::newRow("top end") << "" << 8 << "" << QByteArray("name=&overall=8&thoughts=");
        // The minus sign goes out as it is, and the positive end has no plus sign.
        QTest::newRow("bottom end") << "" << -8 << "" << QByteArray("name=&overall=-8&thoughts=");
        // A break that is CR LF already must not get a second CR, which would show as "!r!r!n".
        QTest::newRow("CR LF kept as one break")
            << "" << 0 << "a\r\nb" << QByteArray("name=&overall=0&thoughts=a!r!nb");
        // The euro sign gives its three UTF-8 bytes, E2 82 AC. "&" has no escape code and becomes
        // %26, while "?" has been turned into "!5" before the percent step and so does not appear
        // as %3F.
        QTest::newRow("non-ASCII as UTF-8 bytes")
            << QStringLiteral("Zoë") << 1 << QStringLiteral("€ & ?")
            << QByteArray("name=Zo%C3%AB&overall=1&thoughts=%E2%82%AC%20%26%20!5");
    }
    void feedbackFormBody()
    {
        QFETCH(QString, name);
        QFETCH(int, overall);
        QFETCH(QString, thoughts);
        QFETCH(QByteArray, body);
        QCOMPARE(::feedbackFormBody(name, overall, thoughts), body);
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1, 0, 1; 2: no answer
        QTest::newRow("equal") << "1.0.0.95" << "1.0.0.95" << 0;
        QTest::newRow("newer first part") << "1.0.0.95" << "2.0.0.95" << -1;
        QTest::newRow("newer second part") << "1.0.0.95" << "1.1.0.0" << -1;
        QTest::newRow("newer third part") << "1.0.0.95" << "1.0.1.0" << -1;
        QTest::newRow("newer fourth part") << "1.0.0.95" << "1.0.0.96" << -1;
        // Parts are compared as numbers. As text "100" would come before "95", and the newer
        // version would look older.
        QTest::newRow("100 is newer than 95") << "1.0.0.95" << "1.0.0.100" << -1;
        QTest::newRow("older") << "1.0.0.100" << "1.0.0.95" << 1;
        QTest::newRow("missing parts are 0") << "1.0" << "1.0.0.0" << 0;
        QTest::newRow("missing part vs 1") << "1.0" << "1.0.0.1" << -1;
        QTest::newRow("leading zeros") << "1.0.0.095" << "1.0.0.95" << 0;
        // Both last parts are beyond what 64 bits hold, so they can't be compared by way of a
        // plain integer conversion, which would fail or overflow.
        QTest::newRow("very long number") << "1.0.0.99999999999999999999" << "1.0.0.100000000000000000000" << -1;
        // One malformed part spoils the whole version: there is no answer, rather than a
        // comparison of the part that could be read.
        QTest::newRow("garbage after") << "1.0.0.95" << "1.0.0.95garbage" << 2;
        QTest::newRow("empty") << "1.0.0.95" << "" << 2;
        QTest::newRow("empty part") << "1.0.0.95" << "1..0.95" << 2;
        // A server may send a web page where a version is expected. That must not count as older,
        // newer or equal.
        QTest::newRow("html page") << "1.0.0.95" << "<html>" << 2;
        QTest::newRow("sign") << "1.0.0.95" << "-1.0" << 2;
        QTest::newRow("inner space") << "1.0.0.95" << "1.0. 0.96" << 2;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<int> got = ::compareVersions(a, b);
        // 2 stands for "no answer", a value that a comparison can't give.
        if (order == 2) {
            QVERIFY(!got);
            return;
        }
        // Checked before the value is taken out, since reading an empty optional is undefined.
        QVERIFY(got);
        QCOMPARE(*got, order);
        // Swapped arguments must give the opposite sign; for equal versions -0 is still 0.
        QCOMPARE(*::compareVersions(b, a), -order);
    }

    void readVersionInfoOfThisExecutable()
    {
        // Without keys the result is the bare version. With keys, even a single one, each value is
        // followed by CR LF, so the two forms can't be swapped for one another.
        QCOMPARE(readVersionInfo(), QStringLiteral("1.0.0.95"));
        QCOMPARE(readVersionInfo(QStringLiteral("FileVersion")), QStringLiteral("1.0.0.95\r\n"));
        QCOMPARE(readVersionInfo(QStringLiteral("ProductVersion,FileVersion")),
                 QStringLiteral("1.0.0.95\r\n1.0.0.95\r\n"));
        // Keys are not trimmed: " FileVersion" is another, missing key.
        QCOMPARE(readVersionInfo(QStringLiteral("FileVersion, FileVersion")), QStringLiteral("1.0.0.95\r\n\r\n"));
        // An empty key list with a path gives the bare form too, and naming the running program's
        // own file equals giving no file.
        QCOMPARE(readVersionInfo({}, QCoreApplication::applicationFilePath()), QStringLiteral("1.0.0.95"));
        QCOMPARE(programVersion(), QStringLiteral("1.0.0.95"));
    }

    void readVersionInfoOfOtherFiles()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain.bin");
        QVERIFY(writeFile(plain, QByteArray("no version table here", 21)));
        QCOMPARE(readVersionInfo({}, plain), QString());
        // With no version table the result is empty even for a named key. A missing key in a file
        // that has a table still gives its CR LF.
        QCOMPARE(readVersionInfo(QStringLiteral("FileVersion"), plain), QString());
        QCOMPARE(readVersionInfo({}, dir.filePath("missing")), QString());
        // A copy of an executable carries its table along.
        const QString copy = dir.filePath("copy");
        // The copy is not running, so its version can only come from the file's own bytes.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QCOMPARE(readVersionInfo({}, copy), QStringLiteral("1.0.0.95"));
    }

    void readWholeFile()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath("empty");
        QVERIFY(writeFile(empty, {}));
        QCOMPARE(::readWholeFile(empty), QByteArray());
        // The length is given because of the zero bytes, which would cut the array after "a". The
        // file has to come back whole, with all 6 bytes.
        const QByteArray zeros("a\0b\0\0c", 6);
        const QString binary = dir.filePath("binary");
        QVERIFY(writeFile(binary, zeros));
        QCOMPARE(::readWholeFile(binary), zeros);
        // Opened for reading only: a read-only file is read.
        QVERIFY(QFile::setPermissions(binary, QFile::ReadOwner));
        QCOMPARE(::readWholeFile(binary), zeros);
        // A missing file and a folder give the same empty result as an empty file, so a caller
        // can't tell them apart by the bytes.
        QCOMPARE(::readWholeFile(dir.filePath("missing")), QByteArray());
        QCOMPARE(::readWholeFile(dir.path()), QByteArray());
    }

    void deleteFileQuietly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("f");
        QVERIFY(writeFile(file, "x"));
        QVERIFY(::deleteFileQuietly(file));
        QVERIFY(!QFile::exists(file));
        // True means that a file was removed. The second call finds none and returns false, as do
        // an empty path and a folder.
        QVERIFY(!::deleteFileQuietly(file));
        QVERIFY(!::deleteFileQuietly(QString()));
        QVERIFY(!::deleteFileQuietly(dir.path()));
        QVERIFY(QFileInfo(dir.path()).isDir());
    }

    void runCommandAndGetEnv()
    {
        qputenv("MURMELBOX_TEST_VARIABLE", "value with spaces");
        QCOMPARE(getEnv(QStringLiteral("MURMELBOX_TEST_VARIABLE")), QStringLiteral("value with spaces"));
        // A variable that is not set and an empty name both give an empty text.
        QCOMPARE(getEnv(QStringLiteral("MURMELBOX_NOT_SET_AT_ALL")), QString());
        QCOMPARE(getEnv(QString()), QString());

        // Arguments go as they are: no shell reads the ; or the quotes.
        QTemporaryDir dir;
        // A shell would end the command at the semicolon and drop the quotes, so a file with
        // exactly this name shows that the argument arrived whole.
        const QString target = dir.filePath("made; \"by\" touch");
        QVERIFY(runCommand(QStringLiteral("touch"), {target}));
        // The result of runCommand is not taken as proof that touch has finished, so the file gets
        // up to 10 s to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), 10000);
        QVERIFY(!runCommand(QString(), {}));
        // A program that can't be started gives false, as does an empty command.
        QVERIFY(!runCommand(dir.filePath("no-such-program"), {}));
    }

    void keyTableRows()
    {
        const auto rows = ::keyTableRows(keyboardHelpSource());
        // One row for each line of the help text, headings and blank lines included. Adding or
        // removing a line changes this count and may shift the fixed indexes below.
        QCOMPARE(rows.size(), 30);
        // The first half is the key with five spaces after it, the second half the description
        // with three spaces before it. A heading has no description, so its second half is the
        // padding alone.
        QCOMPARE(rows.at(0).first, QStringLiteral("[RECORD / PLAYBACK]     "));
        QCOMPARE(rows.at(0).second, QStringLiteral("   "));
        QCOMPARE(rows.at(1).first, QStringLiteral("Left arrow     "));
        QCOMPARE(rows.at(1).second, QStringLiteral("   Go to folders list"));
        QCOMPARE(rows.at(5).first, QStringLiteral("Num *     "));
        QCOMPARE(rows.at(5).second, QStringLiteral("   Start / stop recording"));
        QCOMPARE(rows.at(6).first, QStringLiteral("Ctrl+R     "));
        QCOMPARE(rows.at(6).second, QStringLiteral("   Start / stop recording (keyboards without Num *)"));
        QStringList headings;
        int blanks = 0;
        for (const auto &[key, value] : rows) {
            // keyTableHeading gives the words between the brackets for a heading row and an empty
            // text for other rows.
            if (!keyTableHeading(key).isEmpty())
                headings.append(keyTableHeading(key));
            // The halves of a blank row still hold their padding, so they are trimmed before the
            // test.
            if (key.trimmed().isEmpty() && value.trimmed().isEmpty())
                ++blanks;
        }
        QCOMPARE(headings, (QStringList{"RECORD / PLAYBACK", "NOTES AND FOLDERS", "SYSTEM"}));
        QCOMPARE(blanks, 2);
        QCOMPARE(rows.last().first, QStringLiteral("Alt+F4     "));
        QCOMPARE(rows.last().second, QStringLiteral("   Quit Murmelbox"));
        // Every key line has its description from column 21.
        for (const QString &line : keyboardHelpSource().split('\n'))
            if (!line.isEmpty() && !line.startsWith('['))
                QVERIFY2(line.at(19) == ' ' && line.at(20) != ' ', qPrintable(line));
    }

    void keyTableRowsOfOddLines_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Two spaces in a row separate key and description. Without them the whole line is the
        // key.
        QTest::newRow("no double space") << "F9 does it" << "F9 does it     " << "   ";
        // The line is trimmed first and then split at its first wide gap, so the later double
        // space in "Play  it" stays.
        QTest::newRow("tabs and CR trimmed") << "\tF9    Play  it \r" << "F9     " << "   Play  it";
        // An empty source is one empty line, not zero lines, and so gives one blank row.
        QTest::newRow("empty") << "" << "     " << "   ";
    }
    void keyTableRowsOfOddLines()
    {
        QFETCH(QString, source);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto rows = ::keyTableRows(source);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().first, key);
        QCOMPARE(rows.first().second, value);
    }

    void reflowText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flowed");
        QTest::newRow("single breaks join") << "one\ntwo" << "one two";
        QTest::newRow("blank line keeps paragraph") << "one\n\ntwo" << "one\n\ntwo";
        QTest::newRow("CR LF") << "one\r\ntwo\r\n\r\nthree" << "one two\n\nthree";
        // The line break turns into a space and the bar into a line break. The bar has to be
        // handled after the joining, or its break would be turned into a space as well.
        QTest::newRow("bar breaks") << "ideas\nyou have.|Try and see." << "ideas you have.\nTry and see.";
    }
    void reflowText()
    {
        QFETCH(QString, text);
        QFETCH(QString, flowed);
        QCOMPARE(::reflowText(text), flowed);
    }

    void allowedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.org/x" << true;
        QTest::newRow("plain http out") << "http://example.org/x" << false;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/x" << true;
        // The whole 127 range counts as loopback, not just 127.0.0.1.
        QTest::newRow("http loopback 127.1.2.3") << "http://127.1.2.3/x" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8080/x" << true;
        QTest::newRow("http localhost") << "http://localhost/x" << true;
        // The host is a name under example.org that merely begins like the loopback address. A
        // test by prefix would let it through, so the whole host has to be looked at.
        QTest::newRow("http lookalike") << "http://127.0.0.1.example.org/x" << false;
        QTest::newRow("ftp") << "ftp://example.org/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // The scheme alone is not enough: an address without a host is turned down even with
        // https.
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void allowedUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(WebClient::isAllowedUrl(QUrl(url)), allowed);
    }

    void webHostFromBuildAndSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("appconfig.json");
        QCOMPARE(webHost(dir.filePath("missing.json")), builtInWebHost());
        // The value has a space on each side and a slash at the end. Both are taken off, so the
        // address built below has a single slash after the host.
        QVERIFY(writeFile(file, "{\"TApplication\":{\"Form1\":{\"webHost\":{\"Text\":\" https://example.org/ \"}}}}"));
        QCOMPARE(webHost(file), QStringLiteral("https://example.org"));
        QCOMPARE(webAddress(webHost(file), WebPath::version),
                 QUrl("https://example.org/check/version/murmelbox.txt"));
        // A settings file that can't be parsed counts like a missing one: the built-in host is
        // used.
        QVERIFY(writeFile(file, "{ damaged"));
        QCOMPARE(webHost(file), builtInWebHost());
        // Without a host the result is an empty address, not a path standing alone.
        QCOMPARE(webAddress(QString(), WebPath::version), QUrl());
    }

    void getAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // what httpGetText gives
        // The line feed at the end is kept; httpGetText does not trim.
        QTest::newRow("200") << 200 << QByteArray("1.0.0.96\n") << "1.0.0.96\n";
        QTest::newRow("200 empty") << 200 << QByteArray() << "";
        // For a status other than 200 httpGetText drops the body, so an error page is not mistaken
        // for the text asked for.
        QTest::newRow("404") << 404 << QByteArray("1.0.0.96") << "";
        QTest::newRow("500") << 500 << QByteArray("oops") << "";
        QTest::newRow("204") << 204 << QByteArray() << "";
    }
    void getAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer("/v", status, body);
        QCOMPARE(httpGetText(server.url("/v")), text);
        WebClient client;
        const WebResult r = fetch([&](WebClient::Done d) { client.get(server.url("/v"), d); });
        // ok says that an answer came in, not that it was a good one: it is true for 404 and 500
        // as well, so a caller has to look at status too.
        QVERIFY(r.ok);
        QCOMPARE(r.status, status);
        QCOMPARE(server.requests.last().method, QByteArray("GET"));
    }

    // Every way a request can fail ends in time, with its own reason in
    // words, and an answer that does not end is cut off at the client.
    void failedAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<LocalHttpServer::Answer>("answer");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("words");
        using Answer = LocalHttpServer::Answer;
        // The enum values travel as int, so WebFailure needs no metatype of its own.
        const int tooLong = int(WebFailure::TooLong), timedOut = int(WebFailure::TimedOut);
        QTest::newRow("too long, said in advance") << "/big" << Answer{200, QByteArray(1024 * 1024, '1'), {}, false}
                                                   << tooLong << "too long";
        // This body has no end, so the limit must be kept while the bytes come in, not checked
        // after the last one.
        QTest::newRow("endless, as fast as it is taken")
            << "/flood" << Answer{200, {}, {}, false, Answer::Stream::Flood} << tooLong << "too long";
        // Bytes keep arriving, so a timeout that starts afresh with each of them would not fire.
        // The limit has to cover the request as a whole.
        QTest::newRow("endless, a byte at a time")
            << "/trickle" << Answer{200, {}, {}, false, Answer::Stream::Trickle} << timedOut << "within 2 seconds";
        QTest::newRow("silent") << "/slow" << Answer{200, "1", {}, true} << timedOut << "within 2 seconds";
        // The first address is on loopback and allowed, but the target is plain http to another
        // host. The rule for addresses therefore holds for redirects too.
        QTest::newRow("redirect to plain http outside")
            << "/old" << Answer{302, {}, {{"Location", "http://example.org/target"}}, false} << int(WebFailure::Refused)
            << "redirect";
    }
    void failedAnswers()
    {
        QFETCH(QString, path);
        QFETCH(LocalHttpServer::Answer, answer);
        QFETCH(int, failure);
        QFETCH(QString, words);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(path.toUtf8(), answer);
        WebClient client;
        QCOMPARE(client.timeoutMs(), 10000);
        // Shortened to keep the test quick. The words "within 2 seconds" in the table depend on
        // this number.
        client.setTimeoutMs(2000);
        const WebResult r = fetch([&](WebClient::Done d) { client.get(server.url(path), d); });
        QVERIFY(!r.ok);
        // What had arrived before the failure is not handed out, so a caller can't take part of a
        // body for the whole.
        QVERIFY(r.body.isEmpty());
        QCOMPARE(int(r.failure), failure);
        QVERIFY2(r.error.contains(words), qPrintable(r.error));
        QVERIFY(!client.isBusy());
        if (answer.stream != LocalHttpServer::Answer::Stream::None) {
            // The client hung up: the server stops sending.
            QTRY_COMPARE_WITH_TIMEOUT(server.streamsClosed, 1, 30000);
            // The server may have sent more than the client read, as bytes wait in the socket
            // buffers. The bound is wide enough for that, yet an unchecked flood would pass it.
            QVERIFY2(server.streamedBytes < 16 * 1024 * 1024, qPrintable(QString::number(server.streamedBytes)));
        }
        // The same failure seen through httpGetText is an empty text. This request opens a stream
        // of its own, so it comes after the counts have been checked.
        QCOMPARE(httpGetText(server.url(path), 2000), QString());
    }

    void unreachableServers_data()
    {
        QTest::addColumn<QString>("url"); // "@closed" a port nobody listens on
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("words");
        QTest::newRow("connection refused") << "@closed" << int(WebFailure::NoConnection) << "could not be reached";
        QTest::newRow("plain http outside, never sent") << "http://example.org/v" << int(WebFailure::Refused) << "https";
    }
    void unreachableServers()
    {
        QFETCH(QString, url);
        QFETCH(int, failure);
        QFETCH(QString, words);
        if (url == QLatin1String("@closed")) {
            // Listening without a port number gets a free one from the system. The server is
            // destroyed at the end of this block, so by the time of the request the port is known
            // and closed.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/v").arg(closed.serverPort());
        }
        WebClient client;
        const WebResult r = fetch([&](WebClient::Done d) { client.get(QUrl(url), d); });
        QVERIFY(!r.ok);
        QCOMPARE(int(r.failure), failure);
        QVERIFY2(r.error.contains(words), qPrintable(r.error));
        QCOMPARE(httpGetText(QUrl(url)), QString());
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("followed");
        // The location is relative and is resolved against the address of the first request, so it
        // stays on the loopback server.
        QTest::newRow("to loopback") << QByteArray("/target") << true;
    }
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, followed);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer("/old", LocalHttpServer::Answer{302, {}, {{"Location", location}}, false});
        server.answer("/target", 200, "1.0.0.97");
        WebClient client;
        const WebResult r = fetch([&](WebClient::Done d) { client.get(server.url("/old"), d); });
        QCOMPARE(r.ok, followed);
        QCOMPARE(r.body, followed ? QByteArray("1.0.0.97") : QByteArray());
    }

    void postSendsTheFormByteForByte()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer("/feedback/murmelbox.php", 200, "thanks");
        QString thoughts;
        // The seven characters take turns: a plain letter, one of two bytes, one of three, and
        // some that need escape codes. The long text makes a body that need not arrive in one
        // read.
        for (int i = 0; i < 10000; ++i)
            thoughts += QChar(u"aé!\n<€ "[i % 7]);
        const QByteArray body = ::feedbackFormBody(QStringLiteral("Zoë \"Z\" <z>"), -8, thoughts);
        WebClient client;
        const WebResult r = fetch([&](WebClient::Done d) {
            client.post(server.url("/feedback/murmelbox.php"), body, d);
        });
        QVERIFY(r.ok);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("thanks"));
        // A reference into the server's list, which stays valid here because no further request is
        // made.
        const LocalHttpServer::Request &got = server.requests.last();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(got.headers.value("connection").toLower(), QByteArray("close"));
        QCOMPARE(got.body, body);
        // Spells out the start, so that an error made by feedbackFormBody itself shows, which the
        // comparison above can't notice. The quotes are !6, the angle brackets !7 and !8, and the
        // LF has become !r!n.
        QVERIFY(got.body.startsWith("name=Zo%C3%AB%20!6Z!6%20!7z!8&overall=-8&thoughts=a%C3%A9!0!r!n!7%E2%82%AC%20a"));
    }
};

// No display is needed, but the QCoreApplication made here is: the requests need its event loop,
// and the version tests ask it for the program's path.
QTEST_GUILESS_MAIN(TestWebHelpers)
#include "tst_webhelpers.moc"
