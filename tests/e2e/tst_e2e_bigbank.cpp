// A start on a bank of 10,000 notes, 1,000 of them in the Trash, which is the
// folder shown: the first painted frame shows the lists or says "Loading" in
// the status line; the warm-up window leaves nothing of itself behind; after
// "Empty trash" the files and records are gone and the Trash's list is
// empty while the folders stay listed. Screenshots of each step.
#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
constexpr int notes = 10000;
constexpr int trashed = 1000;

QString noteName(int i)
{
    // One note a second from midnight.
    const int hms = i / 3600 * 10000 + i / 60 % 60 * 100 + i % 60;
    return QStringLiteral("recording.20230101.%1.000.mp3").arg(hms, 6, 10, QLatin1Char('0'));
}

// Pixels darker than the light backgrounds: text, also the grey of the
// grids' text while they are disabled during the start.
int darkPixels(const QImage &image, const QRect &area, int below = 190)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < below;
    return n;
}

// Black text in the status line.
int statusPixels(const QImage &image, const QRect &statusLine)
{
    return darkPixels(image, statusLine, 110);
}

// The parts of the main window on a screenshot, found by the black header
// above the note list; invalid until the window has painted.
struct WindowParts
{
    QRect noteRows;
    QRect folderRows;
    QRect statusLine;
    bool painted = false;

    WindowParts(const QImage &image, const QRect &win)
    {
        // The status bar's plain background at the window's bottom right.
        const QPoint bar(win.right() - 20, win.bottom() - 8);
        if (!image.rect().contains(bar) || qGray(image.pixel(bar)) < 180)
            return;
        const int headerY = win.top() + 70;
        int noteLeft = -1;
        for (int x = win.left() + 60; x < win.right() && noteLeft < 0; ++x)
            if ((image.pixel(x, headerY) & 0xFFFFFF) == 0)
                noteLeft = x;
        if (noteLeft < 0)
            return;
        int headerBottom = headerY;
        while (headerBottom < win.bottom() && (image.pixel(noteLeft + 5, headerBottom) & 0xFFFFFF) == 0)
            ++headerBottom;
        const int headerTop = headerBottom - 69;
        noteRows = QRect(noteLeft + 10, headerBottom + 32, 350, 200);
        folderRows = QRect(win.left() + 10, headerTop + 55, noteLeft - win.left() - 30, 150);
        statusLine = QRect(win.left() + 100, win.bottom() - 18, 280, 14);
        painted = true;
    }
};

// Pixels of the warm-up window's note picture (its blue).
int warmUpBluePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) < 30 && std::abs(qGreen(p) - 0x97) < 25 && std::abs(qBlue(p) - 0xDF) < 25;
        }
    return n;
}
}

class TestE2eBigBank : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startAndEmptyTheTrash()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        const QString bank = fresh.home + "/bank";
        QVERIFY(QDir().mkpath(bank));
        QByteArray details;
        for (int i = 0; i < notes; ++i) {
            QFile f(bank + "/" + noteName(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ID3");
            details += noteName(i).toUtf8() + "\tNote " + QByteArray::number(i) + "\t\t"
                + (i % (notes / trashed) == 0 ? "[ Trash ]" : "Later") + "\n";
        }
        QFile d(bank + "/details.txt");
        QVERIFY(d.open(QIODevice::WriteOnly) && d.write(details) == details.size() && d.flush());
        d.close();
        QFile folders(bank + "/folders.txt");
        QVERIFY(folders.open(QIODevice::WriteOnly) && folders.write("Later\r\n") > 0 && folders.flush());
        folders.close();
        // A second start on that bank, the Trash (row 2) shown; no questions but the one asked for.
        const QJsonObject form1{{"storeFolderPath", QJsonObject{{"Text", bank}}},
                                {"cbFreshInstall", QJsonObject{{"Checked", "0"}}},
                                {"mmAskQuit", QJsonObject{{"Checked", "0"}}},
                                {"folders", QJsonObject{{"Tag", "2"}}}};
        const QString config = fresh.user.configFile("appconfig.json");
        QVERIFY(QDir().mkpath(QFileInfo(config).absolutePath()));
        QFile c(config);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", form1}}}}).toJson());
        c.close();

        QVERIFY(fresh.start());
        const QString window = fresh.mainWindow();
        QVERIFY2(!window.isEmpty(), "no main window");
        const QRect win = geometryOf(window);
        QVERIFY(win.width() >= 800);

        // The first frame on the screen: the lists, or the word in the status line.
        QImage first;
        QVERIFY(waitUntil(
            [&] {
                first = screen();
                return WindowParts(first, win).painted;
            },
            patientMs));
        QVERIFY(keep(first, "bigbank-first-frame.png"));
        const WindowParts parts(first, win);
        const bool listsShown = darkPixels(first, parts.noteRows) > 50 && darkPixels(first, parts.folderRows) > 20;
        const bool saysLoading = statusPixels(first, parts.statusLine) > 20;
        QVERIFY2(listsShown || saysLoading, "the first frame shows empty lists and no word of loading");

        // Started: the warm-up window has come and gone and left nothing of itself.
        QVERIFY(waitForWarmUp(3000, patientMs));
        QImage started;
        QVERIFY(waitUntil(
            [&] {
                started = screen();
                return darkPixels(started, parts.noteRows) > 50 && statusPixels(started, parts.statusLine) == 0;
            },
            patientMs));
        QVERIFY(keep(started, "bigbank-started.png"));
        QCOMPARE(warmUpBluePixels(started), 0);
        QVERIFY(darkPixels(started, parts.folderRows) > 20);

        // File > "Empty tras&h" (the File menu opened with the mouse), and Yes.
        run("xdotool", {"windowactivate", "--sync", window});
        run("xdotool", {"mousemove", "--window", window, "18", "10", "click", "1"});
        QVERIFY2(waitUntil([] { return !popupWindow().isEmpty(); }, patientMs), "the File menu did not open");
        run("xdotool", {"key", "h"});
        const QString question = findWindow("Confirm", patientMs);
        QVERIFY2(!question.isEmpty(), "no question before emptying the Trash");
        key(question, "Return");
        QVERIFY(waitUntil(
            [&] {
                for (int i = 0; i < notes; i += notes / trashed)
                    if (QFileInfo::exists(bank + "/" + noteName(i)))
                        return false;
                return true;
            },
            patientMs));
        QImage emptied;
        QVERIFY(waitUntil(
            [&] {
                emptied = screen();
                return darkPixels(emptied, parts.noteRows) == 0 && statusPixels(emptied, parts.statusLine) == 0;
            },
            patientMs));
        QVERIFY(keep(emptied, "bigbank-trash-emptied.png"));
        QVERIFY(darkPixels(emptied, parts.folderRows) > 20); // the folders stay listed
        QVERIFY(QFileInfo::exists(bank + "/" + noteName(1)));
        // The records of the erased notes go in a rewrite of their own.
        QByteArray records;
        QVERIFY(waitForFile(bank + "/details.txt", [](const QByteArray &r) { return !r.contains("[ Trash ]"); },
                            patientMs, &records));
        QCOMPARE(records.count('\n'), notes - trashed);
    }
};

QTEST_MAIN(TestE2eBigBank)
#include "tst_e2e_bigbank.moc"
