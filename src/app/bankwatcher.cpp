#include "app/bankwatcher.h"

#include "general/changereports.h"
#include "notebank/notebank.h"

#include <QFileInfo>

BankWatcher::BankWatcher(NoteBank &bank, QObject *parent)
    : QObject(parent)
    , m_bank(bank)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &BankWatcher::follow);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &BankWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &BankWatcher::changed);
}

void BankWatcher::watch(const QString &bankPath)
{
    stop();
    m_path = bankPath;
    if (!m_path.isEmpty())
        m_watcher.addPath(m_path);
    m_changesReported = m_watcher.directories().contains(m_path) && fileSystemReportsChanges(m_path);
    watchFiles();
}

void BankWatcher::stop()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_settle.stop();
    m_firstChange.invalidate();
    m_path.clear();
}

void BankWatcher::watchFiles()
{
    // A file replaced by a rename is a new file to the watcher: added again
    // after every change. Appends are seen only on the file itself.
    for (const QString &file : {m_bank.detailsFilePath(), m_bank.foldersFilePath()})
        if (!m_watcher.files().contains(file) && QFileInfo::exists(file))
            m_watcher.addPath(file);
}

void BankWatcher::changed()
{
    if (m_path.isEmpty())
        return;
    if (!m_firstChange.isValid())
        m_firstChange.start();
    // Each change waits for the burst to settle, but not for ever.
    if (m_firstChange.elapsed() < longestWaitMs || !m_settle.isActive())
        m_settle.start(settleMs);
}

void BankWatcher::checkSoon()
{
    if (!m_path.isEmpty() && !m_changesReported)
        changed();
}

void BankWatcher::follow()
{
    if (m_path.isEmpty() || m_path != m_bank.noteBankPath())
        return;
    if (m_mayFollow && !m_mayFollow()) {
        m_settle.start(settleMs);
        return;
    }
    m_firstChange.invalidate();
    watchFiles();
    if (m_bank.followOutsideChanges())
        Q_EMIT followed();
}
