/*
 * Offers the player on the session bus as an MPRIS media player. The commands act on the player
 * and the note list, and the state sent out is worked out afresh from these and the recorder at
 * each call. Nothing is announced until publish() has succeeded; from then on announceChanges()
 * compares the state with m_announced and sends only what differs.
 */
#include "app/mprisservice.h"

#include "app/mprisadaptors.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "general/desktopentry.h"
#include "general/text.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The installed icon as a file address, for players that show artwork;
// looked up once, as the metadata is compared several times a second.
QString programIconUrl()
{
    static const QString url = [] {
        const QString name =
            QStringLiteral("icons/hicolor/256x256/apps/") + desktopEntryName() + QStringLiteral(".png");
        // locate() gives an empty string when no icon is installed. That result is kept too, so an
        // icon added later shows only after a restart, and metadata() leaves the artwork out until
        // then.
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
        return found.isEmpty() ? QString() : QUrl::fromLocalFile(found).toString();
    }();
    return url;
}
} // namespace

MprisService::MprisService(Player &player, Recorder &recorder, BankLists &lists, WindowHooks hooks, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_recorder(recorder)
    , m_lists(lists)
    , m_hooks(std::move(hooks))
{
    // Made before publish() can run, as ExportAdaptors offers the adaptors attached to this
    // object.
    new MprisRootAdaptor(*this);
    new MprisPlayerAdaptor(*this);
}

MprisService::~MprisService()
{
    // The flag is set only once both registrations have succeeded, so a copy that did not get the
    // name gives nothing back.
    if (!m_published)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath());
    bus.unregisterService(serviceName());
}

QString MprisService::serviceName()
{
    return QStringLiteral("org.mpris.MediaPlayer2.murmelbox");
}

QString MprisService::objectPath()
{
    return QStringLiteral("/org/mpris/MediaPlayer2");
}

bool MprisService::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object comes before the name, so a client that sees the name appear finds something to
    // talk to. If the name is refused, the object is withdrawn again and a later publish() starts
    // afresh.
    if (!bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors))
        return false;
    if (!bus.registerService(serviceName())) {
        bus.unregisterObject(objectPath());
        return false;
    }
    // Must be set before announceChanges(), which otherwise returns at once. With m_announced
    // emptied every property counts as changed, so the first signal carries the whole state.
    m_published = true;
    m_announced = {};
    announceChanges();
    return true;
}

QString MprisService::trackIdOf(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // A D-Bus object path allows only ASCII letters, digits and underscores between its slashes,
    // so the file path goes in as 16 hex digits of its hash. The hash cannot be turned back into a
    // path; setPosition() therefore compares ids. A renamed or moved note gets a new id.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("/com/brisquel/murmelbox/note/n") + QString::fromLatin1(hash);
}

bool MprisService::recordingBusy() const
{
    return m_recorder.isBusy();
}

MprisService::PlaybackState MprisService::playbackState() const
{
    // A slider drag counts as playback even if the player is not playing meanwhile, so that
    // dragging is not announced as a stop.
    if (!m_player.isPlaying() && !m_player.sliderDragging())
        return PlaybackState::Stopped;
    return m_player.isPaused() ? PlaybackState::Paused : PlaybackState::Playing;
}

QString MprisService::playbackStatusText() const
{
    switch (playbackState()) {
    case PlaybackState::Playing:
        return QStringLiteral("Playing");
    case PlaybackState::Paused:
        return QStringLiteral("Paused");
    case PlaybackState::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString MprisService::currentNotePath() const
{
    const QString playing = m_player.notePath();
    return playing.isEmpty() ? m_lists.selectedNotePath() : playing;
}

QVariantMap MprisService::metadata() const
{
    const QString path = currentNotePath();
    QVariantMap data;
    // Wrapped so that it travels as an object path and not as a string. It is set even without a
    // note, when it is the NoTrack id and the only entry.
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackIdOf(path))));
    if (path.isEmpty())
        return data;
    const QString fileName = bareFileName(path);
    // Without a caption the title is the file name less its last suffix: "memo.v2.wav" gives
    // "memo.v2".
    const QString caption = m_lists.bank().getNoteDetails(fileName).caption;
    data.insert(QStringLiteral("xesam:title"), caption.isEmpty() ? QFileInfo(path).completeBaseName() : caption);
    data.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    // The length is known once the note is open.
    if (path == m_player.notePath() && m_player.noteLengthMs() > 0)
        data.insert(QStringLiteral("mpris:length"), qlonglong(m_player.noteLengthMs() * 1000));
    const QString icon = programIconUrl();
    if (!icon.isEmpty())
        data.insert(QStringLiteral("mpris:artUrl"), icon);
    return data;
}

qint64 MprisService::positionUs() const
{
    if (playbackState() == PlaybackState::Stopped)
        return 0;
    // During a drag the slider's place is reported instead of the playing position; 2500 ms
    // becomes 2,500,000 µs.
    const qint64 ms = m_player.sliderDragging() ? m_player.sliderDragPositionMs() : m_player.playPositionMs();
    return ms * 1000;
}

