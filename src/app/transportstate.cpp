#include "app/transportstate.h"
#include "app/actionnames.h"

QString allowedTransportCommands(const QString &stateWord)
{
    if (stateWord == QLatin1String("stopped"))
        return QStringLiteral("play,record");
    if (stateWord == QLatin1String("recording"))
        return QStringLiteral("abort,save");
    if (stateWord == QLatin1String("playing"))
        return QStringLiteral("play,record,stop");
    return {};
}

bool isTransportCommandAllowed(const QString &set, const QString &word)
{
    return (QLatin1Char(',') + set + QLatin1Char(',')).contains(QLatin1Char(',') + word + QLatin1Char(','));
}

QList<QPair<QString, bool>> transportEnabling(const QString &stateWord)
{
    const QString set = allowedTransportCommands(stateWord);
    const bool play = isTransportCommandAllowed(set, QStringLiteral("play"));
    const bool record = isTransportCommandAllowed(set, QStringLiteral("record"));
    const bool abort = isTransportCommandAllowed(set, QStringLiteral("abort"));
    const bool save = isTransportCommandAllowed(set, QStringLiteral("save"));
    const bool stop = isTransportCommandAllowed(set, QStringLiteral("stop"));
    return {
        {Action::mmRecordNew, record},     {Action::mmSaveRecording, save},
        {Action::mmAbortRecording, abort}, {Action::mmStartPlaying, play},
        {Action::mmStopPlaying, stop},     {QStringLiteral("sbRecord"), record},
        {QStringLiteral("sbStop"), stop || abort},   {QStringLiteral("sbPlay"), play},
        {Action::nmPlay, play},            {Action::nmRecordNew, record},
        {Action::nmSaveRecording, save},   {Action::nmAbort, stop || abort},
    };
}
