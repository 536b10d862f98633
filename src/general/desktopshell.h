#pragma once
// Hands folders and files to the desktop (file manager, default application).
// The window passes the desktop's services; the command line and tests pass
// their own.

#include <QString>

class DesktopShell
{
public:
    virtual ~DesktopShell() = default;
    // Shows the folder in the file manager; false when nothing could show it.
    virtual bool shellExplore(const QString &folder) = 0;
    // Opens a file or web address with the desktop's default application.
    virtual bool shellOpen(const QString &fileOrUrl) = 0;
};

// For callers without a desktop: does nothing and says so.
class NoDesktopShell : public DesktopShell
{
public:
    bool shellExplore(const QString &) override { return false; }
    bool shellOpen(const QString &) override { return false; }
};
