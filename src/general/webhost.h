#pragma once
// The maker's web host (scheme and host, "https://example.org") and the
// addresses on it. The build names it (empty by default, so a distribution
// builds without one); the settings file can name another:
// TApplication / Form1 / webHost / Text.

#include <QString>
#include <QUrl>

namespace WebPath {
inline const QString feedback = QStringLiteral("/feedback/murmelbox.php");
inline const QString version = QStringLiteral("/check/version/murmelbox.txt");
inline const QString download = QStringLiteral("/sw/murmelbox/update");
inline const QString donation = QStringLiteral("/sw/murmelbox/coffee");
} // namespace WebPath

// The host the build was made with.
QString builtInWebHost();
// The host named in the settings file, else the build's; trimmed, without a
// trailing "/". Empty: this build talks to no web server.
QString webHost(const QString &settingsFile);
// host + path; an empty address when there is no host.
QUrl webAddress(const QString &host, const QString &path);
