#pragma once
// The main window on the session bus: the media controls (MPRIS) over the
// player, and desktop notifications of what happened while the window was
// hidden or minimized (a note filed, an error), unless switched off.

#include <QObject>

class DesktopNotifier;
class MainWindow;
class MprisService;

class DesktopBusBinding : public QObject
{
    Q_OBJECT
public:
    explicit DesktopBusBinding(MainWindow &window);
    ~DesktopBusBinding() override;

    // A notice on the desktop that asks nothing; false without a notification server.
    bool showNotice(const QString &text);

private:
    void startUp();
    // Hidden, minimized, or not shown yet: a box or a status text goes unseen.
    bool windowOutOfSight() const;
    bool notificationsWanted() const;
    void noteRecorded(const QString &mp3Path);
    void showNote(const QString &notePath);

    MainWindow &m_window;
    MprisService *m_mpris = nullptr;
    DesktopNotifier *m_notifier = nullptr;
};
