#include "audio/lamehelp.h"

#include "general/desktopshell.h"

#include <QProcess>

QProcess *runLameLongHelp(const QString &encoder, const QString &textFile, DesktopShell &shell, QObject *parent)
{
    auto *process = new QProcess(parent);
    process->setStandardOutputFile(textFile, QIODevice::Truncate);
    process->setStandardErrorFile(QProcess::nullDevice());
    // Opened once written, never while the encoder is still writing it.
    QObject::connect(process, &QProcess::finished, process, [process, textFile, &shell] {
        shell.shellOpen(textFile);
        process->deleteLater();
    });
    process->start(encoder, {QStringLiteral("--longhelp")});
    if (!process->waitForStarted(5000)) {
        delete process;
        return nullptr;
    }
    return process;
}
