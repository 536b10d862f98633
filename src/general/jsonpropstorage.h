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

struct StoredEntry
{
    QString name; // "component.Property"; without "." a property of the window itself
    EntryKind kind;
    QVariant builtIn;
};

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
