#include "audio/lamehelp.h"

#include "general/desktopshell.h"
#include "general/filewrite.h"

#include <QProcess>

QProcess *runLameLongHelp(const QString &encoder, const QString &textFile, DesktopShell &shell, QObject *parent)
{
    auto *process = new QProcess(parent);
    process->setStandardErrorFile(QProcess::nullDevice());
    // The whole text is written at once, like every file of the program, and
    // opened only when it was written completely; a full disk leaves the
    // text of an earlier run as it was.
    QObject::connect(process, &QProcess::finished, process, [process, textFile, &shell] {
        const QByteArray text = process->readAllStandardOutput();
        if (!text.isEmpty() && writeFileSafely(textFile, text))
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
