#pragma once
// Memory of many megabytes, touched whole (a large file read, a large
// bank's names), faults in huge pages where the system offers them:
// thousands of page faults fewer.

#include <QtGlobal>

// Only advice: where it is refused, or the memory is small, nothing changes.
void adviseHugePages(void *data, qsizetype size);

// Room for count items in list (empty before), in huge pages where offered.
template<typename List>
void reserveInHugePages(List &list, qsizetype count)
{
    list.reserve(count);
    adviseHugePages(list.data(), count * qsizetype(sizeof(typename List::value_type)));
}
