#pragma once
// What the fuzz targets share: a scratch folder emptied before every input
// (in memory where the system offers one, so that the commit's flushes cost
// nothing), small file helpers, and a check that stops the run with a message.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

class ScratchFolder
{
public:
    explicit ScratchFolder(const char *name)
    {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        m_path = QStringLiteral("%1/murmelbox-fuzz-%2-%3").arg(base, QString::fromLatin1(name)).arg(::getpid());
    }
    ~ScratchFolder() { QDir(m_path).removeRecursively(); }

    // Empty, ready for the next input.
    void clear() const
    {
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
    }
    QString path() const { return m_path; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
};

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
