#pragma once
// Keeps the window's tables in step with changes other programs make to the
// bank: the command line, a sync tool, a second computer. It watches the
// bank folder and its catalogue files and, once a burst of changes has
// settled, lets the bank follow them. The bank's own writes change nothing
// it does not hold already, so they cost a look and no refresh.

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

class NoteBank;

class BankWatcher : public QObject
{
    Q_OBJECT
public:
    explicit BankWatcher(NoteBank &bank, QObject *parent = nullptr);

    // Watches the bank's folder from now on (another bank: that one).
    void watch(const QString &bankPath);
    void stop();
    // Looks a moment from now, whatever the watcher saw, where the bank's
    // file system may not report changes (a network or FUSE one). Elsewhere
    // the watcher has seen them: in a large bank a look lists the folder again.
    void checkSoon();
    // While this says no (a name being edited in place, a dialog open), the
    // bank follows later.
    void setMayFollow(std::function<bool()> mayFollow) { m_mayFollow = std::move(mayFollow); }

    static constexpr int settleMs = 300;
    // A folder that never stops changing is still followed this often.
    static constexpr int longestWaitMs = 2000;

Q_SIGNALS:
    // The bank took changes made outside.
    void followed();

private:
    void changed();
    void follow();
    void watchFiles();

    NoteBank &m_bank;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QElapsedTimer m_firstChange;
    QString m_path;
    bool m_changesReported = false; // by the file system of m_path
    std::function<bool()> m_mayFollow;
};
