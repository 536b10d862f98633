#pragma once
// A rewrite of a large text held as the runs of the old text it keeps as
// they are and the new bytes between them, so that it can be written out
// without a second copy of the whole text ever being made.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class SplicedText
{
public:
    // A run of the old text; the old text must outlive this and not change.
    void keep(QByteArrayView run);
    // Bytes of the rewrite's own, copied.
    void add(QByteArrayView bytes);
    void add(char c) { add(QByteArrayView(&c, 1)); }
    qsizetype size() const { return m_size; }
    // The pieces in order, as views valid until this changes.
    QList<QByteArrayView> pieces() const;
    // The whole text in one array.
    QByteArray joined() const;

private:
    struct Piece
    {
        const char *kept; // null: m_own from ownStart
        qsizetype ownStart;
        qsizetype size;
    };
    QList<Piece> m_pieces;
    QByteArray m_own;
    qsizetype m_size = 0;
};
