#pragma once
// The main window's frames while the program starts: the first one is on
// screen before the bank is opened (it says "Loading ..."), a large bank's
// first screenful of notes is painted before its whole list is built, the
// filled lists are painted as soon as they are made, before the audio
// warm-up, and a window that closes over it is painted over at once.

#include <QObject>
#include <functional>

class MainWindow;
class QWidget;

// Paints a shown window now, without waiting for the event loop: the step
// that follows may keep the loop busy for a while.
void paintNow(QWidget *window);

class StartFrames : public QObject
{
    Q_OBJECT
public:
    explicit StartFrames(MainWindow &window);

    // True when an activation is to wait for the window's first frame (shown,
    // not exposed yet); resume is then called once that frame is painted.
    // Only the first activation asks; a later one goes on.
    bool waitForFirstFrame(std::function<void()> resume);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
    std::function<void()> m_resume;
    bool m_asked = false;
};
