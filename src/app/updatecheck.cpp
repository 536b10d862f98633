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
    QTimer::singleShot(m_pauseMs, this, [this, host] {
        m_client.get(webAddress(host, WebPath::version),
                     [this, host](const WebResult &result) { versionArrived(host, result); });
    });
}

void UpdateCheck::versionArrived(const QString &host, const WebResult &result)
{
    m_status.clearStatusText();
    const QString fetched = result.ok && result.status == 200 ? trimControl(QString::fromUtf8(result.body)) : QString();
    // Compared as numbers: 1.0.0.100 is newer than 1.0.0.95. Anything that
    // is not a version counts as no answer.
    const std::optional<int> order = fetched.isEmpty() ? std::nullopt : compareVersions(programVersion(), fetched);
    m_busy = false;
    if (!order)
        m_prompter.showError(UpdateText::noConnection);
    else if (*order >= 0)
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
