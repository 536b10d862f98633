#pragma once
// The desktop's media controls (MPRIS: sound menus, media keys, playerctl,
// phones) over the player: play, pause, stop, the next and previous note of
// the list, seeking in the note's time, and what is playing. Recording stays
// out: it is not media to control. The state is compared on the program's
// tick and changes are announced with PropertiesChanged.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class BankLists;
class Player;
class Recorder;
class Ticker;

class MprisService : public QObject
{
    Q_OBJECT
public:
    enum class PlaybackState { Stopped, Playing, Paused };

    struct WindowHooks
    {
        std::function<void()> raise;
        std::function<void()> quit;
    };

    MprisService(Player &player, Recorder &recorder, BankLists &lists, WindowHooks hooks, QObject *parent = nullptr);
    ~MprisService() override;

    static QString serviceName();
    static QString objectPath();
    // Takes the name on the session bus; false when there is no bus or the
    // name is held (another copy of the program).
    bool publish();
    // Compares the state with the last one announced; called on the tick.
    void announceChanges();

    PlaybackState playbackState() const;
    QString playbackStatusText() const;
    QVariantMap metadata() const;
    // Microseconds, as the interface counts.
    qint64 positionUs() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;

    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qint64 offsetUs);
    void setPosition(const QString &trackId, qint64 positionUs);
    void raise();
    void quit();

    // The track id of a note file: stable while the note is, a valid object path.
    static QString trackIdOf(const QString &path);

Q_SIGNALS:
    void seeked(qint64 positionUs);

private:
    // The note the controls speak of: the one playing or paused, else the
    // list's current one.
    QString currentNotePath() const;
    void stepNote(int delta);
    bool recordingBusy() const;
    void sendPropertiesChanged(const QString &interface, const QVariantMap &changed);

    Player &m_player;
    Recorder &m_recorder;
    BankLists &m_lists;
    WindowHooks m_hooks;
    bool m_published = false;
    QVariantMap m_announced;
};
