#include "audio/defaultinput.h"

#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QThread>
#include <QProcess>

namespace {

QByteArray runPactl(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments, QIODevice::ReadOnly);
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Asks lookup again every 100 ms until it gives a device or waitMs have passed.
// Qt keeps its list of devices from the sound server's own thread, so the
// list fills while this one waits.
template<typename Lookup>
QAudioDevice waitForDevice(int waitMs, Lookup lookup)
{
    QDeadlineTimer deadline(waitMs);
    QAudioDevice device = lookup();
    while (device.isNull() && !deadline.hasExpired()) {
        QThread::msleep(100);
        device = lookup();
    }
    return device;
}

QAudioDevice inputById(const QByteArray &id)
{
    if (id.isEmpty())
        return {};
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &d : inputs) {
        if (d.id() == id)
            return d;
    }
    return {};
}

} // namespace

QByteArray serverDefaultSource()
{
    QByteArray name = runPactl({QStringLiteral("get-default-source")}).trimmed();
    if (!name.isEmpty())
        return name;
    // Older servers have no get-default-source.
    const QByteArray info = runPactl({QStringLiteral("info")});
    for (const QByteArray &line : info.split('\n')) {
        if (line.startsWith("Default Source:"))
            return line.mid(15).trimmed();
    }
    return {};
}

QAudioDevice pickInputDevice(const QByteArray &preferredId)
{
    QAudioDevice d = inputById(preferredId);
    if (d.isNull())
        d = inputById(serverDefaultSource());
    if (d.isNull())
        d = QMediaDevices::defaultAudioInput();
    return d;
}

QAudioDevice waitForInputDevice(const QByteArray &preferredId, int waitMs)
{
    const QAudioDevice picked = pickInputDevice(preferredId);
    if (!picked.isNull())
        return picked;
    // The server is asked again only once there are inputs to choose among.
    const QAudioDevice first = waitForDevice(waitMs, [] { return QMediaDevices::defaultAudioInput(); });
    return first.isNull() ? first : pickInputDevice(preferredId);
}

QAudioDevice waitForOutputDevice(int waitMs)
{
    return waitForDevice(waitMs, [] { return QMediaDevices::defaultAudioOutput(); });
}
