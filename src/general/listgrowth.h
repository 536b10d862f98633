#pragma once
// Lists that grow at their front or at a few places: the records and the
// grids' rows take new notes this way without moving what they hold.

#include <QList>

#include <algorithm>

// Lets list take an item at its front without moving the others: a list
// grown at its front keeps spare room there. Same content afterwards.
template <typename T>
void makeRoomAtFront(QList<T> &list)
{
    if (list.isEmpty())
        return;
    list.prepend(T(list.first()));
    list.removeFirst();
}

// Renumbers entries of a list into which entries were put at places
// (ascending indices into the list before): each number grows by the places
// at or before it; negative numbers stay. Numbers past every place (all of
// them, when a new note goes to the front) cost one addition each.
inline void renumberAfterInsertions(QList<int> &numbers, const QList<qsizetype> &places)
{
    if (places.isEmpty())
        return;
    const qsizetype lastPlace = places.last();
    const int added = int(places.size());
    for (int &n : numbers) {
        if (n >= lastPlace)
            n += added;
        else if (n >= 0)
            n += int(std::upper_bound(places.cbegin(), places.cend(), qsizetype(n)) - places.cbegin());
    }
}
