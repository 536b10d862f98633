#pragma once
// The program's one 25 ms tick and what hangs on it besides the recorder's
// clock and the player's position (which follow ticked): the import that runs
// every five seconds while so set, and the countdown to the welcome window.

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class StatusLine;

class Ticker : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 25;

    explicit Ticker(StatusLine &status, QObject *parent = nullptr);

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    bool isRunning() const { return m_timer.isActive(); }
    // One tick; the timer calls it, tests call it by hand.
    void tick();
    // Ticks since start, wrapping to 0 after 999999.
    int tickCount() const { return m_tickCount; }

    // "Check for new notes every 5 sec".
    bool importAlways() const { return m_importAlways; }
    void setImportAlways(bool on) { m_importAlways = on; }
    // True while the import must wait (a recording is being filed: the
    // import rebuilds the same lists).
    void setImportBlocked(std::function<bool()> blocked) { m_importBlocked = std::move(blocked); }
    QDateTime lastImportCheck() const { return m_lastImportCheck; }
    void setLastImportCheck(const QDateTime &moment) { m_lastImportCheck = moment; }

    // Ticks left before firstTimeDue; 0 when nothing is counted down.
    int firstTimeCountdown() const { return m_firstTimeCountdown; }
    void setFirstTimeCountdown(int ticks) { m_firstTimeCountdown = ticks; }

Q_SIGNALS:
    // Every tick, with the tick count (the recorder's clock and the player
    // throttle on it).
    void ticked(int tickCount);
    // The periodic import is due; the status line says so meanwhile.
    void importDue();
    // The countdown has reached 0.
    void firstTimeDue();

private:
    StatusLine &m_status;
    QTimer m_timer;
    int m_tickCount = 0;
    bool m_importAlways = false;
    std::function<bool()> m_importBlocked;
    QDateTime m_lastImportCheck = QDateTime::currentDateTime();
    int m_firstTimeCountdown = 0;
};
