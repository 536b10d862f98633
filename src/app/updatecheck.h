#pragma once
// "Check for updates" and "Buy me a coffee": the newest version read from
// the maker's host, the download and donation pages handed to the browser.
// Nothing blocks: the request runs in the event loop while the status line
// says that it waits.

#include "general/webclient.h"

#include <QObject>

class DesktopShell;
class Prompter;
class StatusLine;

class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    UpdateCheck(Prompter &prompter, StatusLine &status, DesktopShell &shell, QObject *parent = nullptr);

    // host: the maker's web host, empty when this build has none.
    void checkForUpdates(const QString &host);
    void openDonationPage(const QString &host);

    bool isBusy() const { return m_busy; }
    // The error box's text for an answer that tells no version; empty when it tells one.
    static QString failureText(const WebResult &result);
    WebClient &client() { return m_client; }
    // The pause before asking, so the status text is seen (400 ms).
    void setPauseMs(int ms) { m_pauseMs = ms; }

Q_SIGNALS:
    // The check has shown its answer (or its failure).
    void finished();

private:
    void versionArrived(const QString &host, const WebResult &result);
    void openPage(const QUrl &url);

    Prompter &m_prompter;
    StatusLine &m_status;
    DesktopShell &m_shell;
    WebClient m_client;
    int m_pauseMs = 400;
    bool m_busy = false;
};

// Texts of the answers, for the tests to recognise them.
namespace UpdateText {
inline const QString checking = QStringLiteral("Checking for new version ...");
inline const QString noConnection = QStringLiteral("Could not connect to remote server.|So disappointing. I know.|Really sorry.");
// Followed by the reason, in plain words.
inline const QString failed = QStringLiteral("Could not check for a newer version.|");
inline const QString latest = QStringLiteral("You have the latest version!");
inline const QString newer = QStringLiteral("There's a newer version of Murmelbox.|Download now?");
inline const QString noHost = QStringLiteral("This build of Murmelbox has no web address,|so it cannot look for a newer version.");
inline const QString noHostCoffee = QStringLiteral("This build of Murmelbox has no web address for donations.|Thank you for the thought all the same!");
inline const QString unsafePage = QStringLiteral("This web address is not a secure (https) one, so it is not opened:|");
} // namespace UpdateText
