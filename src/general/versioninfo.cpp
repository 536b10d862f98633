#include "general/versioninfo.h"
#include "general/text.h"

#include <QCoreApplication>
#include <QFile>

#ifndef MURMELBOX_VERSION
#error "MURMELBOX_VERSION comes from the build"
#endif

namespace {
// The embedded table: a start mark, then name NUL value NUL pairs, then an
// empty name. The mark is split here so that only the table itself holds it
// in one piece; the reader puts it together at run time.
constexpr char markHead[] = "\x02MURMELBOX-";
constexpr char markTail[] = "VERSIONINFO\x03";
[[gnu::used]] const char embeddedVersionTable[] = "\x02MURMELBOX-VERSIONINFO\x03"
                                                  "FileVersion\0" MURMELBOX_VERSION "\0"
                                                  "ProductVersion\0" MURMELBOX_VERSION "\0"
                                                  "ProductName\0Murmelbox\0";

// Values of the version table in bytes, empty map when there is none.
QHash<QString, QString> versionTableOf(const QString &path)
{
    QHash<QString, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return table;
    const uchar *mapped = file.map(0, file.size());
    QByteArray copy;
    QByteArrayView bytes;
    if (mapped) {
        bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), file.size());
    } else {
        copy = file.readAll();
        bytes = copy;
    }
    const QByteArray mark = QByteArray(markHead) + QByteArray(markTail);
    const qsizetype at = bytes.indexOf(mark);
    if (at < 0)
        return table;
    qsizetype pos = at + mark.size();
    const auto nextText = [&](QByteArray *out) {
        const qsizetype end = bytes.indexOf('\0', pos);
        if (end < 0)
            return false;
        *out = bytes.sliced(pos, end - pos).toByteArray();
        pos = end + 1;
        return true;
    };
    for (int guard = 0; guard < 64; ++guard) {
        QByteArray name;
        QByteArray value;
        if (!nextText(&name) || name.isEmpty() || !nextText(&value))
            break;
        table.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return table;
}

bool allDigits(const QString &part)
{
    if (part.isEmpty())
        return false;
    for (const QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Decimal digit texts of any length compared as numbers.
int compareNumbers(QString a, QString b)
{
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}
} // namespace

QString readVersionInfo(const QString &keys, const QString &file)
{
    // Keeps the table in every executable that can ask for it.
    Q_UNUSED(embeddedVersionTable[0]);
    QString path = file;
    if (path.isEmpty())
        path = QCoreApplication::applicationFilePath();
    const QHash<QString, QString> table = versionTableOf(path);
    if (table.isEmpty())
        return {};
    const auto valueOf = [&](const QString &key) { return trimControl(table.value(key)); };
    if (keys.isEmpty())
        return valueOf(QStringLiteral("FileVersion"));
    QString result;
    const QStringList names = keys.split(QLatin1Char(','));
    for (const QString &key : names)
        result += valueOf(key) + QStringLiteral("\r\n");
    return result;
}

QString programVersion()
{
    const QString read = trimControl(readVersionInfo());
    // An executable that cannot be read (deleted while running) still knows
    // what it was built as.
    return read.isEmpty() ? QStringLiteral(MURMELBOX_VERSION) : read;
}

std::optional<int> compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (const QStringList *parts : {&pa, &pb})
        for (const QString &part : *parts)
            if (!allDigits(part))
                return std::nullopt;
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString x = i < pa.size() ? pa.at(i) : QStringLiteral("0");
        const QString y = i < pb.size() ? pb.at(i) : QStringLiteral("0");
        const int c = compareNumbers(x, y);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}
