/*
 * Records a rewrite as a list of pieces that either point into the old text or give an offset into
 * m_own, merging neighbours where they join up.
 */
#include "general/splicedtext.h"

void SplicedText::keep(QByteArrayView run)
{
    if (run.isEmpty())
        return;
    // A run that follows the last one kept in the old text lengthens it.
    if (!m_pieces.isEmpty() && m_pieces.last().kept && m_pieces.last().kept + m_pieces.last().size == run.data())
        m_pieces.last().size += run.size();
    else
        m_pieces.append({run.data(), 0, run.size()});
    m_size += run.size();
}

void SplicedText::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (!m_pieces.isEmpty() && !m_pieces.last().kept)
        m_pieces.last().size += bytes.size();
    else
        m_pieces.append({nullptr, m_own.size(), bytes.size()});
    // Appended after the piece is recorded, because m_own.size() above must still be the offset
    // where these bytes begin. Offsets are stored since growing m_own may move its buffer.
    m_own.append(bytes);
    m_size += bytes.size();
}

QList<QByteArrayView> SplicedText::pieces() const
{
    QList<QByteArrayView> views;
    views.reserve(m_pieces.size());
    for (const Piece &p : m_pieces)
        views.append(QByteArrayView(p.kept ? p.kept : m_own.constData() + p.ownStart, p.size));
    return views;
}

QByteArray SplicedText::joined() const
{
    QByteArray text;
    text.reserve(m_size);
    for (QByteArrayView piece : pieces())
        text.append(piece);
    return text;
}
