/*
 * Builds the body of the feedback form in layers. feedbackFormBody evens out the line breaks of
 * the thoughts, escapes both texts with "!" codes, then turns them into UTF-8 and percent-encodes
 * the bytes. The "!" of an escape passes the percent encoding unchanged, so "a/b" goes out as
 * "a!2b".
 */
#include "general/feedbackform.h"

QString escapeFeedbackText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        char code = 0;
        switch (c.unicode()) {
        // The escape sign is escaped too, which keeps a typed "!2" (sent as "!02") apart from a
        // slash (sent as "!2").
        case '!': code = '0'; break;
        case '\\': code = '1'; break;
        case '/': code = '2'; break;
        case ':': code = '3'; break;
        case '*': code = '4'; break;
        case '?': code = '5'; break;
        case '"': code = '6'; break;
        case '<': code = '7'; break;
        case '>': code = '8'; break;
        case '|': code = '9'; break;
        case '\r': code = 'r'; break;
        case '\n': code = 'n'; break;
        case '\t': code = 't'; break;
        default: break;
        }
        if (code) {
            out += QLatin1Char('!');
            out += QLatin1Char(code);
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray percentEncodeFormText(const QByteArray &bytes)
{
    static const QByteArray special = QByteArrayLiteral("\"#%&+/:;<=>?@[\\]^_`{|}~");
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Plain char may be signed: without the cast, bytes from 128 up could be negative and
        // index hex out of range.
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 32 || b > 126 || special.contains(ch)) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

QByteArray feedbackFormBody(const QString &name, int overall, const QString &thoughts)
{
    QString lines = thoughts;
    // CR LF must go first, or the next step would make two breaks of one.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const auto field = [](const char *key, const QString &value) {
        return percentEncodeFormText(key) + '=' + percentEncodeFormText(value.toUtf8());
    };
    return field("name", escapeFeedbackText(name)) + '&' + field("overall", QString::number(overall)) + '&'
        + field("thoughts", escapeFeedbackText(lines));
}
