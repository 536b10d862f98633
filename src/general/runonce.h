#pragma once
#include <QSet>
#include <QString>

// Answers true the first time a key is asked for, false afterwards
// (case-sensitive). The main window guards its first activation with it.
class RunOnceLog
{
public:
    bool firstTime(const QString &key);

private:
    QSet<QString> m_seen;
};
