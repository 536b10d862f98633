// Organising notes in the real program under the virtual display: a note
// titled, found by typing part of its title into the search box, dragged
// onto a folder with the mouse; a folder renamed in place and reordered by
// dragging; notes moved with the move-to-folder panel. Screenshots of the
// search box, a note drag in progress, a folder drag and the panel.

#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {
void type(const QString &text)
{
    run("xdotool", {"type", "--delay", "40", text});
}

QString artifact(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    return artifacts + "/" + name;
}

void shoot(const QString &name)
{
    const QString shot = artifact(name);
    QProcess::execute("import", {"-window", "root", shot});
    QVERIFY(QFileInfo(shot).size() > 0);
    qInfo("screenshot: %s", qPrintable(shot));
}

// The first screen row, from top down, where column x shows colour.
int firstRowOf(const QImage &image, int x, int top, int bottom, QRgb colour)
{
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
            return y;
    return -1;
}

void mouseTo(QPoint p)
{
    run("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
}

// Button 1 down at from, moved in steps to to; the button stays down.
void pressAndMove(QPoint from, QPoint to)
{
    mouseTo(from);
    run("xdotool", {"mousedown", "1"});
    for (int i = 1; i <= 6; ++i)
        mouseTo(from + (to - from) * i / 6);
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder field of a note's record in details.txt.
QString folderOf(const QString &details, const QString &note)
{
    for (const QByteArray &line : fileText(details).split('\n'))
        if (line.startsWith(note.toUtf8() + '\t'))
            return QString::fromUtf8(line.split('\t').value(3)).trimmed();
    return {};
}
}

class TestE2ePanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void organiseNotesAndFolders()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        QVERIFY(fresh.start());
        const QString window = findWindow("Murmelbox 1.0", 20000);
        QVERIFY(!window.isEmpty());
        const QString bank = fresh.bank();
        const QString details = bank + "/details.txt";
        const QString folders = bank + "/folders.txt";
        QVERIFY(waitForWarmUp(10000, 30000));
        run("xdotool", {"windowactivate", "--sync", window});
        QTest::qWait(500);

        // Where the rows are: the system folders' light grey marks the folder
        // grid's first rows, the grey title row the note grid's top.
        const QRect win = geometryOf(window);
        QVERIFY(win.width() >= 800);
        const QImage first = screen();
        QVERIFY(!first.isNull());
        const int folderX = win.left() + 100;
        const int folderTop = firstRowOf(first, folderX, win.top(), win.top() + 300, qRgb(0xDD, 0xDD, 0xDD));
        QVERIFY2(folderTop > 0, "no system folder rows on the screen");
        const auto folderRow = [&](int row, int dy = 0) { return QPoint(folderX, folderTop + 28 * row + 14 + dy); };
        const int noteX = win.left() + 270 + 6 + 300;
        const int titlesTop = firstRowOf(first, noteX, win.top(), win.top() + 300, qRgb(0xC9, 0xC9, 0xC9));
        QVERIFY2(titlesTop > 0, "no note grid title row on the screen");
        const auto noteRow = [&](int row) { return QPoint(noteX, titlesTop + 30 + 30 * row + 15); };

        // "[ Unfiled ]" holds the three samples; the newest gets a title. The
        // samples come without records: an empty records file is where the
        // first title is written.
        if (!QFileInfo::exists(details)) {
            QFile empty(details);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        mouseTo(folderRow(1));
        run("xdotool", {"click", "1"});
        mouseTo(noteRow(0));
        run("xdotool", {"click", "1"});
        const QStringList notes = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name | QDir::Reversed);
        QCOMPARE(notes.size(), 3);
        QString box;
        QVERIFY(waitUntil(
            [&] {
                key(window, "F2");
                box = findWindow("Edit title", 3000);
                return !box.isEmpty();
            },
            20000));
        run("xdotool", {"windowactivate", "--sync", box});
        QTest::qWait(300);
        type("Shopping list");
        key(box, "Return");
        QVERIFY(waitUntil([&] { return fileText(details).contains("\tShopping list\t"); }, 20000));

        // Typing on the list finds it: the search box opens with the letter.
        mouseTo(noteRow(2));
        run("xdotool", {"click", "1"});
        type("sho");
        QTest::qWait(800);
        shoot("panes-search-box.png");
        key(window, "Escape"); // the box closes, the list stays filtered

        // The one row left is dragged onto "Later" (row 5).
        pressAndMove(noteRow(0), folderRow(5));
        QTest::qWait(500);
        shoot("panes-note-drag.png");
        run("xdotool", {"mouseup", "1"});
        QVERIFY2(waitUntil([&] { return folderOf(details, notes.first()) == "Later"; }, 20000),
                 qPrintable(folderOf(details, notes.first())));
        QCOMPARE(folderOf(details, notes.at(1)), QString()); // filtered out, so not moved
        key(window, "Escape"); // drops the filter

        // "Later" renamed in place.
        mouseTo(folderRow(5));
        run("xdotool", {"click", "1"});
        key(window, "F2");
        QTest::qWait(300);
        run("xdotool", {"key", "ctrl+a"});
        type("Someday");
        run("xdotool", {"key", "Return"});
        QVERIFY(waitUntil([&] { return fileText(folders).contains("Someday"); }, 20000));
        QVERIFY(!fileText(folders).contains("Later"));
        QVERIFY(waitUntil([&] { return folderOf(details, notes.first()) == "Someday"; }, 20000));

        // "Someday" dragged into the upper half of "Important" (row 3).
        pressAndMove(folderRow(5), folderRow(3, -8));
        QTest::qWait(500);
        shoot("panes-folder-drag.png");
        run("xdotool", {"mouseup", "1"});
        QVERIFY2(waitUntil([&] { return fileText(folders).startsWith("Someday\r\nImportant"); }, 20000),
                 fileText(folders).constData());

        // The two other samples go to "Important" with the move-to-folder panel.
        mouseTo(folderRow(1));
        run("xdotool", {"click", "1"});
        mouseTo(noteRow(0));
        run("xdotool", {"click", "1"});
        mouseTo(noteRow(1));
        run("xdotool", {"keydown", "shift", "click", "1", "keyup", "shift"});
        key(window, "F6");
        QTest::qWait(300);
        type("Imp");
        QTest::qWait(500);
        shoot("panes-move-to-folder.png");
        run("xdotool", {"key", "Return"});
        QVERIFY(waitUntil([&] { return folderOf(details, notes.at(1)) == "Important"; }, 20000));
        QCOMPARE(folderOf(details, notes.at(2)), QStringLiteral("Important"));
        QCOMPARE(folderOf(details, notes.first()), QStringLiteral("Someday"));
        QVERIFY(fresh.program.state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2ePanes)
#include "tst_e2e_panes.moc"
