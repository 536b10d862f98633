/*
 * One object stands in for all three views, so a test can hand it to both recorder and player
 * code. Most setters append their argument to a list of their own, repeats included, so a list's
 * size is its number of calls. The order of calls across different lists is not kept. Slider
 * setters overwrite instead, leaving just the latest state.
 */
#pragma once
// Recorder and player views that keep everything the window would show as
// histories, for tests to read back.

#include "audio/audioviews.h"

#include <QList>
#include <QPair>
#include <QStringList>

class RecordingViews : public TransportView, public RecorderView, public PlayerView
{
public:
    QList<TransportState> states;
    QList<TrayPicture> trays;
    // Counts the focus requests, which carry no value to record.
    int noteListFocus = 0;
    QList<bool> indicator;
    QList<RecordingStatus> recordingStatus;
    QStringList recTimer;
    QList<bool> saveEnabled;
    QList<bool> recordChecked;
    QList<bool> paused;
    QList<PlaybackStatus> playback;
    // Maximum and position stay -1 until first set, which tells an untouched slider from one set
    // to 0.
    int sliderMaximum = -1;
    int sliderPosition = -1;
    bool sliderEnabled = false;
    // Starts with three entries so that indexes 0 to 2 can be read before the first
    // setSliderTexts.
    QStringList sliderTexts{"", "", ""};
    QList<bool> playChecked;
    QList<QPair<int, int>> beeps;

    void setTransportState(TransportState s) override { states.append(s); }
    void setTrayIcon(TrayPicture p) override { trays.append(p); }
    void focusNoteList() override { ++noteListFocus; }
    void showRecordingIndicator(bool v) override { indicator.append(v); }
    void setRecordingStatus(RecordingStatus s) override { recordingStatus.append(s); }
    void setRecTimer(const QString &t) override { recTimer.append(t); }
    void setSaveRecordingEnabled(bool e) override { saveEnabled.append(e); }
    void setRecordChecked(bool c) override { recordChecked.append(c); }
    void setRecordingPaused(bool p) override { paused.append(p); }
    void showPlaybackStatus(PlaybackStatus s) override { playback.append(s); }
    void setSliderMaximum(int m) override { sliderMaximum = m; }
    void setSliderPosition(int p) override { sliderPosition = p; }
    void setSliderEnabled(bool e) override { sliderEnabled = e; }
    void setSliderTexts(const QString &a, const QString &b, const QString &c) override { sliderTexts = {a, b, c}; }
    void setPlayChecked(bool c) override { playChecked.append(c); }
    // Stored as frequency, then duration: beep(440, 200) adds the pair {440, 200}.
    void beep(int hz, int ms) override { beeps.append({hz, ms}); }
};
