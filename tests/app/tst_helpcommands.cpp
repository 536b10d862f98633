// The update check, the donation page, About's text and the feedback sender,
// without widgets, against a web server the test runs on 127.0.0.1.

#include "app/abouttext.h"
#include "app/feedbacksender.h"
#include "app/updatecheck.h"
#include "general/feedbackform.h"
#include "general/webhost.h"
#include "localhttpserver.h"
#include "recordingshell.h"
#include "recordingstatusline.h"
#include "scriptedprompter.h"

#include <QSignalSpy>
#include <QtTest>

class TestHelpCommands : public QObject
{
    Q_OBJECT

    struct Check
    {
        // These three must stay above the check, which is built with references to them: members
        // are constructed in this order and destroyed in reverse, so the check goes first.
        ScriptedPrompter prompter;
        RecordingStatusLine status;
        RecordingShell shell;
        UpdateCheck check{prompter, status, shell};

        // Starts one check and waits for its end; false means that finished did not come within 30
        // seconds.
        bool run(const QString &host)
        {
            check.setPauseMs(10);
            QSignalSpy done(&check, &UpdateCheck::finished);
            check.checkForUpdates(host);
            // Without a host the signal may already have come during the call above, and wait()
            // counts only signals that arrive while it waits. So the count is looked at first.
            return done.count() == 1 || done.wait(30000);
        }
    };

private Q_SLOTS:
    void versionCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("answer"); // info, error or question; an error is followed by its reason
        QTest::addColumn<QString>("reason");
        QTest::newRow("equal") << 200 << QByteArray("1.0.0.95") << UpdateText::latest << "";
        // A server with a lower number than the program gets the same answer as an equal one:
        // there is nothing to download.
        QTest::newRow("older") << 200 << QByteArray("1.0.0.94") << UpdateText::latest << "";
        QTest::newRow("newer") << 200 << QByteArray("1.0.0.96") << UpdateText::newer << "";
        // The parts are compared as numbers. As text "100" would sort before "95" and the update
        // would be missed.
        QTest::newRow("100 is newer than 95") << 200 << QByteArray("1.0.0.100") << UpdateText::newer << "";
        // A version may have fewer than four parts; here the first one decides, 2 against 1.
        QTest::newRow("newer major") << 200 << QByteArray("2") << UpdateText::newer << "";
        QTest::newRow("spaces and line breaks") << 200 << QByteArray(" \r\n\t1.0.0.96 \r\n") << UpdateText::newer << "";
        // The body would be a newer version, but the status goes first and the body must not be
        // used.
        QTest::newRow("404") << 404 << QByteArray("1.0.0.96") << UpdateText::failed << "status 404";
        QTest::newRow("empty body") << 200 << QByteArray() << UpdateText::failed << "empty";
        // The whole body has to be a version number. A valid beginning is not enough, and the
        // reason quotes what came.
        QTest::newRow("garbage after") << 200 << QByteArray("1.0.0.95garbage") << UpdateText::failed
                                       << "not a version number: \"1.0.0.95garbage\"";
        // 1,048,576 digits: taken as a number this would be newer than anything, so the length has
        // to be refused.
        QTest::newRow("1 MB") << 200 << QByteArray(1024 * 1024, '9') << UpdateText::failed << "too long";
    }
    void versionCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::version.toUtf8(), status, body);
        Check c;
        // Queued in every row, but only the newer ones ask a question and use it.
        c.prompter.answers.enqueue(true); // OK: download
        QVERIFY(c.run(server.host()));
        // The whole history is compared, so the checking text must have been set once and nothing
        // else after it.
        QCOMPARE(c.status.statusHistory, QStringList{UpdateText::checking});
        QCOMPARE(c.status.panels[1], QStringLiteral("  "));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().path, WebPath::version.toUtf8());
        // Joining the three lists checks that exactly one message was shown, whatever its kind.
        const QStringList said = c.prompter.infos + c.prompter.errors + c.prompter.questions;
        QCOMPARE(said.size(), 1);
        // Without a reason the message must match word for word. With one it must be an error that
        // begins with the known text and has the reason somewhere in it.
        if (reason.isEmpty()) {
            QCOMPARE(said.first(), answer);
        } else {
            QCOMPARE(c.prompter.errors.size(), 1);
            QVERIFY2(said.first().startsWith(answer) && said.first().contains(reason), qPrintable(said.first()));
        }
        // The browser is used only after the question about a newer version was answered Yes;
        // every other row must leave the shell alone.
        const QStringList opened = answer == UpdateText::newer ? QStringList{server.host() + WebPath::download}
                                                               : QStringList{};
        QCOMPARE(c.shell.opened, opened);
        QVERIFY(!c.check.isBusy());
    }

    void cancelledDownloadOpensNothing()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::version.toUtf8(), 200, "1.0.0.96");
        Check c;
        // The No to the download question. The question itself must still have been asked, or an
        // empty list of opened pages would prove nothing.
        c.prompter.answers.enqueue(false);
        QVERIFY(c.run(server.host()));
        QCOMPARE(c.prompter.questions, QStringList{UpdateText::newer});
        QVERIFY(c.shell.opened.isEmpty());
    }

    // No answer at all keeps the familiar words and adds the reason.
    void silentServerAndRefusedConnection()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        // The last member keeps the server silent: it takes the request but sends no answer, so
        // the client's time limit has to end the check.
        server.answer(WebPath::version.toUtf8(), LocalHttpServer::Answer{200, "1.0.0.96", {}, true});
        Check c;
        // Far below the 30 seconds of run(), so that the client gives up before the test does. The
        // message speaks of whole seconds, so 500 ms is told as 1 second.
        c.check.client().setTimeoutMs(500);
        QVERIFY(c.run(server.host()));
        QCOMPARE(c.prompter.errors.size(), 1);
        QVERIFY2(c.prompter.errors.first().startsWith(UpdateText::failed)
                     && c.prompter.errors.first().contains(QLatin1String("did not send its answer within 1 second")),
                 qPrintable(c.prompter.errors.first()));

        quint16 port = 0;
        {
            // Listening without a port number lets the system pick a free one. The server is gone
            // at the end of this block, so a connection to that port is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        Check refused;
        QVERIFY(refused.run(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        QCOMPARE(refused.prompter.errors.size(), 1);
        // The double bar stands between the known words and the added reason.
        QVERIFY2(refused.prompter.errors.first().startsWith(UpdateText::noConnection + QStringLiteral("||"))
                     && refused.prompter.errors.first().contains(QLatin1String("refused")),
                 qPrintable(refused.prompter.errors.first()));
    }

    // The window is not held: the click returns at once and a second click
    // while the first is answered does nothing.
    void checkRunsInTheEventLoop()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::version.toUtf8(), 200, "1.0.0.95");
        Check c;
        QSignalSpy done(&c.check, &UpdateCheck::finished);
        c.check.checkForUpdates(server.host());
        // The check is under way but cannot have finished: its network work goes on only when the
        // event loop runs, which first happens in wait() below.
        QVERIFY(c.check.isBusy());
        QCOMPARE(done.count(), 0);
        c.check.checkForUpdates(server.host());
        QVERIFY(done.wait(30000));
        // Leaves time for a second finished signal or request to show up; without it the two
        // counts below could be taken too early.
        QTest::qWait(100);
        QCOMPARE(done.count(), 1);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(c.prompter.infos, QStringList{UpdateText::latest});
    }

    void withoutHost()
    {
        Check c;
        // With an empty host finished is still sent, so callers waiting for it are not left
        // hanging. The user gets an info, not an error, and the status line is not touched.
        QVERIFY(c.run(QString()));
        QCOMPARE(c.prompter.infos, QStringList{UpdateText::noHost});
        // The donation page has its own text for a missing host, so the last info is compared and
        // not the whole list.
        c.check.openDonationPage(QString());
        QCOMPARE(c.prompter.infos.last(), UpdateText::noHostCoffee);
        QVERIFY(c.shell.opened.isEmpty());
        QVERIFY(c.status.statusHistory.isEmpty());
    }

    void coffeeOpensTheDonationPage()
    {
        Check c;
        c.check.openDonationPage(QStringLiteral("https://example.org"));
        QCOMPARE(c.shell.opened, QStringList{"https://example.org" + WebPath::donation});
        // A plain http host outside the machine is not handed to the browser.
        c.check.openDonationPage(QStringLiteral("http://example.org"));
        // Still the one page from the https call before; the http one ended in an error message
        // instead.
        QCOMPARE(c.shell.opened.size(), 1);
        QCOMPARE(c.prompter.errors.size(), 1);
        QVERIFY(c.prompter.errors.first().startsWith(UpdateText::unsafePage));
    }

    void aboutShowsTheVersionAndThanks()
    {
        // The text is one string with a bar between lines, so a bar inside a line would break it
        // in two.
        const QStringList lines = aboutText(QStringLiteral("1.0.0.95")).split('|');
        QCOMPARE(lines.first(), QStringLiteral("Murmelbox version 1.0.0.95"));
        const qsizetype thanks = lines.indexOf(QStringLiteral("Thank you for:"));
        // Not found would be -1, and 0 is the version line, so the heading must come later than
        // that.
        QVERIFY(thanks > 0);
        // The credits run to the end of the text: a line added after them counts as a credit and
        // fails the checks below.
        const QStringList credits = lines.mid(thanks + 1);
        QCOMPARE(credits.size(), 5);
        for (const QString &line : credits)
            QVERIFY2(line.startsWith(QStringLiteral("-  ")), qPrintable(line));
        const QString all = credits.join('\n');
        for (const char *name : {"LAME", "libmpg123", "ImageMagick", "Qt "})
            QVERIFY2(all.contains(QLatin1String(name)), name);
        // qVersion() is the version of the Qt library loaded at run time, which can differ from
        // the one the program was built with.
        QVERIFY(credits.last().contains(QString::fromLatin1(qVersion())));

        // The box's rich text: the same lines, each address in one unbreakable piece.
        const QString html = aboutHtml(QStringLiteral("1.0.0.95"));
        // Breaks stand between lines only, so n lines have n - 1 of them.
        QCOMPARE(html.count("<br>"), lines.size() - 1);
        QCOMPARE(html.count("https://"), 4);
        // The same number as the plain addresses above, so no address is left outside a span that
        // keeps it on one line.
        QCOMPARE(html.count("<span style=\"white-space:nowrap\">(https://"), 4);
        QVERIFY(html.contains("<span style=\"white-space:nowrap\">(https://lame.sourceforge.io)</span>"));
    }

    void feedbackDelivered()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::feedback.toUtf8(), 200, "ok");
        FeedbackSender sender;
        QSignalSpy finished(&sender, &FeedbackSender::finished);
        // Each of these letters is two bytes in UTF-8 and six characters once encoded (%C3%BC), so
        // this field alone makes 60,000 characters of the request body.
        const QString thoughts = QString(10000, QChar(u'ü'));
        QVERIFY(sender.send(server.host(), QStringLiteral("Ann!"), 8, thoughts));
        QVERIFY(!sender.send(server.host(), QStringLiteral("again"), 8, thoughts)); // one at a time
        // Waiting starts after send() has returned, so this also shows that the result comes later
        // through the event loop and not inside the call.
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().method, QByteArray("POST"));
        // The first check ties the sender to feedbackFormBody(); the second pins the bytes
        // themselves, so that a change in that function is noticed too. The name "Ann!" goes out
        // as "Ann!0".
        QCOMPARE(server.requests.first().body, feedbackFormBody(QStringLiteral("Ann!"), 8, thoughts));
        QVERIFY(server.requests.first().body.startsWith("name=Ann!0&overall=8&thoughts=%C3%BC%C3%BC"));
        QVERIFY(!sender.isBusy());
    }

    void feedbackNotDelivered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("silent");
        // Looked for inside the error text, the second argument of finished; the first one is the
        // success flag.
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("404") << 404 << false << "404";
        QTest::newRow("500") << 500 << false << "500";
        // The 200 never reaches the sender, because the silent server does not send it.
        QTest::newRow("no answer") << 200 << true << "did not send its answer";
    }
    void feedbackNotDelivered()
    {
        QFETCH(int, status);
        QFETCH(bool, silent);
        QFETCH(QString, errorPart);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::feedback.toUtf8(), LocalHttpServer::Answer{status, "no", {}, silent});
        FeedbackSender sender;
        sender.client().setTimeoutMs(500);
        QSignalSpy finished(&sender, &FeedbackSender::finished);
        // An empty name and a 0 for the overall mark do not keep the feedback from being sent.
        QVERIFY(sender.send(server.host(), QString(), 0, QStringLiteral("hi")));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY2(finished.first().at(1).toString().contains(errorPart), qPrintable(finished.first().at(1).toString()));
    }

    void feedbackWithoutHost()
    {
        FeedbackSender sender;
        QSignalSpy finished(&sender, &FeedbackSender::finished);
        // True although there is no host: it says that a result will follow. The failure arrives
        // by finished like any other, so a caller needs just one place to handle it.
        QVERIFY(sender.send(QString(), QString(), 0, QStringLiteral("hi")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), FeedbackText::noHost);
    }
};

QTEST_GUILESS_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
