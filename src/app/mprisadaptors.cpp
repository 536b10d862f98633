/*
 * Hands D-Bus calls and property reads over to the MprisService and keeps no playback state of its
 * own. Requests come in through the slots and getters; the one thing going out from here is the
 * Seeked signal, relayed from the service. Changed property values do not pass through the
 * adaptors, since the service sends that message itself.
 */
#include "app/mprisadaptors.h"

#include "app/mprisservice.h"
#include "general/desktopentry.h"


// The service is also the QObject parent: Qt finds an adaptor through the object it is attached
// to, and deletes it with that object.
MprisRootAdaptor::MprisRootAdaptor(MprisService &service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Murmelbox");
}

QString MprisRootAdaptor::desktopEntry() const
{
    return desktopEntryName();
}

void MprisRootAdaptor::Raise()
{
    m_service.raise();
}

void MprisRootAdaptor::Quit()
{
    m_service.quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService &service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
    connect(&service, &MprisService::seeked, this, [this](qint64 us) { Q_EMIT Seeked(us); });
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service.playbackStatusText();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service.positionUs();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service.canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service.canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service.canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service.canPause();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service.canSeek();
}

void MprisPlayerAdaptor::Next()
{
    m_service.next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service.previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_service.pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service.stop();
}

void MprisPlayerAdaptor::Play()
{
    m_service.play();
}

// The offset is relative, in microseconds, and negative to go back; SetPosition takes an absolute
// position.
void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    m_service.seek(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // The object path is unpacked to text because the service compares it with the text of
    // trackIdOf().
    m_service.setPosition(trackId.path(), position);
}

void MprisPlayerAdaptor::OpenUri(const QString &)
{
    // Notes come from the bank, not from addresses: nothing to open.
}
