#pragma once
// Puts recording and playback into the main window: the views, the transport
// logic, the actions and keys, the encoder settings window, the warm-up at
// the first activation, the recording input menu and the quit sequence.

#include <QObject>

class InputMenu;
class MainWindow;
class Transport;
class TransportWidgets;
class WaveformBinding;

class TransportBinding : public QObject
{
    Q_OBJECT
public:
    explicit TransportBinding(MainWindow &window);
    ~TransportBinding() override;

    Transport &transport() { return *m_transport; }
    TransportWidgets &widgets() { return *m_widgets; }
    WaveformBinding &waveform() { return *m_waveform; }

    // "&Lame parameters ...": the encoder settings window, modally.
    void openLameParameters();
    // The warm-up window of the first activation, modally.
    void showSoundInit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindActions();
    // Skips, pause and speed: actions, panel buttons.
    void bindTransportExtras();
    // The playback speed: keys, menu, the panel's button, the stored entry.
    void bindSpeed();
    void showSpeed();

    MainWindow &m_window;
    TransportWidgets *m_widgets;
    Transport *m_transport;
    InputMenu *m_inputMenu = nullptr;
    WaveformBinding *m_waveform = nullptr;
};
