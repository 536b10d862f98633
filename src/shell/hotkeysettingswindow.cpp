/*
 * Lets the user edit the global hotkeys row by row, with the storage as the one place that holds
 * the current choice. A change in a box or key list goes through storeRow, which writes the row,
 * updates its capture field and has refreshNotes work out the warnings again from the storage. A
 * captured combination first sets the controls with m_loading on, then takes the same path once.
 * The notes decide the window's height, the column widths its width. Closing reverts nothing, and
 * no hotkey is registered here.
 */
#include "shell/hotkeysettingswindow.h"

#include "app/hotkeysettingsstore.h"
#include "general/jsonpropstorage.h"
#include "general/text.h"
#include "hotkeys/hotkeytext.h"
#include "shell/dialogplacement.h"
#include "shell/hotkeycapturefield.h"
#include "shell/optionlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int clientWidth = 505;
constexpr int clientHeight = 207;
constexpr int panelHeight = 40;
// One top for each row, 30 pixels apart; the assertion stops the build when the row count changes
// without this list. The notes start where a next row would, at 122 + 30 = 152.
constexpr int rowTop[] = {32, 62, 92, 122};
static_assert(std::size(rowTop) == hotkeyRowCount);
constexpr int notesTop = 152;
constexpr int captureWidth = 140;
}

// The storage is kept by reference and must outlive the window. build comes first because
// loadControls writes into the widgets it makes.
HotkeySettingsWindow::HotkeySettingsWindow(JsonPropStorage &storage,
                                           std::function<QString(int, const QString &)> problemOf, QWidget *parent)
    : QDialog(parent)
    , m_storage(storage)
    , m_problemOf(std::move(problemOf))
{
    setObjectName(QStringLiteral("hotkeySettingsForm"));
    setWindowTitle(QStringLiteral("Set global hotkeys"));
    setModal(true);
    build();
    loadControls();
}

void HotkeySettingsWindow::build()
{
    auto *shady = new QFrame(this);
    shady->setObjectName(QStringLiteral("shady"));
    shady->setAutoFillBackground(true);
    shady->setBackgroundRole(QPalette::Light);
    shady->lower();

    const char *labelNames[] = {"label5", "label4", "label3", "label6"};
    for (int i = 0; i < hotkeyRowCount; ++i) {
        const int row = i + 1;
        const int y = rowTop[i];
        auto *label = new QLabel(hotkeyRowCaption(row), this);
        label->setObjectName(QLatin1String(labelNames[i]));
        label->setGeometry(24, y, 170, 24);
        Row &r = m_rows[std::size_t(i)];
        const QString rowCaption = trimControl(hotkeyRowCaption(row));
        // Makes one modifier box, named by row and letter: row 2 with 'c' is "k2c". The x given
        // here is only a first place, since placeColumns sets the geometry again.
        auto box = [this, row, y, rowCaption](char which, const QString &caption, int x) {
            auto *b = new QCheckBox(caption, this);
            b->setObjectName(QStringLiteral("k%1%2").arg(row).arg(QLatin1Char(which)));
            // Four rows of the same boxes: each is named with its row.
            b->setAccessibleName(caption + QStringLiteral(" for ") + rowCaption);
            b->setProperty("tag", row);
            b->move(x, y);
            connect(b, &QCheckBox::toggled, this, [this, row] { storeRow(row); });
            return b;
        };
        // The stored entry says "w"; the key is called Super on this system.
        r.win = box('w', QStringLiteral("Super"), 199);
        r.shift = box('s', QStringLiteral("Shift"), 241);
        r.ctrl = box('c', QStringLiteral("Ctrl"), 286);
        r.alt = box('a', QStringLiteral("Alt"), 327);
        r.key = new OptionList(this);
        r.key->setObjectName(QStringLiteral("k%1key").arg(row));
        r.key->setProperty("tag", row);
        r.key->setEditable(false);
        r.key->addItems(hotkeyKeyItems());
        r.key->setMaxVisibleItems(20);
        // A list below the box, 20 items tall, instead of one over it as tall as the screen.
        r.key->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        r.key->setGeometry(370, y, 109, 24);
        r.key->setAccessibleName(QStringLiteral("Key for ") + rowCaption);
        label->setBuddy(r.key);
        // Connected only after the list is filled: adding items to an empty combo box can change
        // its current index, and storeRow would then overwrite the stored row and use a capture
        // field that does not exist yet.
        connect(r.key, &QComboBox::currentIndexChanged, this, [this, row] { storeRow(row); });
        r.capture = new HotkeyCaptureField(this);
        r.capture->setObjectName(QStringLiteral("k%1capture").arg(row));
        r.capture->setAccessibleName(QStringLiteral("Press the keys for ") + rowCaption);
        connect(r.capture, &HotkeyCaptureField::captured, this,
                [this, row](const HotkeyRowChoice &choice) { takeCapturedChoice(row, choice); });
        r.sign = new QLabel(this);
        r.sign->setObjectName(QStringLiteral("k%1note").arg(row));
        r.sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        r.sign->setAccessibleName(QStringLiteral("Warning for ") + rowCaption);
        r.sign->hide();
    }

    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("hotkeyNotes"));
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->setTextFormat(Qt::PlainText);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto *edge = new QFrame(m_panel);
    edge->setObjectName(QStringLiteral("panel1TopEdge"));
    edge->setAutoFillBackground(true);
    edge->setBackgroundRole(QPalette::Dark);
    auto *done = new QPushButton(QStringLiteral("Done"), m_panel);
    done->setObjectName(QStringLiteral("bDone"));
    done->resize(77, 29);
    // Enter pressed in a capture field gets here too, because the field ignores it when no
    // modifier is held.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    // Sets m_width, which the geometry below depends on.
    placeColumns();
    edge->setGeometry(0, 0, m_width, 1);
    done->move(m_width - 77 - 5, 5);
    setFixedSize(m_width, clientHeight);
    shady->setGeometry(175, 0, m_width - 175, clientHeight - panelHeight);
    m_panel->setGeometry(0, clientHeight - panelHeight, m_width, panelHeight);
}

