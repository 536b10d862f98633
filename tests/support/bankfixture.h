/*
 * Points a bank and its lists at a fresh temporary folder and captures their status texts and
 * prompts. A test puts files in the folder, then calls load to carry them through the bank into
 * the lists. folderRows and noteValues then copy the rows out as plain strings to compare.
 */
#pragma once
// A temporary note bank with helpers to put notes, records and folders in
// it, and the lists that show it as the window does.

#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "recordingstatusline.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct BankFixture
{
    QTemporaryDir dir;
    RecordingStatusLine status;
    ScriptedPrompter prompter;
    // Members are built in declaration order, so status and prompter must stay above bank, and
    // bank above lists.
    NoteBank bank{status, prompter};
    BankLists lists{bank};

    BankFixture() { bank.setNoteBankPath(dir.path()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    static QString noteName(int n)
    {
        // Pads n to four digits as month and day: 101 gives recording.20230101.120000.000.mp3.
        return QStringLiteral("recording.2023%1.120000.000.mp3").arg(n, 4, 10, QLatin1Char('0'));
    }

    void touch(const QString &name) const
    {
        QFile f(path(name));
        // WriteOnly alone also truncates, so an existing file is cut down to these three bytes.
        f.open(QIODevice::WriteOnly);
        f.write("ID3");
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QByteArray details() const { return read(QStringLiteral("details.txt")); }

    // Scans, loads and lists the bank as start-up does.
    void load(const QString &folder = allNotesFolder)
    {
        // Keep this order, which stands in for start-up; the note list is refreshed last, once
        // details are loaded and the folder chosen.
        bank.scanNoteFiles();
        lists.reloadFolderList();
        bank.loadNoteDetails();
        lists.showFolder(folder);
        lists.refreshNoteList();
    }

    QStringList folderRows() const
    {
        QStringList rows;
        for (int r = 0; r < lists.folders().rowCount(); ++r)
            rows.append(lists.folders().rowText(r));
        return rows;
    }

    QStringList noteValues() const
    {
        QStringList values;
        for (int r = 0; r < lists.noteList().rowCount(); ++r)
            values.append(lists.noteList().valueAt(r).mid(3));
        return values;
    }
};
