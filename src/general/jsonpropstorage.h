#pragma once
// One window's stored settings in appconfig.json. The file holds
// TApplication -> window -> component -> property, every value a JSON string:
// flags "1"/"0", integers in decimal, placements by name, texts trimmed, and
// lists as {"Count": "n", "Item0": ..., ...}. Keys that no entry names stay
// in the file through every write. The values live here; menus and controls
// bind to them.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

enum class EntryKind { Flag, Integer, Placement, Text, Lines };

// One stored entry: its key, its kind and the value it has until the file
// gives another. Each is declared once, and the tables and every reader use
// that declaration.
struct StoredEntry
{
    QString name; // "component.Property"; without "." a property of the window itself
    EntryKind kind;
    QVariant builtIn;
};

inline StoredEntry flagEntry(const QString &name, bool builtIn)
{
    return {name, EntryKind::Flag, builtIn};
}
inline StoredEntry integerEntry(const QString &name, int builtIn)
{
    return {name, EntryKind::Integer, builtIn};
}
inline StoredEntry textEntry(const QString &name, const QString &builtIn = QString())
{
    return {name, EntryKind::Text, builtIn};
}
inline StoredEntry placementEntry(const QString &name, const QString &builtIn)
{
    return {name, EntryKind::Placement, builtIn};
}
inline StoredEntry linesEntry(const QString &name, const QStringList &builtIn)
{
    return {name, EntryKind::Lines, builtIn};
}

// The placement every dialog window keeps as properties of its own: the
// same keys and kinds for each, the designed size its own.
namespace DialogEntry {
inline const StoredEntry left = integerEntry(QStringLiteral("Left"), 0);
inline const StoredEntry top = integerEntry(QStringLiteral("Top"), 0);
inline const StoredEntry position = placementEntry(QStringLiteral("Position"), QStringLiteral("poMainFormCenter"));
inline StoredEntry width(int designed = 0)
{
    return integerEntry(QStringLiteral("Width"), designed);
}
inline StoredEntry height(int designed = 0)
{
    return integerEntry(QStringLiteral("Height"), designed);
}
} // namespace DialogEntry

class JsonPropStorage : public QObject
{
    Q_OBJECT
public:
    JsonPropStorage(const QString &windowName, const QList<StoredEntry> &entries, QObject *parent = nullptr);

    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }
    QString windowName() const { return m_windowName; }
    QStringList entryNames() const;
    bool contains(const QString &name) const { return m_entries.contains(name); }

    enum class ReadResult { Read, Missing, Damaged };
    // Entries absent from the file keep their current values. A file that is
    // not a JSON object is moved aside (damagedCopyPath) and nothing is read.
    ReadResult read();
    QString damagedCopyPath() const { return m_damagedCopy; }
    // For a reader that must change nothing: a damaged file stays where it is.
    void setLeaveDamagedFile(bool leave) { m_leaveDamagedFile = leave; }
    // Writes every entry, keeping all other keys of the file.
    bool write(QString *error = nullptr);

    QVariant value(const QString &name) const;
    bool flag(const QString &name) const { return value(name).toBool(); }
    int integer(const QString &name) const { return value(name).toInt(); }
    QString text(const QString &name) const { return value(name).toString(); }
    QStringList lines(const QString &name) const { return value(name).toStringList(); }
    void setValue(const QString &name, const QVariant &value);
    // The same by an entry's declaration.
    QVariant value(const StoredEntry &entry) const { return value(entry.name); }
    bool flag(const StoredEntry &entry) const { return flag(entry.name); }
    int integer(const StoredEntry &entry) const { return integer(entry.name); }
    QString text(const StoredEntry &entry) const { return text(entry.name); }
    QStringList lines(const StoredEntry &entry) const { return lines(entry.name); }
    void setValue(const StoredEntry &entry, const QVariant &value) { setValue(entry.name, value); }
    void resetToBuiltIn();

    // The placement names a window can be given.
    static bool isPlacementName(const QString &name);

Q_SIGNALS:
    void valueChanged(const QString &name, const QVariant &value);

private:
    struct Entry
    {
        EntryKind kind;
        QVariant builtIn;
        QVariant value;
    };
    // Reading or setting a name that no entry has is a programming error.
    void reportUnknown(const QString &name) const;
    // Component and property of an entry name.
    std::pair<QString, QString> keyPath(const QString &name) const;
    std::optional<QJsonObject> loadRoot(bool moveAsideWhenDamaged);

    QString m_windowName;
    QString m_fileName;
    QString m_damagedCopy;
    bool m_leaveDamagedFile = false;
    QStringList m_order;
    QHash<QString, Entry> m_entries;
};