// Places the cells column by column, so that a column starts at the same x in all rows. A start is
// the larger of the designed place and the end of the column before: if the widest Super box takes
// 60 pixels, Shift starts at 199 + 60 + 2 = 261 instead of 241.
void HotkeySettingsWindow::placeColumns()
{
    // The designed places, moved right only where this font's captions
    // need more room than they give.
    const int designed[] = {199, 241, 286, 327, 370, 485};
    int x = designed[0];
    for (int column = 0; column < 6; ++column) {
        x = std::max(x, designed[column]);
        int widest = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const Row &r = m_rows[i];
            QWidget *const cells[] = {r.win, r.shift, r.ctrl, r.alt, r.key, r.capture};
            QWidget *w = cells[column];
            const int width = column == 4 ? 109 : column == 5 ? captureWidth : w->sizeHint().width();
            w->setGeometry(x, rowTop[i], width, 24);
            widest = std::max(widest, width);
            if (column == 5)
                r.sign->setGeometry(x + width + 5, rowTop[i] + 4, 16, 16);
        }
        x += widest + (column == 4 ? 6 : 2);
    }
    // Leaves room for the warning sign and a margin after the capture field. With the designed
    // places x ends at 485 + 140 + 2 = 627, which gives a width of 651.
    m_width = std::max(clientWidth, x + 3 + 16 + 5);
}

void HotkeySettingsWindow::loadControls()
{
    // Setting the controls fires their change signals; without this flag storeRow would write
    // half-loaded rows back to the storage.
    m_loading = true;
    for (int row = 1; row <= hotkeyRowCount; ++row) {
        const HotkeyRowChoice c = hotkeyRow(m_storage, row);
        Row &r = m_rows[std::size_t(row - 1)];
        r.win->setChecked(c.win);
        r.shift->setChecked(c.shift);
        r.ctrl->setChecked(c.ctrl);
        r.alt->setChecked(c.alt);
        r.key->setCurrentIndex(c.keyIndex);
        r.capture->showChoice(c);
    }
    m_loading = false;
    refreshNotes();
}

