#pragma once
#include <QString>

// Whether the file system that holds path tells this computer of changes
// made to it (a local disk does, by whoever writes). A network or FUSE file
// system may not report another computer's changes, and one not known here
// is taken for such: a folder on it is looked at again when the user comes back.
bool fileSystemReportsChanges(const QString &path);
