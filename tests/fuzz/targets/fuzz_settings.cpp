// appconfig.json as anyone may leave it: read, write, read again. The second
// read must give what the first gave, the written file must be a JSON object,
// and keys that no entry names must survive the write.

#include "fuzzsupport.h"

#include "general/jsonpropstorage.h"
#include "notebank/importfoldersettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Builds one entry for each kind used here, with its default. Both the first and the second reader
// get this same list, so a difference between them can only come from the file.
QList<StoredEntry> entries()
{
    QList<StoredEntry> list{
        {QStringLiteral("mmAskQuit.Checked"), EntryKind::Flag, true},
        {QStringLiteral("folders.Tag"), EntryKind::Integer, 0},
        {QStringLiteral("Height"), EntryKind::Integer, 519},
        {QStringLiteral("Position"), EntryKind::Placement, QStringLiteral("poScreenCenter")},
        {QStringLiteral("storeFolderPath.Text"), EntryKind::Text, QString()},
        {QStringLiteral("geekText.Lines"), EntryKind::Lines, QStringList{QStringLiteral("a")}},
    };
    return list;
}

// Gives nothing for bytes that do not parse and also for valid JSON of another shape: "[1]"
// parses, yet is no object. Empty input is a parse error and ends the same way.
std::optional<QJsonObject> jsonObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Walks the names of a only, which suffices because both sides are built from the same entry list.
void compare(const JsonPropStorage &a, const JsonPropStorage &b)
{
    for (const QString &name : a.entryNames())
        FUZZ_CHECK(a.value(name) == b.value(name));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScratchFolder folder("settings");
    folder.clear();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString file = folder.file(QStringLiteral("appconfig.json"));
    writeBytes(file, input);
    // Parsed from the input itself, because the writes below replace the file.
    const std::optional<QJsonObject> original = jsonObject(input);

    JsonPropStorage first(QStringLiteral("Form1"), entries());
    JsonPropStorage imports(importFoldersWindowName, importFoldersEntries());
    first.setFileName(file);
    imports.setFileName(file);
    const JsonPropStorage::ReadResult result = first.read();
    FUZZ_CHECK((result == JsonPropStorage::ReadResult::Damaged) == !original.has_value());
    imports.read();
    FUZZ_CHECK(first.lines(QStringLiteral("geekText.Lines")).size() <= 10000);
    FUZZ_CHECK(imports.lines(importFoldersEntry).size() <= 10000);

    // Both storages write to the same file in turn, so the second write must keep what the first
    // one stored. The reads at the end prove that.
    FUZZ_CHECK(first.write());
    FUZZ_CHECK(imports.write());
    const std::optional<QJsonObject> written = jsonObject(readBytes(file));
    FUZZ_CHECK(written.has_value());
    if (original) {
        // Compares top-level keys as whole values. TApplication is left out altogether, so a
        // change inside it goes unnoticed here.
        for (auto it = original->constBegin(); it != original->constEnd(); ++it)
            if (it.key() != QLatin1String("TApplication"))
                FUZZ_CHECK(written->value(it.key()) == it.value());
    }

    // Fresh objects hold nothing but defaults before they read, so equal values below must have
    // travelled through the file.
    JsonPropStorage second(QStringLiteral("Form1"), entries());
    JsonPropStorage secondImports(importFoldersWindowName, importFoldersEntries());
    second.setFileName(file);
    secondImports.setFileName(file);
    FUZZ_CHECK(second.read() == JsonPropStorage::ReadResult::Read);
    FUZZ_CHECK(secondImports.read() == JsonPropStorage::ReadResult::Read);
    compare(first, second);
    compare(imports, secondImports);
    return 0;
}
