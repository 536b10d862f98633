#pragma once
// Moves MP3 files from import folders into the note bank under the note
// naming scheme and gives each a record ("imported: " + former name, unfiled).
// The bank's tables take the new notes, and whatever shows the bank follows.

#include <QDateTime>
#include <QStringList>

#include <optional>

class NoteBank;
class Prompter;

class Importer
{
public:
    Importer(NoteBank &bank, Prompter &prompter);

    // Rows as the import folders window keeps them: "  <path>=  yes" where
    // "yes" means sub-folders are searched too. Returns the number imported.
    int importFromAllFolders(const QStringList &importFolderRows);
    int importFromFolder(const QString &folder, bool deep);

    // "yyyymmdd.hhnnss.zzz" of the file's last-write time in two-second steps,
    // or "20000101." + the time of day when the time cannot be read.
    static QString importStamp(const QDateTime &lastWrite);

    // Where a folder lies against the note bank, by their real paths (links
    // followed); Apart when either cannot be resolved.
    enum class BankRelation { Apart, Same, Inside, Holds };
    static BankRelation bankRelation(const QString &folder, const QString &bankPath);

private:
    bool isInsideBank(const QString &folder) const;
    // The path of a file to import by its name's bytes; nothing for one that
    // is not imported (an MP3 whose name is not text and cannot be given one).
    std::optional<QString> sourceFile(const QString &folder, const QByteArray &name) const;

    NoteBank &m_bank;
    Prompter &m_prompter;
};
