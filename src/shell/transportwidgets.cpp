/*
 * Builds the recording indicator, the player bar and the tray pictures, and shows on them what the
 * transport logic reports. The constructor makes all three, so the setters can use those widgets
 * without null tests; panel buttons are added later by others and are looked up by name. State
 * travels inwards through the setters. Some of them also emit a signal, so that other parts of the
 * window can follow without asking. Changes to the recording status are spoken through the
 * window's announcer as well as drawn.
 */
#include "shell/transportwidgets.h"
#include "app/actionnames.h"

#include "panes/notegrid.h"
#include "shell/levelmeter.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/mediapanel.h"
#include "shell/positionslider.h"
#include "shell/traypictures.h"
#include "app/transportstate.h"
#include "general/spokentime.h"
#include "shell/announcer.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The hex notes hold blue, green, red in that order: $DF9700 is blue 223, green 151, red 0, which
// QColor takes the other way round.
const QColor openingColour(0, 151, 223);   // $DF9700
const QColor playingColour(102, 204, 255); // 16764006 ($FFCC66)

// The indicator's words for each recording status.
QString recordingStatusText(RecordingStatus status)
{
    switch (status) {
    case RecordingStatus::Wait:
        return QStringLiteral("WAIT");
    case RecordingStatus::Recording:
        return QStringLiteral("RECORDING");
    case RecordingStatus::Saving:
        return QStringLiteral("SAVING");
    case RecordingStatus::Compressing:
        return QStringLiteral("COMPRESSING");
    case RecordingStatus::Paused:
        return QStringLiteral("PAUSED");
    }
    // Reached by a value outside the enumeration; the caption is then empty.
    return {};
}

const QString finishHint = QStringLiteral("Finish recording (Enter)");

// Red while the sound is taken, dimmed while a pause holds it.
QString indicatorStyle(bool paused)
{
    // The style is tied to the object's name because QLabel is a QFrame too: a plain QFrame rule
    // would paint the labels inside as well.
    return paused ? QStringLiteral("QFrame#recordingIndicator { background: rgb(90,40,40); }")
                  : QStringLiteral("QFrame#recordingIndicator { background: rgb(170,0,0); }");
}

// The same as a person says it: "Recording", not "RECORDING".
QString spokenRecordingStatus(RecordingStatus status)
{
    // "RECORDING" becomes "R" plus "ecording". An empty caption stays empty.
    const QString shown = recordingStatusText(status);
    return shown.left(1) + shown.mid(1).toLower();
}
}

TransportWidgets::TransportWidgets(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    buildIndicators();
    buildPlayerBar();
    buildTrayPictures();
}