bool MprisService::canGoNext() const
{
    const int row = m_lists.currentNoteRow();
    // Without the first test, a current row of -1 would pass as 0 < rowCount(). Of three rows, row
    // 2 is the last: 3 < 3 fails.
    return row >= 0 && row + 1 < m_lists.noteList().rowCount();
}

bool MprisService::canGoPrevious() const
{
    return m_lists.currentNoteRow() > 0;
}

bool MprisService::canPlay() const
{
    // A filled list is enough without a chosen note, because play() then takes the first row.
    return !recordingBusy() && (!currentNotePath().isEmpty() || m_lists.noteList().rowCount() > 0);
}

bool MprisService::canPause() const
{
    return playbackState() != PlaybackState::Stopped;
}

bool MprisService::canSeek() const
{
    return playbackState() != PlaybackState::Stopped;
}

void MprisService::play()
{
    // A paused note is resumed without a look at the list, so choosing another row during the
    // pause does not change what goes on.
    switch (playbackState()) {
    case PlaybackState::Paused:
        m_player.resume();
        break;
    case PlaybackState::Stopped:
        // With no note chosen in the list, the list's first.
        if (m_lists.currentNoteRow() < 0 && m_lists.noteList().rowCount() > 0)
            m_lists.setCurrentNoteRow(0);
        // The same way as the window's play: never over a recording.
        m_player.playCurrentNote();
        break;
    case PlaybackState::Playing:
        break;
    }
    // Tells clients at once instead of leaving it to the next tick.
    announceChanges();
}

void MprisService::pause()
{
    m_player.pause();
    announceChanges();
}

void MprisService::playPause()
{
    if (playbackState() == PlaybackState::Playing)
        pause();
    else
        play();
}

void MprisService::stop()
{
    m_player.stopPlayback();
    announceChanges();
}

// The current row is tested by itself because -1 + 1 would give the valid row 0. At either end of
// the list the call does nothing.
void MprisService::stepNote(int delta)
{
    const int row = m_lists.currentNoteRow() + delta;
    if (m_lists.currentNoteRow() < 0 || row < 0 || row >= m_lists.noteList().rowCount())
        return;
    // Read before the row changes, so that the choice below rests on the state the user left. A
    // paused player starts the new note and is paused again at once.
    const PlaybackState before = playbackState();
    m_lists.setCurrentNoteRow(row);
    // Playing goes on with the new note; a stopped player only moves.
    if (before != PlaybackState::Stopped) {
        m_player.playCurrentNote();
        if (before == PlaybackState::Paused)
            m_player.pause();
    }
    announceChanges();
}

void MprisService::next()
{
    stepNote(1);
}

void MprisService::previous()
{
    stepNote(-1);
}

void MprisService::seek(qint64 offsetUs)
{
    if (playbackState() == PlaybackState::Stopped)
        return;
    // The offset is relative and comes in microseconds. From 4000 ms, -10,000,000 µs gives -6000,
    // which is raised to 0 below; in a note of 60,000 ms, going on 10 seconds from 55,000 gives
    // 65,000 and so leaves the note.
    const qint64 target = m_player.playPositionMs() + offsetUs / 1000;
    // Past the end goes to the next note, as the interface asks.
    if (target >= m_player.noteLengthMs()) {
        if (canGoNext())
            next();
        else
            stop();
        return;
    }
    if (m_player.seekTo(qMax<qint64>(0, target)))
        Q_EMIT seeked(positionUs());
}

void MprisService::setPosition(const QString &trackId, qint64 positionUs)
{
    // A request for a note that is no longer the one playing is stale.
    if (playbackState() == PlaybackState::Stopped || trackId != trackIdOf(m_player.notePath()))
        return;
    // Out of range is ignored here, not clamped as in seek(). The division drops part
    // milliseconds, so 60,000,999 µs still fits a note of 60,000 ms.
    if (positionUs < 0 || positionUs / 1000 > m_player.noteLengthMs())
        return;
    // The parameter hides the method of the same name; this-> reads the position back from the
    // player after the seek.
    if (m_player.seekTo(positionUs / 1000))
        Q_EMIT seeked(this->positionUs());
}

void MprisService::raise()
{
    // An empty hook is allowed, but calling an empty std::function would throw.
    if (m_hooks.raise)
        m_hooks.raise();
}

void MprisService::quit()
{
    if (m_hooks.quit)
        m_hooks.quit();
}

void MprisService::announceChanges()
{
    if (!m_published)
        return;
    // The position is left out, since it moves all through playback and would cause a signal on
    // each tick. Jumps by seek() and setPosition() are told through seeked().
    const QVariantMap now{
        {QStringLiteral("PlaybackStatus"), playbackStatusText()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
    QVariantMap changed;
    // A key not yet announced yields an invalid QVariant, which equals none of these values and so
    // counts as changed.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (!changed.isEmpty())
        sendPropertiesChanged(playerInterface, changed);
}

void MprisService::sendPropertiesChanged(const QString &interface, const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument names properties whose new value is not sent along. It is empty here but
    // must be present, as the signal is defined with three arguments.
    signal << interface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
