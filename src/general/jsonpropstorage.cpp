/*
 * Keeps one window's settings in memory and moves them to and from its branch of a JSON file that
 * may hold other keys. The constructor fills the hash of entries and the list of their names,
 * which gives read, write and resetToBuiltIn their order. Values from the file pass through
 * setValue, so listeners hear of those that differ. write parses the file afresh and merges the
 * entries into it; the file name has to be set before read or write.
 */
#include "general/jsonpropstorage.h"

#include "general/filewrite.h"
#include "general/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
const QString appKey = QStringLiteral("TApplication");
const QStringList placements{
    QStringLiteral("poDesigned"),      QStringLiteral("poDefault"),         QStringLiteral("poDefaultPosOnly"),
    QStringLiteral("poDefaultSizeOnly"), QStringLiteral("poScreenCenter"),  QStringLiteral("poDesktopCenter"),
    QStringLiteral("poMainFormCenter"), QStringLiteral("poOwnerFormCenter"), QStringLiteral("poWorkAreaCenter")};

// Gives the table's own spelling, so "poscreencenter" comes back as "poScreenCenter"; an empty
// result means the name is unknown.
QString canonicalPlacement(const QString &name)
{
    for (const QString &p : placements)
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return QString();
}

// More items than any stored list of the program holds.
constexpr int maxStoredLines = 10000;

// Text that is no number, or one too large for an int such as "3000000000", counts as 0.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    const int n = trimControl(text).toInt(&ok);
    return ok ? n : 0;
}

// Gives a value the one type of its kind, so that setValue compares like with like: the text "5"
// for an Integer entry becomes the int 5 and equals a stored 5. Placement names are not checked
// here.
QVariant normalised(EntryKind kind, const QVariant &v)
{
    switch (kind) {
    case EntryKind::Flag:
        return v.toBool();
    case EntryKind::Integer:
        return v.toInt();
    case EntryKind::Placement:
    case EntryKind::Text:
        return v.toString();
    case EntryKind::Lines:
        return v.toStringList();
    }
    return v;
}
}

JsonPropStorage::JsonPropStorage(const QString &windowName, const QList<StoredEntry> &entries, QObject *parent)
    : QObject(parent)
    , m_windowName(windowName)
{
    for (const StoredEntry &e : entries) {
        m_order.append(e.name);
        const QVariant v = normalised(e.kind, e.builtIn);
        m_entries.insert(e.name, Entry{e.kind, v, v});
    }
}

QStringList JsonPropStorage::entryNames() const
{
    return m_order;
}

bool JsonPropStorage::isPlacementName(const QString &name)
{
    return !canonicalPlacement(name).isEmpty();
}

// Splits at the first dot. A name without one gets the window's name as its component, so "Left"
// lies under the window's name twice: TApplication, window, window, Left.
std::pair<QString, QString> JsonPropStorage::keyPath(const QString &name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {m_windowName, name};
    return {name.left(dot), name.mid(dot + 1)};
}

void JsonPropStorage::reportUnknown(const QString &name) const
{
    // A misspelt name would silently read as empty or off: say so, and stop
    // a debug build at once.
    qWarning("unknown settings entry %s of %s", qPrintable(name), qPrintable(m_windowName));
    Q_ASSERT_X(false, "JsonPropStorage", "unknown settings entry");
}

QVariant JsonPropStorage::value(const QString &name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd()) {
        reportUnknown(name);
        return {};
    }
    return it->value;
}

void JsonPropStorage::setValue(const QString &name, const QVariant &value)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        reportUnknown(name);
        return;
    }
    QVariant v = normalised(it->kind, value);
    if (it->kind == EntryKind::Text)
        v = trimControl(v.toString());
    // Compared only after normalising and trimming; a listener that sets the same value back ends
    // here instead of signalling again.
    if (it->value == v)
        return;
    // Stored before the signal, so a slot that calls value() sees the new value.
    it->value = v;
    Q_EMIT valueChanged(name, v);
}

void JsonPropStorage::resetToBuiltIn()
{
    for (const QString &name : std::as_const(m_order))
        setValue(name, m_entries.value(name).builtIn);
}

