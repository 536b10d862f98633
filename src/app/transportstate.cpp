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
        {MainMenu::recordNew, record},     {MainMenu::saveRecording, save},
        {MainMenu::abortRecording, abort}, {MainMenu::startPlaying, play},
        {MainMenu::stopPlaying, stop},     {QStringLiteral("sbRecord"), record},
        {QStringLiteral("sbStop"), stop || abort},   {QStringLiteral("sbPlay"), play},
        {NoteMenu::play, play},            {NoteMenu::recordNew, record},
        {NoteMenu::saveRecording, save},   {NoteMenu::abort, stop || abort},
    };
}
