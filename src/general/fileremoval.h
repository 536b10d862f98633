#pragma once
// Removing many files of one folder at once, as emptying the Trash does.

#include <QString>
#include <QStringList>

#include <vector>

// Removes each named file (a bare name inside folder) and says, in the same
// order, which are gone now: true for a file removed here or already missing,
// false for one that stays (no right to remove it, a folder of that name, an
// unreadable disk). Each removal waits on the disk in turn, so several run
// side by side; the result is the same as one loop over the names.
std::vector<bool> removeFilesInFolder(const QString &folder, const QStringList &names);
