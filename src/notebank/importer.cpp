#include "notebank/importer.h"

#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/text.h"
#include "notebank/notebank.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

Importer::Importer(NoteBank &bank, Prompter &prompter)
    : m_bank(bank)
    , m_prompter(prompter)
{
}

QString Importer::importStamp(const QDateTime &lastWrite)
{
    // Other recorders' files carry the two-second resolution of DOS times,
    // which also bounds the years that can be told.
    if (!lastWrite.isValid() || lastWrite.date().year() < 1980 || lastWrite.date().year() > 2107) {
        const QString stamp = QStringLiteral("20000101.") + formatTimestamp(QStringLiteral("hhnnss.zzz"));
        QThread::msleep(1); // the next fallback stamp differs
        return stamp;
    }
    const QDateTime local = lastWrite.toLocalTime();
    const QTime t = local.time();
    const QDateTime even(local.date(), QTime(t.hour(), t.minute(), t.second() - t.second() % 2, 0));
    return formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"), even);
}

namespace {
// "/a/b" lies under "/a" and under "/", never under "/a/bc".
bool liesUnder(const QString &path, const QString &root)
{
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix);
}
}

Importer::BankRelation Importer::bankRelation(const QString &folder, const QString &bankPath)
{
    const QString bank = QFileInfo(bankPath).canonicalFilePath();
    const QString source = QFileInfo(folder).canonicalFilePath();
    if (bank.isEmpty() || source.isEmpty())
        return BankRelation::Apart;
    if (source == bank)
        return BankRelation::Same;
    if (liesUnder(source, bank))
        return BankRelation::Inside;
    if (liesUnder(bank, source))
        return BankRelation::Holds;
    return BankRelation::Apart;
}

bool Importer::isInsideBank(const QString &folder) const
{
    const BankRelation relation = bankRelation(folder, m_bank.noteBankPath());
    return relation == BankRelation::Same || relation == BankRelation::Inside;
}

namespace {
// A rename within one file system; from another one a complete copy first,
// and the source goes only once the copy stands. Never over an existing note.
bool moveIntoBank(const QString &source, const QString &target)
{
    if (renameWithoutReplacing(source, target))
        return true;
    if (errno != EXDEV || QFileInfo::exists(target))
        return false;
    if (!copyFileSafely(source, target))
        return false;
    if (!QFile::remove(source)) {
        QFile::remove(target); // imported once, not twice
        return false;
    }
    return true;
}
}

std::optional<QString> Importer::sourceFile(const QString &folder, const QByteArray &name) const
{
    const QString text = QFile::decodeName(name);
    if (QFile::encodeName(text) == name)
        return folder + QLatin1Char('/') + text;
    // A name that is not text has no path the file calls could take. The
    // file is renamed into the bank anyway: an MP3 first gets a name of text
    // in its own folder (what could not be read shows as "\uFFFD").
    if (!name.toLower().endsWith(".mp3"))
        return std::nullopt;
    const QString renamed = folder + QLatin1Char('/') + text;
    const QByteArray from = QFile::encodeName(folder) + '/' + name;
    if (renameWithoutReplacing(from, QFile::encodeName(renamed)))
        return renamed;
    m_prompter.showError(QStringLiteral("This file's name is not valid text, and it could not be renamed to be "
                                        "imported:|%1|%2")
                             .arg(renamed, QString::fromLocal8Bit(std::strerror(errno))));
    return std::nullopt;
}

int Importer::importFromAllFolders(const QStringList &importFolderRows)
{
    int imported = 0;
    for (const QString &row : importFolderRows) {
        // "  path=  yes": the value holds no "=", the path may.
        const qsizetype eq = row.lastIndexOf(QLatin1Char('='));
        const QString path = trimControl(eq < 0 ? row : row.left(eq));
        const QString deep = eq < 0 ? QString() : trimControl(row.mid(eq + 1));
        if (path.isEmpty() || !QFileInfo(path).isDir())
            continue;
        imported += importFromFolder(path, deep == QLatin1String("yes"));
    }
    return imported;
}

int Importer::importFromFolder(const QString &folder, bool deep)
{
    // The bank's own notes would be renamed and lose their records.
    if (isInsideBank(folder)) {
        m_prompter.showError(QStringLiteral("The import folder|%1|is the note bank or lies inside it, so it was skipped.")
                                 .arg(folder));
        return 0;
    }

    // A deep search from a folder that holds the bank passes the bank by:
    // its notes would be renamed and lose their records.
    const QString bank = QFileInfo(m_bank.noteBankPath()).canonicalFilePath();
    const bool holdsBank = deep && bankRelation(folder, m_bank.noteBankPath()) == BankRelation::Holds;
    // A folder that cannot be listed is said so, never taken for an empty one.
    QStringList files;
    QStringList unread;
    QStringList folders{folder};
    while (!folders.isEmpty()) {
        const QString current = folders.takeFirst();
        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (holdsBank && (canonical == bank || liesUnder(canonical, bank)))
            continue;
        bool listed = false;
        for (const QByteArray &name : listFileNamesRaw(current, nullptr, &listed))
            if (const std::optional<QString> file = sourceFile(current, name))
                files.append(*file);
        if (deep && listed)
            for (const QString &name : listFoldersIn(current, &listed))
                folders.append(current + QLatin1Char('/') + name);
        if (!listed)
            unread.append(current);
    }
    if (!unread.isEmpty())
        m_prompter.showError(QStringLiteral("This import folder could not be read:|") + unread.join(QLatin1Char('|')));
    files.sort(); // a stable order decides which of two same-time files is taken

    QStringList imported;
    QStringList formerNames;
    QByteArray records;
    for (const QString &source : std::as_const(files)) {
        const QString former = bareFileName(source);
        const qsizetype dot = former.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || former.mid(dot).toLower() != QLatin1String(".mp3"))
            continue;
        if (!isPlainFile(source))
            continue; // a link is never followed: what it points to is not the import folder's
        const QString name = QStringLiteral("recording.%1.mp3").arg(importStamp(QFileInfo(source).lastModified()));
        const QString target = m_bank.notePathInBank(name);
        if (QFileInfo::exists(target)) {
            m_prompter.showError(QStringLiteral("This file seems to be imported already:\r\n") + source);
            continue;
        }
        if (!moveIntoBank(source, target)) {
            m_prompter.showError(QStringLiteral("Failed to rename\r\n[") + source + QStringLiteral("] to\r\n[") + target
                                 + QStringLiteral("]"));
            continue;
        }
        imported.append(name);
        formerNames.append(former);
    }
    // A note gets a record unless one is there already (of an earlier note of that name).
    const QSet<QString> recorded = imported.isEmpty() ? QSet<QString>() : m_bank.notesWithRecords(imported);
    for (qsizetype i = 0; i < imported.size(); ++i)
        if (!recorded.contains(imported.at(i)))
            records += (imported.at(i) + u'\t' + flattenLineBreaks(QStringLiteral("imported: ") + formerNames.at(i))
                        + u'\t' + u'\t' + unfiledFolder + QStringLiteral("\r\n"))
                           .toUtf8();

    // The bank's tables take the moved notes and their records; the rest of
    // the bank is not read again.
    const QByteArray block = trimControl(QByteArrayView(records));
    if (!imported.isEmpty()) {
        QString error;
        if (!m_bank.addNotes(imported, block.isEmpty() ? QByteArray() : block + '\n', &error))
            m_prompter.showError(QStringLiteral("The imported notes could not be added to|%1|%2")
                                     .arg(m_bank.detailsFilePath(), error));
    }
    return int(imported.size());
}