// An absent file gives an empty root, on which a first write can build. No root at all means
// content that does not parse or whose top level is not an object, such as an array.
std::optional<QJsonObject> JsonPropStorage::loadRoot(bool moveAsideWhenDamaged)
{
    const std::optional<QByteArray> bytes = readFileBytes(m_fileName);
    if (!bytes)
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    if (moveAsideWhenDamaged && !m_leaveDamagedFile) {
        // Kept for the user to look at, under a name that says what it is.
        const QFileInfo info(m_fileName);
        m_damagedCopy = info.dir().filePath(
            info.completeBaseName() + QStringLiteral(".damaged.")
            + formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz")) + QLatin1Char('.') + info.suffix());
        // QFile::rename does not overwrite an existing file. After a failure the path is emptied,
        // so that damagedCopyPath names no copy that was never made.
        if (!QFile::rename(m_fileName, m_damagedCopy))
            m_damagedCopy.clear();
    }
    return std::nullopt;
}

JsonPropStorage::ReadResult JsonPropStorage::read()
{
    // Needed because loadRoot answers an absent file with an empty object, which would be reported
    // as Read.
    if (!QFileInfo::exists(m_fileName))
        return ReadResult::Missing;
    const std::optional<QJsonObject> root = loadRoot(true);
    if (!root)
        return ReadResult::Damaged;
    // toObject() gives an empty object for a missing or mistyped level, so a window not yet in the
    // file just leaves its entries unchanged.
    const QJsonObject window = root->value(appKey).toObject().value(m_windowName).toObject();
    for (const QString &name : std::as_const(m_order)) {
        const auto [component, property] = keyPath(name);
        const QJsonValue stored = window.value(component).toObject().value(property);
        const Entry &entry = m_entries[name];
        if (entry.kind == EntryKind::Lines) {
            const QJsonObject list = stored.toObject();
            // The count must be a JSON string: a bare number gives empty text here, hence 0, and
            // the entry keeps its value.
            const int count = decimalOrZero(list.value(QStringLiteral("Count")).toString());
            // A count no list of the program reaches is damage of this entry
            // alone: it keeps its value, and the others are still read.
            if (count <= 0 || count > maxStoredLines)
                continue;
            QStringList lines;
            // An item missing below the count becomes an empty line: Count "2" with only Item0 "a"
            // gives "a" and "".
            for (int i = 0; i < count; ++i)
                lines.append(list.value(QStringLiteral("Item%1").arg(i)).toString());
            setValue(name, lines);
            continue;
        }
        if (!stored.isString())
            continue; // absent (or not a text): the current value stays
        const QString text = stored.toString();
        switch (entry.kind) {
        case EntryKind::Flag:
            setValue(name, decimalOrZero(text) != 0);
            break;
        case EntryKind::Integer:
            setValue(name, decimalOrZero(text));
            break;
        case EntryKind::Placement:
            if (const QString p = canonicalPlacement(trimControl(text)); !p.isEmpty())
                setValue(name, p);
            break;
        case EntryKind::Text:
            setValue(name, trimControl(text));
            break;
        case EntryKind::Lines:
            break;
        }
    }
    return ReadResult::Read;
}

bool JsonPropStorage::write(QString *error)
{
    QJsonObject root = loadRoot(true).value_or(QJsonObject());
    QJsonObject app = root.value(appKey).toObject();
    QJsonObject window = app.value(m_windowName).toObject();
    for (const QString &name : std::as_const(m_order)) {
        const auto [component, property] = keyPath(name);
        // Fetched anew for each entry, since several can share a component: "Top" must start from
        // the node that already holds "Left".
        QJsonObject node = window.value(component).toObject();
        const Entry &entry = m_entries[name];
        switch (entry.kind) {
        case EntryKind::Flag:
            node.insert(property, entry.value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case EntryKind::Integer:
            node.insert(property, QString::number(entry.value.toInt()));
            break;
        case EntryKind::Placement:
        case EntryKind::Text:
            // Trimmed here as well, since setValue trims Text entries only and built-in values are
            // stored untrimmed.
            node.insert(property, trimControl(entry.value.toString()));
            break;
        case EntryKind::Lines: {
            // An empty list leaves no key behind; any other is inserted as a new object, so items
            // of a longer old list do not linger.
            node.remove(property);
            const QStringList lines = entry.value.toStringList();
            if (lines.isEmpty())
                break;
            QJsonObject list;
            list.insert(QStringLiteral("Count"), QString::number(lines.size()));
            for (qsizetype i = 0; i < lines.size(); ++i)
                list.insert(QStringLiteral("Item%1").arg(i), lines.at(i));
            node.insert(property, list);
            break;
        }
        }
        // The nested objects are copies, so each change has to be put back from the inside out:
        // node, window, app, root.
        window.insert(component, node);
    }
    app.insert(m_windowName, window);
    root.insert(appKey, app);
    return writeFileSafely(m_fileName, QJsonDocument(root).toJson(QJsonDocument::Indented), error);
}
