#include "audio/defaultinput.h"

#include <QMediaDevices>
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
