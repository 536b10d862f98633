/*
 * Mixes a name's bytes into a 64-bit hash, starting from a per-process seed and the length and
 * folding in up to eight bytes a step.
 */
#include "notebank/recordtable.h"

#include <QHashSeed>

#include <cstring>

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
    if (left > 0) {
        // Zeros pad the tail; the length in h keeps "a" apart from "a" plus a zero byte.
        quint64 k = 0;
        std::memcpy(&k, p, size_t(left));
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    h ^= h >> 29;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 32;
    return h;
}
