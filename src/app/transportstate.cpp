/*
 * Turns a transport state into Enabled values for named controls. The state first becomes a set of
 * command flags, which are then spread over the menu entries and buttons, so controls sharing a
 * command switch together. The pause and skip entries have no flag and are decided from the state
 * directly.
 */
#include "app/transportstate.h"
#include "app/actionnames.h"

TransportCommands allowedTransportCommands(TransportState state)
{
    switch (state) {
    case TransportState::Stopped:
        return TransportCommand::Play | TransportCommand::Record;
    case TransportState::Recording:
        return TransportCommand::Abort | TransportCommand::Save;
    case TransportState::Playing:
        return TransportCommand::Play | TransportCommand::Record | TransportCommand::Stop;
    }
    // Reached only by a value outside the enumerators; the empty set then disables all twelve
    // controls. Having no default label lets compilers warn about an unhandled new state.
    return {};
}

QList<QPair<QString, bool>> transportEnabling(TransportState state)
{
    const TransportCommands allowed = allowedTransportCommands(state);
    const bool play = allowed.testFlag(TransportCommand::Play);
    const bool record = allowed.testFlag(TransportCommand::Record);
    const bool abort = allowed.testFlag(TransportCommand::Abort);
    const bool save = allowed.testFlag(TransportCommand::Save);
    const bool stop = allowed.testFlag(TransportCommand::Stop);
    // Two controls serve both stopping and aborting: while recording, stop is false and abort
    // true, so sbStop is enabled although MainMenu::stopPlaying is not.
    return {
        {MainMenu::recordNew, record},     {MainMenu::saveRecording, save},
        {MainMenu::abortRecording, abort}, {MainMenu::startPlaying, play},
        {MainMenu::stopPlaying, stop},     {QStringLiteral("sbRecord"), record},
        {QStringLiteral("sbStop"), stop || abort},   {QStringLiteral("sbPlay"), play},
        {NoteMenu::play, play},            {NoteMenu::recordNew, record},
        {NoteMenu::saveRecording, save},   {NoteMenu::abort, stop || abort},
    };
}

QList<QPair<QString, bool>> transportExtrasEnabling(TransportState state)
{
    const bool playing = state == TransportState::Playing;
    // Plain comparisons, so an unexpected state disables all three.
    return {
        {MainMenu::pauseRecording, state == TransportState::Recording},
        {MainMenu::skipBack, playing},
        {MainMenu::skipForward, playing},
    };
}
