#pragma once
// A set of names kept in one text: every name framed by backticks, neighbours
// sharing one ("`a`b`"). The hidden folders are stored this way.

#include <QString>

bool itemSetContains(const QString &set, const QString &name);
void itemSetAdd(QString &set, const QString &name, bool unique);
// The test is case-sensitive, the removal is not: once the exact name is
// present, copies that differ only in letter case go too.
void itemSetRemove(QString &set, const QString &name);