void TransportWidgets::buildIndicators()
{
    QWidget *header = m_window.headerPanel();
    // Null if the header has no horizontal layout. The widgets are still made then, so the setters
    // keep working, but they are not put in a row.
    auto *row = qobject_cast<QHBoxLayout *>(header->layout());

    m_playbackStatus = new QLabel(header);
    m_playbackStatus->setObjectName(QStringLiteral("playbackStatus"));
    m_playbackStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_playbackStatus->hide();

    m_indicator = new QFrame(header);
    m_indicator->setObjectName(QStringLiteral("recordingIndicator"));
    m_indicator->setToolTip(finishHint);
    // Starts out matching the caption below; setRecordingStatus later changes the two together.
    m_indicator->setAccessibleName(spokenRecordingStatus(RecordingStatus::Recording));
    m_indicator->setAccessibleDescription(finishHint);
    // A frame takes no focus by default; this lets Tab and a click reach it.
    m_indicator->setFocusPolicy(Qt::StrongFocus);
    m_indicator->setFixedSize(170, 56);
    m_indicator->setAttribute(Qt::WA_StyledBackground);
    m_indicator->setStyleSheet(indicatorStyle(false));
    auto *box = new QVBoxLayout(m_indicator);
    box->setContentsMargins(10, 4, 10, 5);
    box->setSpacing(2);
    m_recordingStatus = new QLabel(recordingStatusText(RecordingStatus::Recording), m_indicator);
    m_recordingStatus->setObjectName(QStringLiteral("recordingStatus"));
    m_recordingStatus->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12pt;"));
    m_recTimer = new QLabel(QStringLiteral("00:00:00.000"), m_indicator);
    m_recTimer->setObjectName(QStringLiteral("recTimer"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_recTimer->setFont(fixed);
    m_recTimer->setStyleSheet(QStringLiteral("color: yellow;"));
    m_recTimer->setAccessibleName(QStringLiteral("Recording time"));
    m_level = new LevelMeter(m_indicator);
    box->addWidget(m_recordingStatus);
    box->addWidget(m_recTimer);
    box->addWidget(m_level);
    m_indicator->hide();

    if (row) {
        row->addWidget(m_playbackStatus);
        row->addWidget(m_indicator);
    }
}

void TransportWidgets::buildPlayerBar()
{
    auto *bar = new QWidget(m_window.headerPanel()->parentWidget());
    bar->setObjectName(QStringLiteral("playerBar"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(0);
    auto *texts = new QHBoxLayout;
    m_sliderMinTime = new QLabel(bar);
    m_sliderMinTime->setObjectName(QStringLiteral("sliderMinTime"));
    m_sliderText = new QLabel(bar);
    m_sliderText->setObjectName(QStringLiteral("sliderText"));
    m_sliderMaxTime = new QLabel(bar);
    m_sliderMaxTime->setObjectName(QStringLiteral("sliderMaxTime"));
    m_sliderMaxTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texts->addWidget(m_sliderMinTime);
    // The caption takes the spare width, which pushes the two times to the ends of the bar.
    texts->addWidget(m_sliderText, 1);
    texts->addWidget(m_sliderMaxTime);
    column->addLayout(texts);
    m_sliderMinTime->setAccessibleName(QStringLiteral("Played time"));
    m_sliderMaxTime->setAccessibleName(QStringLiteral("Length"));
    m_sliderText->setAccessibleName(QStringLiteral("Playing note"));
    m_slider = new PositionSlider(bar);
    column->addWidget(m_slider);
    // Appended at the end of the note area. The move-to-folder panel is inserted at an index of
    // the same layout, so the order here matters to it.
    m_window.noteAreaLayout()->addWidget(bar);
}

void TransportWidgets::buildTrayPictures()
{
    // Hidden holders of the four pictures, as the tray takes them.
    auto *holder = new QWidget(&m_window);
    holder->setObjectName(QStringLiteral("trayImages"));
    holder->hide();
    // The order must follow TrayPicture: the loop casts the index to that type, and trayIcon casts
    // back to find the button. A new picture needs a place in both lists, in the loop's limit and
    // in the array.
    const char *names[] = {"tiDefault", "tiRecord", "tiPlayback", "tiBusy"};
    const char *spoken[] = {"Tray picture", "Tray picture while recording", "Tray picture while playing",
                            "Tray picture while busy"};
    for (int i = 0; i < 4; ++i) {
        m_trayImages[i] = new QToolButton(holder);
        m_trayImages[i]->setObjectName(QString::fromLatin1(names[i]));
        m_trayImages[i]->setAccessibleName(QString::fromLatin1(spoken[i]));
        m_trayImages[i]->setFocusPolicy(Qt::NoFocus);
        m_trayImages[i]->setIcon(trayPictureIcon(TrayPicture(i)));
    }
}

QIcon TransportWidgets::trayIcon(TrayPicture picture) const
{
    // The value must be one of the four pictures, as the index is not checked.
    return m_trayImages[int(picture)]->icon();
}

void TransportWidgets::setTransportState(TransportState state)
{
    m_state = state;
    MainActions &actions = m_window.actions();
    // The two lists hold names with an enabled flag. A name beginning with "sb", such as
    // "sbPause", is a button on the media panel; other names are looked up among the actions.
    for (const auto &[control, enabled] : transportEnabling(state) + transportExtrasEnabling(state)) {
        if (control.startsWith(QLatin1String("sb"))) {
            // A button that has not been added yet is passed over, so this has to be called again
            // once it is there.
            if (auto *button = m_window.mediaPanel()->findChild<QToolButton *>(control))
                button->setEnabled(enabled);
        } else if (QAction *item = actions[control]) {
            item->setEnabled(enabled);
        }
    }
}

void TransportWidgets::setTrayIcon(TrayPicture picture)
{
    m_trayPicture = picture;
    // The icon travels with the signal, so a receiver need not know the holders.
    Q_EMIT trayIconChanged(trayIcon(picture));
}

void TransportWidgets::focusNoteList()
{
    m_window.noteGrid()->setFocus();
}

void TransportWidgets::showRecordingIndicator(bool visible)
{
    // Asks whether the indicator itself was hidden. isVisible would also be false while the main
    // window is out of sight, and a recording ended from the tray would then go unannounced.
    const bool wasShown = !m_indicator->isHidden();
    m_indicator->setVisible(visible);
    if (visible) {
        // The meter starts from zero and does not show the last level of the previous recording.
        m_level->setLevel(0);
        // Takes the focus from wherever it was, in line with the hint that Enter finishes the
        // recording.
        m_indicator->setFocus();
    }
    // Showing it twice is announced once. The indicator's own name is spoken, so a status set
    // beforehand is the one heard: "Wait" if it is waiting, not "Recording".
    if (visible != wasShown)
        m_window.announcer().announce(visible ? m_indicator->accessibleName() : QStringLiteral("Recording ended"));
}

void TransportWidgets::setRecordingStatus(RecordingStatus status)
{
    m_recordingStatus->setText(recordingStatusText(status));
    // Set while hidden too, because showRecordingIndicator speaks this name when it comes up.
    m_indicator->setAccessibleName(spokenRecordingStatus(status));
    if (!m_indicator->isHidden())
        m_window.announcer().announce(spokenRecordingStatus(status));
}

void TransportWidgets::setRecTimer(const QString &text)
{
    m_recTimer->setText(text);
    // The time in whole seconds, as "where am I" reads it on the indicator.
    const std::optional<qint64> ms = clockTextMs(text);
    // A text that cannot be read as a time leaves the hint alone as the description.
    const QString description = ms ? spokenDuration(*ms) + QStringLiteral(", ") + finishHint : finishHint;
    // The timer text runs in milliseconds and the description in seconds, so steps such as
    // 00:00:05.100 to 00:00:05.200 change nothing and a screen reader is not notified.
    if (m_indicator->accessibleDescription() != description)
        m_indicator->setAccessibleDescription(description);
}

void TransportWidgets::setSaveRecordingEnabled(bool enabled)
{
    m_window.actions()[NoteMenu::saveRecording]->setEnabled(enabled);
}

void TransportWidgets::setRecordChecked(bool checked)
{
    // Kept before the signal goes out, so a receiver that asks back gets the new value.
    m_recordChecked = checked;
    Q_EMIT recordCheckedChanged(checked);
}

void TransportWidgets::showPlaybackStatus(PlaybackStatus status)
{
    // The two-line captions, with this platform's line break.
    switch (status) {
    case PlaybackStatus::Hidden:
        // Leaves at once, as the show() at the end is meant for the other two states.
        m_playbackStatus->hide();
        return;
    case PlaybackStatus::Opening:
        m_playbackStatus->setText(QStringLiteral("OPENING\nFILE ..."));
        // name() gives the colour as a style sheet takes it: 0, 151, 223 becomes #0097df.
        m_playbackStatus->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(openingColour.name()));
        break;
    case PlaybackStatus::Playing:
        m_playbackStatus->setText(QStringLiteral("PLAYING\nBACK"));
        m_playbackStatus->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(playingColour.name()));
        break;
    }
    m_playbackStatus->show();
}

void TransportWidgets::setSliderMaximum(int maximum)
{
    m_slider->setMaximum(maximum);
}

void TransportWidgets::setSliderPosition(int position)
{
    // QSlider holds the value within its range: with a maximum of 10000, 12000 ends up as 10000.
    // For a larger range, set the maximum first.
    m_slider->setValue(position);
}

void TransportWidgets::setSliderEnabled(bool enabled)
{
    // While disabled the slider gets no mouse or key input, so no seeking reaches the player from
    // it.
    m_slider->setEnabled(enabled);
}

void TransportWidgets::setSliderTexts(const QString &minTime, const QString &maxTime, const QString &caption)
{
    m_sliderMinTime->setText(minTime);
    m_sliderMaxTime->setText(maxTime);
    m_sliderText->setText(caption);
}

void TransportWidgets::setPlayChecked(bool checked)
{
    m_playChecked = checked;
    Q_EMIT playCheckedChanged(checked);
}

void TransportWidgets::beep(int, int)
{
    // Both arguments are ignored: the desktop's own beep has no pitch or length to set.
    QApplication::beep();
}

void TransportWidgets::setInputLevel(double level)
{
    m_level->setLevel(level);
}

void TransportWidgets::setRecordingPaused(bool paused)
{
    m_recordingPaused = paused;
    m_indicator->setStyleSheet(indicatorStyle(paused));
    // Otherwise the last level would stay drawn during the pause. On resuming, the meter waits for
    // the next level reported.
    if (paused)
        m_level->setLevel(0);
    // The item names what it will do next, so it offers to resume while paused.
    m_window.actions()[MainMenu::pauseRecording]->setText(paused ? QStringLiteral("&Resume recording")
                                                                 : QStringLiteral("&Pause recording"));
    // Null until the transport binding has added the button.
    if (auto *button = m_window.mediaPanel()->findChild<QToolButton *>(QStringLiteral("sbPause"))) {
        button->setText(paused ? QStringLiteral("RESUME") : QStringLiteral("PAUSE"));
        // The spoken name was given its own text when the button was made, so changing the caption
        // alone would leave a screen reader saying "Pause recording".
        button->setAccessibleName(paused ? QStringLiteral("Resume recording") : QStringLiteral("Pause recording"));
    }
    // Sent last, when the flag, the menu item and the button already agree.
    Q_EMIT recordingPausedChanged(paused);
}
