#pragma once
// Failure codes of the media engine; a failing command replies
// "Error: " + mciErrorText(code).

#include <QString>

enum MediaError : int {
    mciErrUnrecognizedCommand = 1,
    mciErrCommandTooLong,
    mciErrUnknownAlias,
    mciErrNotOpen,
    mciErrAliasInUse,
    mciErrWrongDeviceType,
    mciErrMissingParameter,
    mciErrBadParameter,
    mciErrFormatNotSupported,
    mciErrNoInputDevice,
    mciErrNoOutputDevice,
    mciErrFileNotFound,
    mciErrCannotDecode,
    mciErrCannotWrite,
    mciErrNotForThisDevice,
};

// Our wording for a failure code; "Unknown error" for codes we do not have.
QString mciErrorText(int code);
