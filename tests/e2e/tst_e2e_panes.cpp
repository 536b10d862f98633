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

// The first screen row, from top down, where column x shows colour.
int firstRowOf(const QImage &image, int x, int top, int bottom, QRgb colour)
{
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
            return y;
    return -1;
}

// Moves the pointer to p and waits until it is there (xdotool's own wait
// never ends for a pointer that is there already).
void mouseTo(QPoint p)
{
    const QString x = QString::number(p.x());
    const QString y = QString::number(p.y());
    run("xdotool", {"mousemove", x, y});
    waitUntil(
        [&] {
            const QStringList at = run("xdotool", {"getmouselocation", "--shell"}).split('\n');
            return at.contains("X=" + x) && at.contains("Y=" + y);
        },
        patientMs);
}

void clickAt(QPoint p)
{
    mouseTo(p);
    run("xdotool", {"click", "1"});
}

// Button 1 down at from, moved in steps to to; the button stays down.
void pressAndMove(QPoint from, QPoint to)
{
    mouseTo(from);
    run("xdotool", {"mousedown", "1"});
    for (int i = 1; i <= 6; ++i)
        mouseTo(from + (to - from) * i / 6);
}

// The folder field of a note's record in details.txt.
QString folderOf(const QString &details, const QString &note)
{
    for (const QByteArray &line : fileContent(details).split('\n'))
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
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        const QString window = fresh.startToMainWindow();
        QVERIFY(!window.isEmpty());
        const QString bank = fresh.bank();
        const QString details = bank + "/details.txt";
        const QString folders = bank + "/folders.txt";
        QVERIFY(focusWindow(window));

        // Where the rows are: the system folders' light grey marks the folder
        // grid's first rows, the grey title row the note grid's top. They are
        // looked for until the window has painted them.
        const QRect win = geometryOf(window);
        QVERIFY(win.width() >= 800);
        const int folderX = win.left() + 100;
        const int noteX = win.left() + 270 + 6 + 300;
        int folderTop = -1;
        int titlesTop = -1;
        QVERIFY(waitUntil(
            [&] {
                const QImage first = screen();
                if (first.isNull())
                    return false;
                folderTop = firstRowOf(first, folderX, win.top(), win.top() + 300, qRgb(0xDD, 0xDD, 0xDD));
                titlesTop = firstRowOf(first, noteX, win.top(), win.top() + 300, qRgb(0xC9, 0xC9, 0xC9));
                return folderTop > 0 && titlesTop > 0;
            },
            patientMs));
        QVERIFY2(folderTop > 0, "no system folder rows on the screen");
        const auto folderRow = [&](int row, int dy = 0) { return QPoint(folderX, folderTop + 28 * row + 14 + dy); };
        QVERIFY2(titlesTop > 0, "no note grid title row on the screen");
        const auto noteRow = [&](int row) { return QPoint(noteX, titlesTop + 30 + 30 * row + 15); };

        // "Important" (row 3), the folder the first start shows, holds the
        // three titled samples; the newest gets a title of the user's.
        QVERIFY(fresh.waitForBank());
        const QStringList notes = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name | QDir::Reversed);
        QCOMPARE(notes.size(), 3);
        QVERIFY(waitUntil([&] { return folderOf(details, notes.at(2)) == "Important"; }, patientMs));
        clickAt(folderRow(3));
        clickAt(noteRow(0));
        const QString box = openWithKey(window, "F2", "Edit title");
        QVERIFY(!box.isEmpty());
        QVERIFY(focusWindow(box));
        type("Shopping list");
        key(box, "Return");
        QVERIFY(waitForFile(details, [](const QByteArray &d) { return d.contains("\tShopping list\t"); }));

        // Typing on the list finds it: the search box opens with the letter.
        clickAt(noteRow(2));
        QImage before = settledPicture();
        type("sho");
        QVERIFY(shoot("panes-search-box.png", "root", before));
        key(window, "Escape"); // the box closes, the list stays filtered

        // The one row left is dragged onto "Later" (row 5).
        before = settledPicture();
        pressAndMove(noteRow(0), folderRow(5));
        QVERIFY(shoot("panes-note-drag.png", "root", before));
        run("xdotool", {"mouseup", "1"});
        QVERIFY2(waitUntil([&] { return folderOf(details, notes.first()) == "Later"; }, patientMs),
                 qPrintable(folderOf(details, notes.first())));
        QCOMPARE(folderOf(details, notes.at(1)), QStringLiteral("Important")); // filtered out, so not moved
        key(window, "Escape"); // drops the filter

        // "Later" renamed in place, in the editor laid over its row.
        clickAt(folderRow(5));
        before = settledPicture();
        key(window, "F2");
        QVERIFY(!settledPicture("root", before).isNull());
        run("xdotool", {"key", "ctrl+a"});
        type("Someday");
        run("xdotool", {"key", "Return"});
        QVERIFY(waitForFile(folders, [](const QByteArray &f) { return f.contains("Someday"); }));
        QVERIFY(!fileContent(folders).contains("Later"));
        QVERIFY(waitUntil([&] { return folderOf(details, notes.first()) == "Someday"; }, patientMs));

        // "Someday" dragged into the upper half of "Important" (row 3).
        before = settledPicture();
        pressAndMove(folderRow(5), folderRow(3, -8));
        QVERIFY(shoot("panes-folder-drag.png", "root", before));
        run("xdotool", {"mouseup", "1"});
        QVERIFY2(waitUntil([&] { return fileContent(folders).startsWith("Someday\r\nImportant"); }, patientMs),
                 fileContent(folders).constData());

        // The two other samples go to "Actionable" with the move-to-folder
        // panel ("Important" is row 4 now).
        clickAt(folderRow(4));
        clickAt(noteRow(0));
        mouseTo(noteRow(1));
        run("xdotool", {"keydown", "shift", "click", "1", "keyup", "shift"});
        before = settledPicture();
        key(window, "F6");
        const QImage panel = settledPicture("root", before);
        QVERIFY2(!panel.isNull(), "F6 showed no move-to-folder panel");
        type("Act");
        QVERIFY(shoot("panes-move-to-folder.png", "root", panel));
        run("xdotool", {"key", "Return"});
        QVERIFY(waitUntil([&] { return folderOf(details, notes.at(1)) == "Actionable"; }, patientMs));
        QCOMPARE(folderOf(details, notes.at(2)), QStringLiteral("Actionable"));
        QCOMPARE(folderOf(details, notes.first()), QStringLiteral("Someday"));
        QVERIFY(fresh.program.state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2ePanes)
#include "tst_e2e_panes.moc"
