/*
 * Builds the About box's wording once as plain text and derives the rich text from it. aboutHtml
 * calls aboutText and rewrites its marks, so a line added there reaches both forms.
 */
#include "app/abouttext.h"

#include <QRegularExpression>

QString aboutText(const QString &version)
{
    // .arg belongs to the last literal alone, so a "%1" inside version stays as it is.
    return QStringLiteral("Murmelbox version ") + version + QStringLiteral("|")
        + QStringLiteral("A small keeper of spoken thoughts, for the moment they come up.|")
        + QStringLiteral("|")
        + QStringLiteral("Thank you for:|")
        + QStringLiteral("-  the LAME project, whose encoder makes the MP3 files (https://lame.sourceforge.io)|")
        + QStringLiteral("-  the mpg123 project, whose libmpg123 reads them back for playing (https://mpg123.de)|")
        + QStringLiteral("-  ImageMagick, with which the program's pictures were drawn (https://imagemagick.org)|")
        + QStringLiteral("-  eSpeak NG, the voice of the sample notes (https://github.com/espeak-ng/espeak-ng)|")
        + QStringLiteral("-  Qt %1, the toolkit everything here stands on: thank you, warmly!").arg(QString::fromLatin1(qVersion()));
}

QString aboutHtml(const QString &version)
{
    // Escaping comes first: done later, it would turn the span and br tags added below into
    // visible text.
    QString html = aboutText(version).toHtmlEscaped();
    static const QRegularExpression address(QStringLiteral("\\((https?://[^)\\s]+)\\)"));
    html.replace(address, QStringLiteral("<span style=\"white-space:nowrap\">(\\1)</span>"));
    html.replace(QLatin1Char('|'), QStringLiteral("<br>"));
    return html;
}
