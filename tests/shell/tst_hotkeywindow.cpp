// The hotkey settings window and the main window's hotkeys, offscreen over
// the fake backend: the window's rows and lists, entries and controls in
// step, warnings beside a row before applying, Esc and the close box
// applying, presses showing and hiding the main window, and every grab
// let go when the main window closes.

#include "app/hotkeysettingsstore.h"
#include "app/actionnames.h"
#include "hotkeys/fakehotkeybackend.h"
#include "scratchuser.h"
#include "shell/hotkeybinding.h"
#include "shell/hotkeysettingswindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Checks the hotkey settings dialog at two levels. The first three tests build it directly over a
// property store and compare controls, stored entries and row notes. The last two run a whole main
// window whose hotkey binding gets a fake backend before startUp(), then open the dialog through
// its menu action. That action blocks until the dialog closes, so the steps to take inside are
// queued with whenModal() beforehand. Rows are filled either through the controls with choose() or
// behind them with storeHotkeyRow().
template <typename T = QWidget>
T *child(QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}

// Runs what(modal window) once the modal window is up.
void whenModal(std::function<void(QWidget *)> what)
{
    // Call this before opening the dialog: opening blocks the caller, and the timer then fires
    // from the dialog's own event loop. Until a modal window is there, each round does nothing.
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, what] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before what() runs, so that an event loop turning in there cannot start it a
            // second time. deleteLater() keeps the timer, and with it the lambda being executed,
            // alive for now.
            timer->stop();
            timer->deleteLater();
            what(modal);
        }
    });
    timer->start();
}

// Boxes named in the string are ticked and the others cleared, so nothing stays over from an
// earlier choice and the order of the letters is free: "cs" ticks Ctrl and Shift. For an item that
// is not in the list findText() gives -1, which leaves the list without a selection.
void choose(QWidget *w, int row, const QString &boxes, const QString &item)
{
    for (char which : {'w', 's', 'c', 'a'})
        child<QCheckBox>(w, QStringLiteral("k%1%2").arg(row).arg(QLatin1Char(which)))
            ->setChecked(boxes.contains(QLatin1Char(which)));
    auto *list = child<QComboBox>(w, QStringLiteral("k%1key").arg(row));
    list->setCurrentIndex(list->findText(item));
}
}

class TestHotkeyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The notes measured here are those of an X11 session.
    void initTestCase() { qunsetenv("XDG_SESSION_TYPE"); }

    void rowsAndLists()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        HotkeySettingsWindow w(s, {});
        QCOMPARE(w.objectName(), QString("hotkeySettingsForm"));
        QCOMPARE(w.windowTitle(), QString("Set global hotkeys"));
        // The designed size, wider only where the font needs it.
        QCOMPARE(w.height(), 207);
        QVERIFY(w.width() >= 505);
        QVERIFY(w.width() < 700);
        const char *labels[] = {"label5", "label4", "label3", "label6"};
        for (int row = 1; row <= 4; ++row) {
            QCOMPARE(child<QLabel>(&w, labels[row - 1])->text(), hotkeyRowCaption(row));
            int lastRight = 0;
            for (const char *box : {"w", "s", "c", "a"}) {
                auto *b = child<QCheckBox>(&w, QStringLiteral("k%1%2").arg(row).arg(box));
                // Left to right, captions whole.
                QVERIFY(b->x() >= lastRight);
                QVERIFY(b->width() >= b->sizeHint().width());
                lastRight = b->x() + b->width();
                QCOMPARE(b->property("tag").toInt(), row);
                QVERIFY(!b->isChecked());
            }
            auto *list = child<QComboBox>(&w, QStringLiteral("k%1key").arg(row));
            QVERIFY(list->x() >= lastRight);
            QVERIFY(!list->isEditable());
            QCOMPARE(list->currentIndex(), -1);
            QCOMPARE(list->count(), 76);
            for (int i = 0; i < list->count(); ++i)
                QCOMPARE(list->itemText(i), hotkeyKeyItems().at(i));
        }
        // Stored as "k1w", shown as the key is called here.
        QCOMPARE(child<QCheckBox>(&w, "k1w")->text(), QString("Super"));
        QCOMPARE(child<QCheckBox>(&w, "k1a")->text(), QString("Alt"));
        QCOMPARE(child<QPushButton>(&w, "bDone")->text(), QString("Done"));
        QVERIFY(w.notesText().isEmpty());
    }

    // A combination pressed in a row's field sets its boxes and key at once,
    // stored as the boxes and the list store it; a modifier alone shows
    // itself only; Esc still closes the window.
    void pressedKeysBecomeTheRow()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        HotkeySettingsWindow w(s, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *field = child<QLineEdit>(&w, "k2capture");
        QVERIFY(field);
        QCOMPARE(field->placeholderText(), QString("press the keys"));
        field->setFocus();
        QTest::keyPress(field, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("Ctrl+"));
        QCOMPARE(hotkeyRow(s, 2).text(), QString());
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(hotkeyRow(s, 2).text(), QString("ctrl+alt+r"));
        QCOMPARE(s.text("k2key.ItemIndex"), QString::number(hotkeyKeyItems().indexOf("R")));
        QVERIFY(child<QCheckBox>(&w, "k2c")->isChecked());
        QVERIFY(child<QCheckBox>(&w, "k2a")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "k2s")->isChecked());
        QCOMPARE(child<QComboBox>(&w, "k2key")->currentText(), QString("R"));
        QCOMPARE(field->text(), QString("Ctrl+Alt+R"));
        // Super, as the system calls it, is the stored "w" box.
        QTest::keyClick(field, Qt::Key_F10, Qt::MetaModifier);
        QCOMPARE(hotkeyRow(s, 2).text(), QString("win+f10"));
        QVERIFY(s.flag("k2w.Checked"));
        QCOMPARE(field->text(), QString("Super+F10"));
        // Choosing in the list shows in the field too.
        choose(&w, 2, "cs", "F9");
        QCOMPARE(field->text(), QString("Ctrl+Shift+F9"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(hotkeyRow(s, 2).text(), QString("ctrl+shift+f9"));
    }

    // The key list opens as a list of 20 items, not as tall as the screen.
    void keyListIsNotScreenTall()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        HotkeySettingsWindow w(s, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = child<QComboBox>(&w, "k2key");
        list->showPopup();
        QWidget *popup = list->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const int rows = list->view()->sizeHintForRow(0);
        QVERIFY2(popup->height() <= rows * 21 + 20,
                 qPrintable(QStringLiteral("%1 for rows of %2").arg(popup->height()).arg(rows)));
        list->hidePopup();
    }

    void controlsAndEntriesInStep()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        // The choice gives Win, Shift, Ctrl, Alt and then the index in the key list: here Win+Ctrl
        // with item 22, Num0. It is stored before the window is built, so the first checks show
        // that the window loads the entries.
        storeHotkeyRow(s, 3, HotkeyRowChoice{true, false, true, false, 22});
        HotkeySettingsWindow w(s, {});
        QVERIFY(child<QCheckBox>(&w, "k3w")->isChecked());
        QVERIFY(child<QCheckBox>(&w, "k3c")->isChecked());
        QCOMPARE(child<QComboBox>(&w, "k3key")->currentText(), QString("Num0"));
        choose(&w, 2, "wcsa", "Num5");
        // hotkeyTexts() counts from 0 while the rows count from 1. The text puts Ctrl before
        // Shift, although the boxes stand the other way round in the window.
        QCOMPARE(hotkeyTexts(s)[1], QString("win+ctrl+shift+alt+num5"));
        choose(&w, 1, "", "Insert");
        QCOMPARE(hotkeyTexts(s)[0], QString("insert"));
        // The entry keeps the index in the key list as text, 20 for Insert, not the name of the
        // key.
        QCOMPARE(s.text(HotkeyEntry::key(1)), QString("20"));
    }

    void warningsBesideTheRow()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        HotkeySettingsWindow w(s, [](int row, const QString &text) {
            return row == 2 && text == "ctrl+shift+f9" ? QString("Ctrl+Shift+F9 is taken by another program.")
                                                       : QString();
        });
        choose(&w, 1, "ca", "F1");
        choose(&w, 2, "cs", "F9");
        choose(&w, 3, "s", "F10");
        QVERIFY(!child<QLabel>(&w, "k1note")->isHidden());
        QVERIFY(!child<QLabel>(&w, "k2note")->isHidden());
        QVERIFY(child<QLabel>(&w, "k3note")->isHidden());
        QVERIFY(w.rowNote(1).contains("X server"));
        QVERIFY(w.notesText().contains("Start/stop recording: Ctrl+Shift+F9 is taken by another program."));
        QVERIFY(w.height() > 207);
        w.show();
        const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(artifacts);
        QVERIFY(w.grab().save(artifacts + "/hotkey-window.png"));
        qInfo("screenshot: %s/hotkey-window.png", qPrintable(artifacts));
        w.hide();
        choose(&w, 3, "", "F10");
        QVERIFY(w.rowNote(3).contains("stops reaching other programs"));
        QVERIFY(!child<QLabel>(&w, "k3note")->isHidden());
        choose(&w, 1, "c", "F1");
        choose(&w, 2, "c", "F9");
        choose(&w, 3, "", "");
        QVERIFY(w.notesText().isEmpty());
        QCOMPARE(w.height(), 207);
    }

    void mainWindowHotkeys()
    {
        ScratchUser user;
        user.become();
        auto *window = new MainWindow;
        auto *binding = window->findChild<HotkeyBinding *>();
        QVERIFY(binding);
        auto backend = std::make_unique<FakeHotkeyBackend>();
        FakeHotkeyBackend &fake = *backend;
        binding->setBackend(std::move(backend));
        fake.holdElsewhere(parseHotkey("ctrl+alt+p"));
        storeHotkeyRow(binding->storage(), 1, HotkeyRowChoice{false, true, true, false, 8});
        storeHotkeyRow(binding->storage(), 3, HotkeyRowChoice{false, false, true, true, 40 + 15});
        window->show();
        binding->startUp();
        QCOMPARE(fake.grabbed(), QSet<HotkeyCode>{parseHotkey("ctrl+shift+f9")});
        // Told once, in the status line.
        QCOMPARE(window->statusLine().panelText(1).trimmed(),
                 QString("Hotkey \"Play last recorded note\": Ctrl+Alt+P is taken by another program."));

        // The show/hide hotkey with the window shown, hidden, minimized.
        QVERIFY(window->isVisible());
        fake.press(parseHotkey("ctrl+shift+f9"));
        QVERIFY(!window->isVisible());
        fake.press(parseHotkey("ctrl+shift+f9"));
        QVERIFY(window->isVisible());

        // Esc applies what the window shows; the refused row is told beside it.
        QString noteOfRow3;
        bool grabsWhileOpen = true;
        whenModal([&noteOfRow3, &grabsWhileOpen, &fake](QWidget *w) {
            noteOfRow3 = static_cast<HotkeySettingsWindow *>(w)->rowNote(3);
            // Let go while the window is open, so that the keys reach its fields.
            grabsWhileOpen = !fake.grabbed().isEmpty();
            choose(w, 2, "a", "R");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        window->actions()[MainMenu::hotkeySettings]->trigger();
        QVERIFY(noteOfRow3.contains("taken by another program"));
        QVERIFY(!grabsWhileOpen);
        QCOMPARE(fake.grabbed(), (QSet<HotkeyCode>{parseHotkey("ctrl+shift+f9"), parseHotkey("alt+r")}));
        QCOMPARE(binding->dispatch().hotkeyRecord(), QString("alt+r"));
        // Kept in the settings file at once.
        QVERIFY(QFile(user.configFile("appconfig.json")).size() > 0 || binding->storage().fileName().isEmpty());

        // Closed twice with the close box: the same registrations.
        const auto names = [&] {
            QStringList list;
            for (const HotkeyRegistration &r : binding->dispatch().registry().registrations())
                list << r.name + "=" + formatHotkeyCode(r.code);
            return list;
        };
        const QStringList before = names();
        for (int i = 0; i < 2; ++i) {
            whenModal([](QWidget *w) { w->close(); });
            window->actions()[MainMenu::hotkeySettings]->trigger();
            QCOMPARE(names(), before);
        }
        QCOMPARE(before, (QStringList{"qm-global-hotkey-1=ctrl+shift+f9", "qm-global-hotkey-2=alt+r",
                                      "qm-global-hotkey-3=ctrl+alt+p"}));

        // Closing the main window lets go of every grab.
        window->controller().setClosing();
        window->controller().close();
        QVERIFY(fake.grabbed().isEmpty());
        delete window;
    }

    // The first start's question: a combination another program holds is
    // passed over, Yes grabs the one offered as the record hotkey and says
    // where to change it.
    void firstStartOffersARecordHotkey()
    {
        ScratchUser user;
        user.become();
        auto *window = new MainWindow;
        auto *binding = window->findChild<HotkeyBinding *>();
        auto backend = std::make_unique<FakeHotkeyBackend>();
        FakeHotkeyBackend &fake = *backend;
        binding->setBackend(std::move(backend));
        fake.holdElsewhere(parseHotkey("ctrl+alt+r"));
        window->show();
        binding->startUp(); // the welcome window comes first: nothing asked yet
        QVERIFY(fake.grabbed().isEmpty());
        QString asked;
        whenModal([&asked](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                asked = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        binding->offerFirstHotkey();
        QVERIFY2(asked.contains("Ctrl+Alt+M"), qPrintable(asked));
        QVERIFY(asked.contains("Settings \u2192 Hotkey settings"));
        QCOMPARE(fake.grabbed(), QSet<HotkeyCode>{parseHotkey("ctrl+alt+m")});
        QCOMPARE(binding->dispatch().hotkeyRecord(), QString("ctrl+alt+m"));
        QVERIFY(binding->storage().flag(HotkeyEntry::firstOfferMade));
        QVERIFY(window->statusLine().panelText(1).contains("Ctrl+Alt+M"));
        fake.press(parseHotkey("ctrl+alt+m")); // reaches the record action
        window->controller().setClosing();
        window->controller().close();
        delete window;
    }

    // Where the desktop assigns the keys: the commands are bound by name, a
    // desktop press runs one, and the window says that the desktop decides
    // and shows the keys it gave, not the wish.
    void desktopAssignedHotkeys()
    {
        ScratchUser user;
        user.become();
        auto *window = new MainWindow;
        auto *binding = window->findChild<HotkeyBinding *>();
        QVERIFY(binding);
        auto backend = std::make_unique<FakeHotkeyBackend>();
        FakeHotkeyBackend &fake = *backend;
        fake.setAssignsKeys(true);
        binding->setBackend(std::move(backend));
        storeHotkeyRow(binding->storage(), 1, HotkeyRowChoice{false, true, true, false, 8});
        window->show();
        binding->startUp();
        QCOMPARE(fake.boundActions().size(), 4);
        QVERIFY(fake.grabbed().isEmpty());
        QCOMPARE(window->statusLine().panelText(1).trimmed(), QString());

        fake.assignKeys({{"aToggleMainWindow", "Ctrl+Alt+M"}});
        fake.activate("aToggleMainWindow");
        QVERIFY(!window->isVisible());
        fake.activate("aToggleMainWindow");
        QVERIFY(window->isVisible());

        QString notes;
        whenModal([&notes](QWidget *w) {
            notes = static_cast<HotkeySettingsWindow *>(w)->notesText();
            w->close();
        });
        window->actions()[MainMenu::hotkeySettings]->trigger();
        QVERIFY2(notes.contains("The desktop assigns these keys"), qPrintable(notes));
        QVERIFY2(notes.contains("Show/hide main window: the desktop gives it Ctrl+Alt+M."), qPrintable(notes));
        // Closing applied the rows again: bound anew.
        QCOMPARE(fake.calls().count("bind 4 actions"), 2);

        window->controller().setClosing();
        window->controller().close();
        delete window;
    }
};

// Creates the QApplication and runs the slots in the order of their declaration. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestHotkeyWindow)
#include "tst_hotkeywindow.moc"
