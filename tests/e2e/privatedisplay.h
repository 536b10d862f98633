#pragma once
// A virtual display of the test's own with openbox, a window manager that
// draws title bars: where a window opens then depends on whether the frame
// or the inside was placed. This process and the programs it starts use it
// while the object lives.

#include "freshprogram.h"

#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

class PrivateDisplay
{
public:
    PrivateDisplay()
        : m_oldDisplay(qgetenv("DISPLAY"))
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // Xvfb writes the display number to the descriptor it is given.
        m_xvfb.setChildProcessModifier([fds] {
            ::close(fds[0]);
            ::dup2(fds[1], 3);
        });
        m_xvfb.start("Xvfb", {"-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        ::close(fds[1]);
        QByteArray number;
        char c = 0;
        while (m_xvfb.waitForStarted(patientMs) && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.isEmpty())
            return;
        m_display = ":" + number;
        qputenv("DISPLAY", m_display);
        // Its own configuration folder, so no user's openbox settings apply.
        m_wm.setProcessEnvironment(environment());
        m_wm.start("openbox", {});
        m_wm.waitForStarted(patientMs);
        // Up once it names itself on the root window.
        waitUntil([] { return !run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("not found"); },
                  patientMs);
    }
    ~PrivateDisplay()
    {
        for (QProcess *p : {&m_wm, &m_xvfb}) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
        if (m_oldDisplay.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_oldDisplay);
    }

    bool isValid() const { return !m_display.isEmpty() && m_wm.state() == QProcess::Running; }
    QByteArray display() const { return m_display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLatin1(m_display));
        env.insert("XDG_CONFIG_HOME", m_config.path());
        return env;
    }

private:
    QByteArray m_oldDisplay;
    QByteArray m_display;
    QTemporaryDir m_config;
    QProcess m_xvfb;
    QProcess m_wm;
};

// The outer edge of a window, frame and title bar included: the inside's
// place on the screen (xwininfo) less the frame's extents that the window
// manager states (_NET_FRAME_EXTENTS: left, right, top, bottom).
inline QPoint frameTopLeft(const QString &window)
{
    int absX = 0, absY = 0;
    for (const QString &line : run("xwininfo", {"-id", window}).split('\n')) {
        const QString t = line.trimmed();
        const int value = t.section(':', 1).trimmed().toInt();
        if (t.startsWith("Absolute upper-left X"))
            absX = value;
        else if (t.startsWith("Absolute upper-left Y"))
            absY = value;
    }
    const QStringList extents =
        run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',', Qt::SkipEmptyParts);
    if (extents.size() != 4)
        return QPoint(absX, absY);
    return QPoint(absX - extents[0].trimmed().toInt(), absY - extents[2].trimmed().toInt());
}
