#pragma once
// The program's own files and the note bank folder chosen at start.

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

struct StoredEntry;

// The folder of the running executable.
QString programFolder();
// A file shipped with the program: beside the executable, else in the
// installed data folder (../share/murmelbox); the first when neither exists.
QString shippedPath(const QString &programFolder, const QString &name);

// "lame" beside the executable, else on the PATH, else the name beside the
// executable (a missing encoder shows up when a recording is saved).
QString locateEncoder(const QString &programFolder);

QString defaultNoteBankPath();

// The stored path, or the default when the stored one is blank or cannot be
// made a folder; the folder is created with its parents.
QString chooseNoteBankFolder(const QString &stored, const QString &defaultPath);

struct SampleInstall
{
    int copied = 0;
    int skipped = 0; // a note of that name was already in the bank
    // The copied samples: the sample's name and the note's.
    QList<std::pair<QString, QString>> notes;
};
// Copies every file of samplesFolder (sub-folders included) flat into the
// bank, "sample." becoming "recording.", keeping the modification time.
// Never overwrites a note already in the bank.
SampleInstall installSamples(const QString &samplesFolder, const QString &bankPath);
// The sample titles file: "sample name TAB title" lines ("#" starts a
// comment); the titles by sample name. Empty when the file cannot be read.
QHash<QString, QString> readSampleTitles(const QString &path);

// A flag read straight from a settings file without changing it; the entry's
// built-in value when it is absent or the file is unreadable.
bool peekStoredFlag(const QString &file, const QString &window, const StoredEntry &entry);