// Writes the whole row, whichever control changed. The storage must be written before
// refreshNotes, which reads the rows from there and not from the controls.
void HotkeySettingsWindow::storeRow(int row)
{
    if (m_loading)
        return;
    const Row &r = m_rows[std::size_t(row - 1)];
    HotkeyRowChoice c;
    c.win = r.win->isChecked();
    c.shift = r.shift->isChecked();
    c.ctrl = r.ctrl->isChecked();
    c.alt = r.alt->isChecked();
    c.keyIndex = r.key->currentIndex();
    storeHotkeyRow(m_storage, row, c);
    r.capture->showChoice(c);
    refreshNotes();
}

void HotkeySettingsWindow::takeCapturedChoice(int row, const HotkeyRowChoice &choice)
{
    Row &r = m_rows[std::size_t(row - 1)];
    // Held back until all five controls are set, so that no half combination is stored or warned
    // about. The explicit storeRow afterwards also runs when the press equals the present choice
    // and no control changes; it then replaces the field's modifier preview.
    m_loading = true;
    r.win->setChecked(choice.win);
    r.shift->setChecked(choice.shift);
    r.ctrl->setChecked(choice.ctrl);
    r.alt->setChecked(choice.alt);
    r.key->setCurrentIndex(choice.keyIndex);
    m_loading = false;
    storeRow(row);
}

// A warning about the combination itself goes before a problem reported by the caller. The caller
// is asked only about a row that has a hotkey, and may have passed an empty function.
QString HotkeySettingsWindow::rowNote(int row) const
{
    const QString text = hotkeyRow(m_storage, row).text();
    const QString warning = hotkeyWarning(text);
    if (!warning.isEmpty())
        return warning;
    return m_problemOf && !text.isEmpty() ? m_problemOf(row, text) : QString();
}

// Replaces the default note that the constructor has already shown; the window's height may change
// with it.
void HotkeySettingsWindow::setSessionNote(const QString &note)
{
    m_sessionNote = note;
    refreshNotes();
}

QString HotkeySettingsWindow::notesText() const
{
    return m_notes->text();
}

void HotkeySettingsWindow::refreshNotes()
{
    QStringList notes;
    for (int row = 1; row <= hotkeyRowCount; ++row) {
        const QString note = rowNote(row);
        QLabel *sign = m_rows[std::size_t(row - 1)].sign;
        sign->setVisible(!note.isEmpty());
        sign->setToolTip(note);
        sign->setAccessibleDescription(note);
        if (!note.isEmpty())
            notes << hotkeyRowCaption(row) + QStringLiteral(": ") + note;
    }
    // Comes first and belongs to no row, so it lights no sign.
    if (!m_sessionNote.isEmpty())
        notes.prepend(m_sessionNote);
    m_notes->setText(notes.join(QLatin1Char('\n')));
    // The notes get room below the rows; without notes the window keeps its designed size.
    const int width = m_width - 24 - 8;
    const int notesHeight = notes.isEmpty() ? 0 : m_notes->heightForWidth(width);
    // Without notes the sum is 152 + 0 + 8 + 40 = 200, so the designed 207 holds; notes 60 pixels
    // high give 260. The height shrinks again when notes go away.
    const int height = std::max(clientHeight, notesTop + notesHeight + 8 + panelHeight);
    m_notes->setGeometry(24, notesTop, width, notesHeight);
    m_notes->setVisible(!notes.isEmpty());
    setFixedSize(m_width, height);
    // The shaded area and the button panel follow the new height, or the panel would stay where
    // the notes now are.
    if (QWidget *shady = findChild<QWidget *>(QStringLiteral("shady")))
        shady->setGeometry(175, 0, m_width - 175, height - panelHeight);
    m_panel->setGeometry(0, height - panelHeight, m_width, panelHeight);
}

void HotkeySettingsWindow::showEvent(QShowEvent *event)
{
    // Its size is fixed by its rows and notes: only the place is restored.
    restoreDialogPlacement(*this, &m_storage, size());
    QDialog::showEvent(event);
}

// Done, Esc and the close box all end here. The result makes no difference to the entries, as each
// change was stored when it was made.
void HotkeySettingsWindow::done(int result)
{
    // From here on the window keeps the place the user gives it.
    storeDialogPlacement(*this, &m_storage);
    QDialog::done(result);
}
