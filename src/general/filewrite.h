#pragma once
// Whole-file reads and writes that never leave a half-written file behind.
// Every write, the flush to the disk and the close are checked before a file
// is replaced; on failure the old file stays as it was and error (when given)
// says why in the system's words, for example "No space left on device".

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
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

// Takes the next block of a file being written; false when it could not be
// written (errno says why).
using BlockWrite = std::function<bool(QByteArrayView block)>;
// What produce makes, given to write a block at a time, written as
// writeFileSafely does: a large text made as it is written is never held
// whole. produce answers false when a write failed.
using BlockProducer = std::function<bool(const BlockWrite &write)>;
bool writeFileSafely(const QString &path, const BlockProducer &produce, QString *error = nullptr);

// The same write in two steps, for a replacement that may only happen after
// other work but need not wait for the disk then: stage() writes and flushes
// the new content to a temporary file beside the target, commit() renames it
// over the target. A replacement never committed leaves the target as it was
// and removes its temporary file. stage() may run on another thread. The
// one piece behind every replacement of a whole file: writeFileSafely,
// copyFileSafely and moveFileSafely are made of it.
class StagedFileReplacement
{
public:
    // Where a stage or a commit stopped; None after one that succeeded.
    enum class Step { None, Writing, KeepingOld, Renaming, FlushingFolder };

    // How commit puts the new content in place.
    struct Commit
    {
        // The target's current content is first kept under this name as
        // well (a hard link; a copy where links cannot be made), and the
        // name goes again when the rename fails. Empty, or no target yet:
        // nothing is kept.
        QString keepOldAs;
        // False: a file that has the target's name stays as it is, and the
        // commit fails with EEXIST.
        bool replace = true;
        // True: a folder that cannot be flushed fails the commit, although
        // the new content is in place (failedStep() says FlushingFolder).
        // False: it is flushed as well as it can be.
        bool durable = false;
    };

    StagedFileReplacement() = default;
    ~StagedFileReplacement();
    StagedFileReplacement(const StagedFileReplacement &) = delete;
    StagedFileReplacement &operator=(const StagedFileReplacement &) = delete;

    // The next stage writes its temporary file under this name (one a
    // recovery knows to look for) rather than a new unique name beside the
    // target; a file or link of that name is replaced.
    void setTemporaryPath(const QString &path) { m_namedTemporary = path; }

    bool stage(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // As stage, with the bytes of pieces one after another (a large text
    // changed in a few places is written from its old bytes and the new ones).
    bool stage(const QString &path, const QList<QByteArrayView> &pieces, QString *error = nullptr);
    bool stage(const QString &path, const BlockProducer &produce, QString *error = nullptr);
    // As stage, with the content of the file from; when from cannot be read,
    // error names it.
    bool stageCopy(const QString &from, const QString &path, QString *error = nullptr);
    bool isStaged() const { return !m_temporary.isEmpty(); }
    bool commit(QString *error = nullptr);
    bool commit(const Commit &how, QString *error = nullptr);
    Step failedStep() const { return m_failed; }
    void discard();

private:
    template<typename Fill>
    bool stageWith(const QString &path, QString *error, Fill fill);

    QByteArray m_target;
    QByteArray m_temporary;
    QString m_namedTemporary;
    Step m_failed = Step::None;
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

// What moveFileSafely does where a file has the new name already.
enum class ExistingTarget { Replace, Keep };
// Whether moveFileSafely waits for the disk: Flushed moves flush the file
// and its new folder (as well as they can be), so that they survive a
// power loss.
enum class MoveDurability { Unflushed, Flushed };

// Gives a finished file (written piece by piece, or by another program) the
// name to in one step. On another file system a complete copy takes the
// name the way copyFileSafely puts one, and from goes. With
// ExistingTarget::Keep a file already called to stays, and the move fails
// (errno EEXIST); from stays where it is whenever the move fails.
bool moveFileSafely(const QString &from, const QString &to, ExistingTarget existing, MoveDurability durability,
                    QString *error = nullptr);

// Flushes a file's content (written by another program, for example) to the disk.
bool syncFile(const QString &path, QString *error = nullptr);

// Flushes a folder's entries (names made, renamed or removed) to the disk.
bool syncFolder(const QString &folder, QString *error = nullptr);

// True for the names writeFileSafely gives its temporary files for target
// ("folders.txt.Ab12Cd" for "folders.txt"): what a killed write leaves.
bool isTemporaryNameOf(const QString &name, const QString &target);

// Renames from to to unless to exists (then false with errno EEXIST).
bool renameWithoutReplacing(const QString &from, const QString &to);
// The same for paths as the file system's bytes (names that are not text).
bool renameWithoutReplacing(const QByteArray &from, const QByteArray &to);
