/*
 * Maps a failure code to a fixed English sentence through a single switch, keeping no state, so
 * the int that a device method returns can be passed in as it is.
 */
#include "audio/mediaerrors.h"

QString mciErrorText(int code)
{
    switch (code) {
    case mciErrUnrecognizedCommand:
        return QStringLiteral("The command is not one the media engine knows.");
    case mciErrCommandTooLong:
        return QStringLiteral("The command is longer than 2000 characters.");
    case mciErrUnknownAlias:
        return QStringLiteral("The device alias is not one of rec, currentNote, tinySilence.");
    case mciErrNotOpen:
        return QStringLiteral("The device is not open.");
    case mciErrAliasInUse:
        return QStringLiteral("The alias is already in use by an open device.");
    case mciErrWrongDeviceType:
        return QStringLiteral("The device type does not fit the alias.");
    case mciErrMissingParameter:
        return QStringLiteral("A parameter is missing.");
    // Mp3PlayDevice::play() returns this code when the output does not support the file's sample
    // rate and channel count as 16-bit samples.
    case mciErrBadParameter:
        return QStringLiteral("A parameter has a value the device does not support.");
    case mciErrFormatNotSupported:
        return QStringLiteral("The input device cannot record 16-bit 44100 Hz stereo PCM.");
    case mciErrNoInputDevice:
        return QStringLiteral("No audio input device is available.");
    // Mp3PlayDevice::play() returns this both for a null output device and for a sink that reports
    // an open error.
    case mciErrNoOutputDevice:
        return QStringLiteral("No audio output device is available.");
    case mciErrFileNotFound:
        return QStringLiteral("The file cannot be found or opened.");
    case mciErrCannotDecode:
        return QStringLiteral("The file cannot be decoded as MP3.");
    case mciErrCannotWrite:
        return QStringLiteral("The recording cannot be written to the file.");
    case mciErrNotForThisDevice:
        return QStringLiteral("The command does not apply to this device.");
    // Zero, which Mp3PlayDevice returns for success, would land here too. The switch is over an
    // int, so a new enumerator without a case compiles and gets this text.
    default:
        return QStringLiteral("Unknown error");
    }
}
