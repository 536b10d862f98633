/*
 * Keeps note records in a list and finds them by name through a hash table whose slots hold entry
 * numbers, 0 marking a free slot. An entry only points at its bytes: in the text given to clear()
 * where the record lies there, otherwise in blocks the table allocates. Lookups, inserts and
 * removals all go through slotOf(), which relies on at least half of the slots being free. An
 * entry number holds only until the next remove(), which may renumber the last entry.
 */
#include "notebank/recordtable.h"

#include <QHashSeed>

#include <algorithm>
#include <cstring>

// The seed can differ from run to run, so a hash is good only within this process and must not be
// stored.
quint64 nameHash(QByteArrayView name)
{
    // Eight bytes a step, mixed by multiplication.
    static const quint64 seed = quint64(QHashSeed::globalSeed()) * 0x9E3779B97F4A7C15ULL;
    quint64 h = seed ^ (quint64(name.size()) * 0xff51afd7ed558ccdULL);
    const char *p = name.data();
    qsizetype left = name.size();
    while (left >= 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
        p += 8;
        left -= 8;
    }
    // The last 1 to 7 bytes are padded with zeros. The size mixed in at the start tells a name
    // from the same one followed by zero bytes.
    if (left > 0) {
        quint64 k = 0;
        std::memcpy(&k, p, size_t(left));
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    // Slots are chosen by the low bits, so the high bits are folded down into them.
    h ^= h >> 29;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 32;
    return h;
}

void RecordTable::clear(const QByteArray &text)
{
    m_entries.clear();
    m_slots.clear();
    m_blocks.clear();
    m_blockUsed = 0;
    m_blockSize = 0;
    m_text = text;
}

// Slots are a power of two, so that a mask can wrap the probing, and at least twice count: 9
// records get 32. The table never shrinks here.
void RecordTable::reserve(qsizetype count)
{
    m_entries.reserve(count);
    qsizetype wanted = 16;
    while (wanted < 2 * count)
        wanted *= 2;
    if (wanted <= m_slots.size())
        return;
    m_slots.fill(0, wanted);
    m_tagged = wanted / 2 < qsizetype(indexMask); // every entry number fits beside a tag
    const qsizetype mask = wanted - 1;
    // A slot's place depends on the mask, so every entry is placed again; the entry numbers stay.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const quint64 hash = nameHash(nameOf(m_entries.at(i)));
        qsizetype s = qsizetype(hash) & mask;
        while (m_slots.at(s) != 0)
            s = (s + 1) & mask;
        m_slots[s] = slotValue(i, hash);
    }
}

// Gives the slot holding name, or the free slot where it would go; -1 only while there are no
// slots. The free slots end the loop.
qsizetype RecordTable::slotOf(QByteArrayView name, quint64 hash) const
{
    if (m_slots.isEmpty())
        return -1;
    const qsizetype mask = m_slots.size() - 1;
    const quint32 tag = tagOf(hash);
    for (qsizetype s = qsizetype(hash) & mask;; s = (s + 1) & mask) {
        const quint32 slot = m_slots.at(s);
        if (slot == 0)
            return s;
        // A different tag rules the entry out without reading its name; an equal one still needs
        // the full comparison.
        if (m_tagged && (slot & ~indexMask) != tag)
            continue;
        const Entry &e = m_entries.at(indexIn(slot));
        if (e.nameSize == quint32(name.size()) && (name.isEmpty() || std::memcmp(e.name, name.data(), size_t(name.size())) == 0))
            return s;
    }
}

qsizetype RecordTable::indexOf(QByteArrayView name) const
{
    const qsizetype s = slotOf(name, nameHash(name));
    return s < 0 || m_slots.at(s) == 0 ? -1 : indexIn(m_slots.at(s));
}

std::optional<NoteRecord> RecordTable::find(QByteArrayView name) const
{
    const qsizetype at = indexOf(name);
    return at < 0 ? std::nullopt : std::optional(recordAt(at));
}

bool RecordTable::contains(QByteArrayView name) const
{
    return indexOf(name) >= 0;
}

// With 16 entries in 32 slots, 34 > 32 leads to reserve(32) and 64 slots. This has to come before
// slotOf(), since growing moves the slots.
void RecordTable::growForOneMore()
{
    if (2 * (m_entries.size() + 1) > m_slots.size())
        reserve(std::max<qsizetype>(16, 2 * m_entries.size()));
}

