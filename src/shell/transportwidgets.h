#pragma once
// The recorder's and the player's views on the main window: the recording
// indicator and the playback status in the black header, the player bar
// under the note list, the twelve transport controls and the tray pictures.

#include "audio/audioviews.h"

#include <QIcon>
#include <QObject>

class LevelMeter;
class MainWindow;
class PositionSlider;
class QFrame;
class QLabel;
class QToolButton;

class TransportWidgets : public QObject, public TransportView, public RecorderView, public PlayerView
{
    Q_OBJECT
public:
    explicit TransportWidgets(MainWindow &window);

    // TransportView
    void setTransportState(TransportState state) override;
    void setTrayIcon(TrayPicture picture) override;
    void focusNoteList() override;
    // RecorderView
    void showRecordingIndicator(bool visible) override;
    void setRecordingStatus(RecordingStatus status) override;
    void setRecTimer(const QString &text) override;
    void setSaveRecordingEnabled(bool enabled) override;
    void setRecordChecked(bool checked) override;
    void setRecordingPaused(bool paused) override;
    // PlayerView
    void showPlaybackStatus(PlaybackStatus status) override;
    void setSliderMaximum(int maximum) override;
    void setSliderPosition(int position) override;
    void setSliderEnabled(bool enabled) override;
    void setSliderTexts(const QString &minTime, const QString &maxTime, const QString &caption) override;
    void setPlayChecked(bool checked) override;
    void beep(int hertz, int ms) override;

    void setInputLevel(double level);

    PositionSlider *slider() const { return m_slider; }
    QFrame *recordingIndicator() const { return m_indicator; }
    TrayPicture trayPicture() const { return m_trayPicture; }
    // The picture its hidden holder in the window keeps.
    QIcon trayIcon(TrayPicture picture) const;
    bool recordChecked() const { return m_recordChecked; }
    bool playChecked() const { return m_playChecked; }
    bool recordingPaused() const { return m_recordingPaused; }
    // The last state given to setTransportState.
    TransportState transportState() const { return m_state; }

Q_SIGNALS:
    void trayIconChanged(const QIcon &icon);
    // The check marks of the tray items tmRecord and tmPlay.
    void recordCheckedChanged(bool checked);
    // A recording was paused or goes on: the tray item's check mark.
    void recordingPausedChanged(bool paused);
    void playCheckedChanged(bool checked);

private:
    void buildIndicators();
    void buildPlayerBar();
    void buildTrayPictures();

    MainWindow &m_window;
    QFrame *m_indicator = nullptr;
    QLabel *m_recordingStatus = nullptr;
    QLabel *m_recTimer = nullptr;
    LevelMeter *m_level = nullptr;
    QLabel *m_playbackStatus = nullptr;
    PositionSlider *m_slider = nullptr;
    QLabel *m_sliderMinTime = nullptr;
    QLabel *m_sliderMaxTime = nullptr;
    QLabel *m_sliderText = nullptr;
    QToolButton *m_trayImages[4] = {};
    TrayPicture m_trayPicture = TrayPicture::Default;
    bool m_recordChecked = false;
    bool m_playChecked = false;
    bool m_recordingPaused = false;
    TransportState m_state = TransportState::Stopped;
};
