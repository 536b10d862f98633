#pragma once
// Whole-file reads and writes that never leave a half-written file behind.
// Every write, the flush to the disk and the close are checked before a file
// is replaced; on failure the old file stays as it was and error (when given)
// says why in the system's words, for example "No space left on device".

#include <QByteArray>
#include <QString>
#include <optional>

// The whole file, or nothing when it cannot be read. missing (when given)
// tells a file that does not exist from one that exists but cannot be read.
std::optional<QByteArray> readFileBytes(const QString &path, bool *missing = nullptr);
// As readFileBytes; where the file holds exactly the bytes of known, known
// itself (shared, not copied). The file is compared piece by piece as it is
// read: no buffer of its whole size is filled for bytes the caller has.
std::optional<QByteArray> readFileBytesExpecting(const QString &path, const QByteArray &known,
                                                 bool *missing = nullptr);

// Writes through a temporary file in the same folder (the target's name
// followed by "." and six characters) and renames it over the target, so the
// target is either the old or the new content; then the folder is flushed
// (as well as it can be) so the new name survives a power loss. True once the
// new content is in place. A link is followed: its target is replaced. The
// permissions of an existing file are kept.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same write in two steps, for a replacement that may only happen after
// other work but need not wait for the disk then: stage() writes and flushes
// the new content to a temporary file beside the target, commit() renames it
// over the target. A replacement never committed leaves the target as it was
// and removes its temporary file. stage() may run on another thread.
class StagedFileReplacement
{
public:
    StagedFileReplacement() = default;
    ~StagedFileReplacement();
    StagedFileReplacement(const StagedFileReplacement &) = delete;
    StagedFileReplacement &operator=(const StagedFileReplacement &) = delete;

    bool stage(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    bool isStaged() const { return !m_temporary.isEmpty(); }
    bool commit(QString *error = nullptr);
    void discard();

private:
    QByteArray m_target;
    QByteArray m_temporary;
};

// Writes the file in place and flushes it to the disk before returning.
bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Appends bytes; when the file's last byte is not a line end, an LF goes
// first so that the new line never joins the last one. A failed append is
// cut back off, leaving the file as it was.
bool appendToFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Copies a file the way writeFileSafely writes one: the target is the old
// file or a complete copy.
bool copyFileSafely(const QString &from, const QString &to, QString *error = nullptr);

// Flushes a file's content (written by another program, for example) to the disk.
bool syncFile(const QString &path, QString *error = nullptr);

// Flushes a folder's entries (names made, renamed or removed) to the disk.
bool syncFolder(const QString &folder, QString *error = nullptr);

// True for the names writeFileSafely gives its temporary files for target
// ("folders.txt.Ab12Cd" for "folders.txt"): what a killed write leaves.
bool isTemporaryNameOf(const QString &name, const QString &target);

// Renames from to to unless to exists (then false with errno EEXIST).
bool renameWithoutReplacing(const QString &from, const QString &to);
