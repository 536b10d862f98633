#pragma once
// The text line of a note as the saved note list holds it, "date TAB path TAB
// title", made from the note's file name without a list row: what lists a
// large bank note by note.

#include <QByteArray>
#include <QString>

class NoteBank;

class NoteListLine
{
public:
    // The bank must outlive the maker.
    explicit NoteListLine(const NoteBank &bank);

    // The same text as NoteOperations::listLine of the note's list row.
    QString line(const QByteArray &name) const;
    // The same with the caption the list shows for the note, where the
    // bank holds no records (a listing read per note).
    QString line(const QByteArray &name, const QString &shownCaption) const;
    // The same line in UTF-8, appended to out; shownCaption is the caption
    // the list shows for the note ("..." for none).
    void appendLineUtf8(QByteArray &out, const QByteArray &name, const QByteArray &shownCaption) const;

private:
    const NoteBank &m_bank;
    QString m_pathStart; // the bank folder and "/", as the line shows it
    QByteArray m_pathStartUtf8;
};
