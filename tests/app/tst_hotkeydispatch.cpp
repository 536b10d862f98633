// The main window's hotkeys without widgets: the stored rows of the hotkey
// settings window (bad rows included), registration in row order over the
// fake backend, presses turned into actions, refused and repeated
// combinations told per row, and the warnings shown before applying.

#include "app/firsthotkeyoffer.h"
#include "app/hotkeydispatch.h"
#include "scriptedprompter.h"
#include "hotkeys/fakehotkeybackend.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Texts = std::array<QString, hotkeyRowCount>;

// A dispatcher over the fake backend whose actions are not run but noted by name in ran, so that a
// test can compare which ones came and in what order.
struct Fixture
{
    // The backend and the list must be declared before the dispatcher, which holds on to both:
    // they are constructed earlier and destroyed later than it.
    FakeHotkeyBackend backend;
    QStringList ran;
    HotkeyDispatch dispatch{backend, [this](const QString &name) { ran << name; }};
};
}

// Covers the way of a hotkey from the stored choice to the action: rows in the settings storage
// become texts, the texts are registered with the backend, and a press or an activation comes back
// as an action name. The backend is a fake that can refuse a combination, be unavailable or assign
// keys itself, so each outcome is forced without a desktop.
class TestHotkeyDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRowRegistersFirstHotkey()
    {
        Fixture f;
        // The three texts are the rows in order: show or hide the main window, start or stop
        // recording, play the last note. Rows and registrations are both counted from 1.
        f.dispatch.applyHotkeySettings({"ctrl+shift+f9", "", ""});
        QCOMPARE(f.dispatch.registry().hotkeyCount(), 1);
        const HotkeyRegistration r = f.dispatch.registry().registration(1);
        QCOMPARE(r.name, QString("qm-global-hotkey-1"));
        QCOMPARE(hotkeyFlags(r.code), std::uint16_t(HotkeyModifier::Control | HotkeyModifier::Shift));
        // The key half of the code is a virtual key number. F1 is 0x70 there, so F9 is 0x70 + 8 =
        // 0x78.
        QCOMPARE(hotkeyKey(r.code), std::uint16_t(0x78));
        QVERIFY(f.backend.press(r.code));
        QCOMPARE(f.ran, QStringList{"aToggleMainWindow"});
        QVERIFY(f.dispatch.problemNotice().isEmpty());
    }

    void emptyRowIsSkipped()
    {
        Fixture f;
        f.dispatch.applyHotkeySettings({"ctrl+f1", "", "win+num5"});
        // The empty row takes no number, so registration 2 belongs to row 3. The press below must
        // still run row 3's action, so the action goes by the row and not by the registration
        // number.
        QCOMPARE(f.dispatch.registry().hotkeyCount(), 2);
        QCOMPARE(f.dispatch.registry().registration(1).code, parseHotkey("ctrl+f1"));
        QCOMPARE(f.dispatch.registry().registration(2).code, parseHotkey("win+num5"));
        // An empty row has no result at all, which is different from a failed one.
        QVERIFY(!f.dispatch.rowResult(2).has_value());
        f.backend.press(parseHotkey("win+num5"));
        QCOMPARE(f.ran, QStringList{"aTogglePlayLast"});
    }

    void applyingTwiceLeavesTheSameRegistrations()
    {
        Fixture f;
        const Texts texts{"ctrl+alt+r", "ctrl+shift+f9", "f12"};
        f.dispatch.applyHotkeySettings(texts);
        const QSet<HotkeyCode> first = f.backend.grabbed();
        // Kept as a copy for the comparison, because the second call builds the registrations
        // anew.
        QList<HotkeyRegistration> before = f.dispatch.registry().registrations();
        f.dispatch.applyHotkeySettings(texts);
        QCOMPARE(f.backend.grabbed(), first);
        QCOMPARE(f.backend.grabbed().size(), 3);
        const QList<HotkeyRegistration> after = f.dispatch.registry().registrations();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].name, before[i].name);
            QCOMPARE(after[i].code, before[i].code);
            // Grabbed and not Refused or Repeated: the second round must not take the program's
            // own earlier grabs for someone else's.
            QCOMPARE(after[i].result, GrabResult::Grabbed);
        }
        // A cleared row stops at once.
        f.dispatch.applyHotkeySettings({"ctrl+alt+r", "", "f12"});
        // False because the backend no longer holds the combination; the two other rows stay
        // grabbed.
        QVERIFY(!f.backend.press(parseHotkey("ctrl+shift+f9")));
        QCOMPARE(f.backend.grabbed().size(), 2);
    }

    void refusedRowIsToldAndOthersWork()
    {
        Fixture f;
        // Has to come before applying, since the refusal is found out when the row is registered.
        f.backend.holdElsewhere(parseHotkey("ctrl+shift+f9"));
        f.dispatch.applyHotkeySettings({"ctrl+shift+f8", "ctrl+shift+f9", "ctrl+shift+f10"});
        QCOMPARE(f.dispatch.rowResult(2), std::optional(GrabResult::Refused));
        QVERIFY(f.dispatch.rowProblem(1).isEmpty());
        QCOMPARE(f.dispatch.rowProblem(2), QString("Ctrl+Shift+F9 is taken by another program."));
        // The whole text is compared, so the notice names the refused row and says nothing of the
        // two that work.
        QCOMPARE(f.dispatch.problemNotice(),
                 QString("Hotkey \"Start/stop recording\": Ctrl+Shift+F9 is taken by another program."));
        f.backend.press(parseHotkey("ctrl+shift+f8"));
        f.backend.press(parseHotkey("ctrl+shift+f10"));
        QCOMPARE(f.ran, (QStringList{"aToggleMainWindow", "aTogglePlayLast"}));
    }

    void repeatedRowRunsBoth()
    {
        Fixture f;
        f.dispatch.applyHotkeySettings({"alt+f2", "", "alt+f2"});
        // The later row is the one marked as repeated, and its message names the row that had the
        // combination first. The combination still works for both: one press runs the two actions
        // in row order.
        QCOMPARE(f.dispatch.rowResult(3), std::optional(GrabResult::Repeated));
        QVERIFY(f.dispatch.rowProblem(3).contains("Show/hide main window"));
        QVERIFY(f.dispatch.problemNotice().startsWith("Hotkey \"Play last recorded note\""));
        f.backend.press(parseHotkey("alt+f2"));
        QCOMPARE(f.ran, (QStringList{"aToggleMainWindow", "aTogglePlayLast"}));
    }

    void noDisplayIsTold()
    {
        Fixture f;
        // The backend is switched off before the rows are applied, so the row that is set cannot
        // be grabbed and its message speaks of X11.
        f.backend.setAvailable(false);
        f.dispatch.applyHotkeySettings({"", "ctrl+f9", ""});
        QVERIFY(f.dispatch.rowProblem(2).contains("X11"));
        // Nothing set: nothing to tell.
        f.dispatch.applyHotkeySettings({"", "", ""});
        QVERIFY(f.dispatch.problemNotice().isEmpty());
    }

    void unmatchedPressDoesNothing()
    {
        Fixture f;
        f.dispatch.applyHotkeySettings({"ctrl+f1", "ctrl+f2", ""});
        // Goes straight to the dispatcher, past the backend, which would not pass on a press of
        // something it has not grabbed. The dispatcher has to ignore unknown codes by itself, the
        // empty code 0 included.
        f.dispatch.hotkeyPressed(parseHotkey("ctrl+f3"));
        f.dispatch.hotkeyPressed(makeHotkeyCode(HotkeyModifier::Control, VirtualKey::Separator));
        f.dispatch.hotkeyPressed(0);
        QVERIFY(f.ran.isEmpty());
        // A known combination still runs after the ignored ones.
        f.dispatch.hotkeyPressed(parseHotkey("ctrl+f2"));
        QCOMPARE(f.ran, QStringList{"aToggleRecordNew"});
    }

    void unregisterLetsGoOfAll()
    {
        Fixture f;
        f.dispatch.applyHotkeySettings({"ctrl+f1", "ctrl+f2", "ctrl+f3"});
        f.dispatch.unregisterHotkeys();
        // Both sides must be empty: a grab left in the backend would keep the keys from other
        // programs, and a left registration would still be counted.
        QVERIFY(f.backend.grabbed().isEmpty());
        QCOMPARE(f.dispatch.registry().hotkeyCount(), 0);
    }

    void storedRows()
    {
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        // A fresh storage has no key in any row, so nothing is grabbed until the user chooses
        // something.
        QCOMPARE(hotkeyTexts(s), (Texts{"", "", ""}));
        s.setValue(HotkeyEntry::box(2, 'c'), true);
        s.setValue(HotkeyEntry::box(2, 's'), true);
        // The stored key is its place in the key list, counted from 0 with F1 first, so 8 is F9.
        // It is kept as text, as in the file.
        s.setValue(HotkeyEntry::key(2), "8"); // F9
        s.setValue(HotkeyEntry::box(3, 'w'), true); // boxes without a key
        QCOMPARE(hotkeyTexts(s), (Texts{"", "ctrl+shift+f9", ""}));
        // The four modifier boxes, then the place in the key list. The text always names the
        // modifiers in the order win, ctrl, shift, alt, however they were chosen.
        HotkeyRowChoice all{true, true, true, true, 27};
        storeHotkeyRow(s, 1, all);
        QCOMPARE(hotkeyRow(s, 1).text(), QString("win+ctrl+shift+alt+num5"));
        // Storing a row replaces it whole: the four boxes set just before must be cleared, or they
        // would show up in front of "insert".
        storeHotkeyRow(s, 1, HotkeyRowChoice{false, false, false, false, 20});
        QCOMPARE(hotkeyRow(s, 1).text(), QString("insert"));
    }

    void storedFileWithBadRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("appconfig.json");
        // One kind of damage after the other: a place past the end of the key list, a negative
        // one, a key name instead of a number, a box text that is neither 0 nor 1, and a real JSON
        // true where a text belongs.
        const QJsonObject form{
            {"k1key", QJsonObject{{"ItemIndex", "76"}}},
            {"k1c", QJsonObject{{"Checked", "1"}}},
            {"k2key", QJsonObject{{"ItemIndex", "-7"}}},
            {"k2a", QJsonObject{{"Checked", "yes please"}}},
            {"k3key", QJsonObject{{"ItemIndex", "F9"}}},
            {"k3s", QJsonObject{{"Checked", QJsonValue(true)}}},
        };
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"hotkeySettingsForm", form}}}}).toJson());
        f.close();
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        s.setFileName(path);
        // Bad values do not make the reading fail; they are dealt with row by row when the rows
        // are asked for.
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        // Out of the list or no number: no key (never the first item, a bare F1).
        QCOMPARE(hotkeyRow(s, 1).keyIndex, -1);
        QCOMPARE(hotkeyRow(s, 2).keyIndex, -1);
        QCOMPARE(hotkeyRow(s, 3).keyIndex, -1);
        // Row 1 has its Ctrl box validly checked, but modifiers without a key make no hotkey.
        QCOMPARE(hotkeyTexts(s), (Texts{"", "", ""}));
        QVERIFY(!hotkeyRow(s, 3).shift); // not a text: ignored
        // Everything is written back in the designed layout.
        QVERIFY(s.write());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject back = QJsonDocument::fromJson(f.readAll())
                                     .object()["TApplication"]
                                     .toObject()["hotkeySettingsForm"]
                                     .toObject();
        // The unusable value is kept as it was read and not replaced. An entry the file did not
        // have, such as k1w, is written with its default.
        QCOMPARE(back["k2key"].toObject()["ItemIndex"].toString(), QString("-7"));
        QCOMPARE(back["k1w"].toObject()["Checked"].toString(), QString("0"));
    }

    void waylandSessionNote()
    {
        // The variable belongs to the whole process and later tests would see the change, so it is
        // put back at the end. A null array means it was not set at all, which differs from set
        // but empty.
        const QByteArray saved = qgetenv("XDG_SESSION_TYPE");
        qputenv("XDG_SESSION_TYPE", "wayland");
        // On Wayland the note points to the command line option as another way to start a
        // recording; on X11, or with the variable missing, there is no note.
        QVERIFY(hotkeySessionNote().contains("--toggle-record"));
        qputenv("XDG_SESSION_TYPE", "x11");
        QVERIFY(hotkeySessionNote().isEmpty());
        qunsetenv("XDG_SESSION_TYPE");
        QVERIFY(hotkeySessionNote().isEmpty());
        // Where the desktop assigns the keys, in any session, that is what is said.
        QVERIFY(hotkeySessionNote(true).contains("desktop assigns"));
        if (!saved.isNull())
            qputenv("XDG_SESSION_TYPE", saved);
    }

    // The shortcut portal's way: the three commands bound by name with their
    // wishes (none grabbed), activations run them, and each row tells the
    // keys the desktop gave instead of the wish.
    void desktopAssignedKeys()
    {
        Fixture f;
        // Has to be set before applying, because it decides whether the rows are grabbed one by
        // one or bound by name in a single call.
        f.backend.setAssignsKeys(true);
        f.dispatch.applyHotkeySettings({"", "ctrl+alt+f9", "win+num5"});
        // Four actions for three rows: pausing has no row in these settings and is bound as well,
        // after the others.
        QCOMPARE(f.backend.calls(), QStringList{"bind 4 actions"});
        QCOMPARE(f.dispatch.registry().hotkeyCount(), 0);
        const QList<ShortcutAction> bound = f.backend.boundActions();
        QCOMPARE(bound.size(), 4);
        QCOMPARE(bound[3].id, QString("aTogglePauseRecording"));
        QCOMPARE(bound[3].description, QString("Pause/resume recording"));
        QCOMPARE(bound[0].id, QString("aToggleMainWindow"));
        QCOMPARE(bound[0].description, QString("Show/hide main window"));
        // A row without a text is bound too, with no wished keys, so that the desktop can still
        // give it some.
        QCOMPARE(bound[0].preferred, HotkeyCode(0));
        QCOMPARE(bound[1].id, QString("aToggleRecordNew"));
        QCOMPARE(bound[1].preferred, parseHotkey("ctrl+alt+f9"));
        QCOMPARE(bound[2].preferred, parseHotkey("win+num5"));
        // Nothing is said before the desktop answers.
        QCOMPARE(f.dispatch.rowProblem(2), QString());
        QCOMPARE(f.dispatch.problemNotice(), QString());

        // The answer maps action names to the keys given. An empty text means that the action is
        // known but has no keys yet, and it gets its own message below.
        f.backend.assignKeys({{"aToggleRecordNew", "Ctrl+Alt+F10"}, {"aTogglePlayLast", ""}});
        QCOMPARE(f.dispatch.assignedKeys(2), QString("Ctrl+Alt+F10"));
        // The wish was Ctrl+Alt+F9, so the row has to show the keys that really work and not the
        // ones the user typed.
        QCOMPARE(f.dispatch.rowProblem(2), QString("the desktop gives it Ctrl+Alt+F10."));
        QCOMPARE(f.dispatch.rowProblem(3), QString("the desktop has given it no keys yet."));

        f.backend.activate("aToggleRecordNew");
        f.backend.activate("aQuit"); // never bound: nothing
        QCOMPARE(f.ran, QStringList{"aToggleRecordNew"});
        // A combination press means nothing here: the desktop owns the keys.
        QVERIFY(!f.backend.press(parseHotkey("ctrl+alt+f9")));

        // Applying again binds anew and forgets the old answer until the next.
        f.dispatch.applyHotkeySettings({"", "", ""});
        // One bind call for each time the settings are applied, also when all rows are empty.
        QCOMPARE(f.backend.calls().size(), 2);
        QCOMPARE(f.dispatch.rowProblem(2), QString());
    }

    void warnings_data()
    {
        QTest::addColumn<QString>("text");
        // Only the beginning of the warning is compared; an empty text means that there must be no
        // warning.
        QTest::addColumn<QString>("startsWith");
        QTest::newRow("vt switch") << "ctrl+alt+f1" << "Ctrl+Alt+F1 may never arrive";
        QTest::newRow("vt switch with shift") << "ctrl+shift+alt+f12" << "Ctrl+Shift+Alt+F12 may never arrive";
        QTest::newRow("video mode") << "ctrl+alt+plus" << "Ctrl+Alt+Plus may never arrive";
        // The win modifier is shown to the user as Super.
        QTest::newRow("video mode minus") << "win+ctrl+alt+minus" << "Super+Ctrl+Alt+Minus may never arrive";
        QTest::newRow("bare key") << "f9" << "F9 without Win, Shift, Ctrl or Alt";
        // A bare letter would be taken away from typing in every program, so it is warned about
        // like a bare function key.
        QTest::newRow("bare letter") << "a" << "A without";
        QTest::newRow("fine") << "ctrl+shift+f9" << "";
        // The warning about function keys needs Ctrl and Alt together; with one of the two the
        // combination is fine.
        QTest::newRow("ctrl alone with f1") << "ctrl+f1" << "";
        QTest::newRow("ctrl+alt+letter") << "ctrl+alt+r" << "";
        QTest::newRow("empty") << "" << "";
    }
    void warnings()
    {
        QFETCH(QString, text);
        QFETCH(QString, startsWith);
        const QString warning = hotkeyWarning(text);
        if (startsWith.isEmpty())
            QVERIFY2(warning.isEmpty(), qPrintable(warning));
        else
            QVERIFY2(warning.startsWith(startsWith), qPrintable(warning));
    }

    // The first start's offer: the first combination no one holds, asked
    // once whatever the answer, stored as the record row on Yes, never asked
    // when a record hotkey is set.
    void firstHotkeyOffer_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("recordRowSet");
        QTest::addColumn<QString>("suggested"); // "" when not asked
        QTest::addColumn<QString>("stored");
        QTest::newRow("first free") << QStringList{} << true << false << "ctrl+alt+r" << "ctrl+alt+r";
        // The candidates are tried in order, so with ctrl+alt+r taken the next one, ctrl+alt+m, is
        // suggested and stored.
        QTest::newRow("first taken") << QStringList{"ctrl+alt+r"} << true << false << "ctrl+alt+m" << "ctrl+alt+m";
        QTest::newRow("declined") << QStringList{} << false << false << "ctrl+alt+r" << "";
        // The user's own ctrl+f9 must come through unchanged, even though a Yes is waiting in the
        // prompter.
        QTest::newRow("record row set") << QStringList{} << true << true << "" << "ctrl+f9";
        // With no free combination there is nothing to suggest, so no question is asked and the
        // record row stays empty.
        QTest::newRow("all taken") << FirstHotkeyOffer::candidates() << true << false << "" << "";
    }
    void firstHotkeyOffer()
    {
        QFETCH(QStringList, taken);
        QFETCH(bool, yes);
        QFETCH(bool, recordRowSet);
        QFETCH(QString, suggested);
        QFETCH(QString, stored);
        JsonPropStorage s(hotkeySettingsWindowName, hotkeySettingsEntries());
        if (recordRowSet)
            storeHotkeyRow(s, 2, FirstHotkeyOffer::choiceOfText("ctrl+f9"));
        ScriptedPrompter prompter;
        prompter.answers.enqueue(yes);
        // Stands in for asking the system whether a combination is free: whatever the data row
        // lists as taken is not.
        const auto isFree = [&taken](const QString &text) { return !taken.contains(text); };
        const FirstHotkeyOffer::Outcome outcome = FirstHotkeyOffer::offer(s, prompter, isFree);
        QCOMPARE(prompter.questions.size(), suggested.isEmpty() ? 0 : 1);
        if (!suggested.isEmpty()) {
            // The question shows the combination in its display form, while the storage holds the
            // plain one.
            QVERIFY(prompter.questions.first().contains(displayHotkey(suggested)));
            QVERIFY(prompter.questions.first().contains("Settings \u2192 Hotkey settings"));
            QCOMPARE(outcome, yes ? FirstHotkeyOffer::Outcome::Taken : FirstHotkeyOffer::Outcome::Declined);
        }
        QCOMPARE(hotkeyRow(s, 2).text(), stored);
        QCOMPARE(hotkeyRow(s, 1).text(), QString());
        // Once only.
        QCOMPARE(FirstHotkeyOffer::offer(s, prompter, isFree), FirstHotkeyOffer::Outcome::NotAsked);
        QCOMPARE(prompter.questions.size(), suggested.isEmpty() ? 0 : 1);
        // The offer counts as made even when every candidate was taken and nothing was asked. Only
        // a record row that was already set leaves the mark off.
        QCOMPARE(s.flag(HotkeyEntry::firstOfferMade), !recordRowSet);
    }

    // Every offered combination is one of the key lists' texts, round trip.
    void offeredCombinationsFitTheRows()
    {
        for (const QString &text : FirstHotkeyOffer::candidates()) {
            const HotkeyRowChoice c = FirstHotkeyOffer::choiceOfText(text);
            // -1 would mean that the key is not in the list: such a candidate could be offered but
            // not stored in the row.
            QVERIFY2(c.keyIndex >= 0, qPrintable(text));
            // Compared as codes and not as texts, so a different order of the modifiers in the two
            // spellings does not matter.
            QCOMPARE(parseHotkey(c.text()), parseHotkey(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestHotkeyDispatch)
#include "tst_hotkeydispatch.moc"