void RecordTable::put(const Entry &entry, qsizetype slot, quint64 hash)
{
    m_slots[slot] = slotValue(m_entries.size(), hash);
    m_entries.append(entry);
}

// The first record of a name wins: a later one is refused with false and changes nothing.
bool RecordTable::insertNewFromText(QByteArrayView name, QByteArrayView caption, QByteArrayView description,
                                    int folder)
{
    growForOneMore();
    const quint64 hash = nameHash(name);
    const qsizetype s = slotOf(name, hash);
    if (m_slots.at(s) != 0)
        return false;
    // Views that do not lie in the text after the name (an empty field may
    // point anywhere) are kept apart.
    const char *text = m_text.constData();
    const auto inText = [&](QByteArrayView v) {
        return v.isEmpty() || (v.data() >= name.data() && v.data() + v.size() <= text + m_text.size());
    };
    if (name.isEmpty() || name.data() < text || !inText(name) || !inText(caption) || !inText(description)) {
        insert(name, caption, description, folder);
        return true;
    }
    const auto from = [&](QByteArrayView v) { return v.isEmpty() ? 0u : quint32(v.data() - name.data()); };
    put(Entry{name.data(), quint32(name.size()), from(caption), quint32(caption.size()), from(description),
              quint32(description.size()), folder},
        s, hash);
    return true;
}

// What is left of the previous block stays unused. Blocks neither move nor go before clear(), so
// entries can point into them.
char *RecordTable::keep(qsizetype size)
{
    // Blocks of 64 KiB, or one of its own for a record that large.
    constexpr qsizetype blockBytes = 64 * 1024;
    if (m_blocks.isEmpty() || m_blockUsed + size > m_blockSize) {
        m_blockSize = std::max(blockBytes, size);
        m_blocks.append(std::shared_ptr<char[]>(new char[size_t(m_blockSize)]));
        m_blockUsed = 0;
    }
    char *at = m_blocks.last().get() + m_blockUsed;
    m_blockUsed += size;
    return at;
}

// A replaced record's old bytes stay in their block, so the views passed in may point into the
// very record being replaced.
void RecordTable::insert(QByteArrayView name, QByteArrayView caption, QByteArrayView description, int folder)
{
    growForOneMore();
    const quint64 hash = nameHash(name);
    const qsizetype s = slotOf(name, hash);
    char *bytes = keep(std::max<qsizetype>(1, name.size() + caption.size() + description.size()));
    char *to = bytes;
    for (QByteArrayView part : {name, caption, description}) {
        if (!part.isEmpty())
            std::memcpy(to, part.data(), size_t(part.size()));
        to += part.size();
    }
    // The parts lie back to back: with a name of 5 bytes and a caption of 3, the description
    // starts at 8.
    const Entry entry{bytes, quint32(name.size()), quint32(name.size()), quint32(caption.size()),
                      quint32(name.size() + caption.size()), quint32(description.size()), folder};
    if (m_slots.at(s) != 0)
        m_entries[indexIn(m_slots.at(s))] = entry;
    else
        put(entry, s, hash);
}

bool RecordTable::remove(QByteArrayView name)
{
    qsizetype hole = slotOf(name, nameHash(name));
    if (hole < 0 || m_slots.at(hole) == 0)
        return false;
    const qsizetype index = indexIn(m_slots.at(hole));
    // Later entries of the probe run move up into the hole, so that no
    // lookup stops at it before reaching them.
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype next = (hole + 1) & mask; m_slots.at(next) != 0; next = (next + 1) & mask) {
        const qsizetype home = qsizetype(nameHash(nameOf(m_entries.at(indexIn(m_slots.at(next)))))) & mask;
        // An entry may move unless its home lies after the hole, up to its own slot, counted
        // around the end. With 16 slots, hole 14 and next 1, home 13 moves but home 15 stays.
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            m_slots[hole] = m_slots.at(next);
            hole = next;
        }
    }
    m_slots[hole] = 0;
    // The last entry takes the place of the removed one in the list.
    const qsizetype last = m_entries.size() - 1;
    if (index != last) {
        const Entry moved = m_entries.at(last);
        const quint64 hash = nameHash(nameOf(moved));
        // Looked up only now, as closing the hole may have moved this slot, and before
        // removeLast(), as slotOf() still reads the entry at its old number.
        m_slots[slotOf(nameOf(moved), hash)] = slotValue(index, hash);
        m_entries[index] = moved;
    }
    m_entries.removeLast();
    return true;
}
