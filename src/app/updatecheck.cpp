/*
 * Runs a version check as a chain of callbacks: checkForUpdates sets the busy flag and the status
 * text, a timer starts the request, and versionArrived clears both and shows the outcome. Each
 * check that gets past the busy test ends with finished, whether it failed or not. Both web pages
 * are opened through openPage, which holds the address check.
 */
#include "app/updatecheck.h"

#include "general/desktopshell.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"
#include "general/versioninfo.h"
#include "general/webhost.h"

#include <QTimer>

UpdateCheck::UpdateCheck(Prompter &prompter, StatusLine &status, DesktopShell &shell, QObject *parent)
    : QObject(parent)
    , m_prompter(prompter)
    , m_status(status)
    , m_shell(shell)
{
}

void UpdateCheck::checkForUpdates(const QString &host)
{
    if (m_busy)
        return; // the first click is still being answered
    if (host.isEmpty()) {
        m_prompter.showInfo(UpdateText::noHost);
        Q_EMIT finished();
        return;
    }
    m_busy = true;
    m_status.setStatusText(UpdateText::checking);
    // With this object as the timer's context, the pending call is dropped if the object is
    // destroyed during the pause.
    QTimer::singleShot(m_pauseMs, this, [this, host] {
        m_client.get(webAddress(host, WebPath::version),
                     [this, host](const WebResult &result) { versionArrived(host, result); });
    });
}

QString UpdateCheck::failureText(const WebResult &result)
{
    if (!result.ok) {
        // No answer at all: the familiar words first, then the reason.
        if (result.failure == WebFailure::NoConnection)
            return UpdateText::noConnection + QStringLiteral("||") + result.error;
        return UpdateText::failed + result.error;
    }
    if (result.status != 200)
        return UpdateText::failed + QStringLiteral("The server answered with status %1 instead of the version.").arg(result.status);
    const QString fetched = trimControl(QString::fromUtf8(result.body));
    if (fetched.isEmpty())
        return UpdateText::failed + QStringLiteral("The server's answer was empty.");
    // An empty comparison result means that no order could be found. Ruling it out here is what
    // lets versionArrived dereference the same comparison.
    if (!compareVersions(programVersion(), fetched))
        return UpdateText::failed + QStringLiteral("The server's answer is not a version number: \"%1\"")
                                        .arg(fetched.left(40).simplified());
    return {};
}

void UpdateCheck::versionArrived(const QString &host, const WebResult &result)
{
    m_status.clearStatusText();
    // Released before a box is shown, so the check no longer counts as busy while the user reads
    // the answer.
    m_busy = false;
    const QString failure = failureText(result);
    if (!failure.isEmpty()) {
        m_prompter.showError(failure);
        Q_EMIT finished();
        return;
    }
    // Compared as numbers: 1.0.0.100 is newer than 1.0.0.95.
    const int order = *compareVersions(programVersion(), trimControl(QString::fromUtf8(result.body)));
    // Zero or above covers equal versions and a program newer than the one on the host; a download
    // is offered only below zero.
    if (order >= 0)
        m_prompter.showInfo(UpdateText::latest);
    else if (m_prompter.askOkCancel(UpdateText::newer))
        openPage(webAddress(host, WebPath::download));
    Q_EMIT finished();
}

void UpdateCheck::openDonationPage(const QString &host)
{
    if (host.isEmpty()) {
        m_prompter.showInfo(UpdateText::noHostCoffee);
        return;
    }
    openPage(webAddress(host, WebPath::donation));
}

void UpdateCheck::openPage(const QUrl &url)
{
    if (!WebClient::isAllowedUrl(url)) {
        m_prompter.showError(UpdateText::unsafePage + url.toDisplayString());
        return;
    }
    // The browser may or may not come up; as with any desktop hand-over,
    // nothing is reported.
    m_shell.shellOpen(url.toString());
}
