// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/store_writer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Small files kept per user beside the progress store (the store itself, and any
// file of the game's own next to it), written so that none is ever lost or left
// half-written: a kill, a full disk, a second copy of the game, a sandbox or a
// link to somewhere else leave the old file whole, and a write that did not reach
// the disk is said to have failed.
namespace Module1 {

/// What reading a small file found.
enum class FileRead {
    Read,     ///< the bytes of a regular file (or of the regular file a link leads to)
    Absent,   ///< no file, or one that is not a regular file (a FIFO, a device, a folder)
    Failed,   ///< a regular file that cannot be read: writing over it would lose it
    TooLarge, ///< a regular file larger than a small file can be: not one of ours, not read
};

/// The most a small file of the game's may hold. The store and the files
/// beside it are a few kilobytes at most; one larger than this is not ours,
/// and reading it would cost its size in memory for nothing.
constexpr qint64 kSmallFileMostBytes = 4 * 1024 * 1024;

/// Reads the file at `file` into `bytes` (emptied first). Only a regular file is
/// read, so a FIFO or a device put there never blocks nor runs for ever; and
/// only one of at most `mostBytes`, known from the opened file before a byte of
/// it is read (one that grows past it while it is read is refused the same).
FileRead readSmallFile(const QString &file, QByteArray &bytes,
                       qint64 mostBytes = kSmallFileMostBytes);

/// What a refused file is told by: "1073741824 bytes (1.0 GiB), more than the
/// 4 MiB a file of the game's can hold" for `file` as it is now.
QString tooLargeReason(const QString &file);

/// A change to a file: given what the file holds now (empty when there is none),
/// returns what it is to hold.
using FileChange = std::function<QByteArray(const QByteArray &current)>;

/// Writes `file` the safe way, on the calling thread, and returns an empty text
/// when its new bytes are on the disk, or else why not (for the log):
///
/// - under `<file>.lock`, a QLockFile every copy of the game takes, so two
///   copies never interleave. A lock whose owner has ended is taken at once,
///   as is one that names this very process while the process does not hold it
///   (left by a copy killed in a sandbox, where every start gets the same
///   process number); one that names no owner is removed after a moment; a
///   running owner's is waited for up to `liveLockWaitMs`. Whatever the lock
///   is, the wait ends: a lock that cannot be removed (a folder of that name,
///   a folder the player cannot write) fails the write within the budget.
/// - the current bytes are read (a regular file that cannot be read, or one
///   larger than kSmallFileMostBytes, fails the write rather than lose what it
///   holds) and given to `change`;
/// - the result goes into a new file beside it (`<file>.` and six random
///   letters and digits, never all small letters), every byte checked as
///   written and synced to the disk, then renamed over the file and the folder
///   synced; anything short of that removes the new file and leaves the old one
///   as it was. Such names left behind by a kill are removed first.
/// - a link is followed: the file it leads to is the one replaced. A link to
///   something that is not a regular file (a FIFO, /dev/null, /dev/zero) is
///   never written through: the write fails and the link's target stays as it
///   is.
QString writeSmallFile(const QString &file, const FileChange &change, qint64 liveLockWaitMs = 2000);

/// One change of a group written in turn, and the name it goes by in the log.
struct FileStep
{
    FileChange change;
    QString what;
};

/// What a write waits for the disk to keep. Every write outlives a kill or the
/// game's end, and is whole or not made at all: the kernel has the renamed file.
enum class Durability {
    /// The new text synced before the rename, the folder after it: the new
    /// file outlives a power cut.
    PowerCut,
    /// The new text synced, the rename left to the system's next commit of the
    /// folder: a power cut may bring back the old file, whole.
    WholeFile,
    /// Nothing synced: after a power cut the file may be empty or damaged. For
    /// a file that only adds to another one that is written the safe way.
    KillOnly,
};

/// The game's writer for such files: each write is made as writeSmallFile makes
/// it (with the syncs its Durability asks for), in the order asked for, either
/// at once or, once setInBackground(true), by a thread of its own (so the game
/// does not wait for the disk while the disk still passes through every state
/// the writes leave in turn). The first write
/// that fails is told once: logged as a warning, and handed to the failure
/// observer on the thread the game runs on; the later ones are logged at debug
/// level only. The progress store has one; another file beside it may have its
/// own, with its own observer.
class SafeWriter
{
public:
    using FailureObserver = std::function<void(const QString &file)>;
    using AfterWrite = std::function<void(const QString &what)>;

    SafeWriter() = default;
    SafeWriter(const SafeWriter &) = delete;
    SafeWriter &operator=(const SafeWriter &) = delete;
    /// Carries out every write still waiting.
    ~SafeWriter();

    /// Writes `change` to `file`; `what` names the write in the log (a key).
    void write(const QString &file, FileChange change, const QString &what,
               Durability durability = Durability::PowerCut);
    /// Writes the steps to `file` in turn, under one lock: each replaces the
    /// file by itself (a kill between two leaves the earlier ones written and
    /// the later ones not), but the new texts are synced to the disk together,
    /// before the first rename, and the folder once, after the last. A step
    /// that fails fails the steps after it too; the steps before it stay.
    void writeInTurn(const QString &file, QList<FileStep> steps);

    /// What a job hands its writes to: each is made there and then, on the
    /// job's thread, and told as any other; true when it reached the file.
    class Here
    {
    public:
        bool write(const QString &file, const FileChange &change, const QString &what,
                   Durability durability);

    private:
        friend class SafeWriter;
        Here(SafeWriter &writer, bool background) : m_writer(writer), m_background(background) {}
        SafeWriter &m_writer;
        bool m_background;
    };
    /// Runs `job` in the writes' order, as a write would be run (at once, or by
    /// the writer's thread): a job that waits before it knows what to write
    /// (which file, what text) makes its writes through the Here it is given.
    void post(std::function<void(Here &)> job);
    /// Between writes made at once and writes made in the background; every
    /// write asked for before is done first.
    void setInBackground(bool background);
    bool inBackground() const { return m_inBackground; }
    /// Returns once every write asked for so far is on disk (or refused and
    /// told).
    void flush();

    /// Called once, at the first write that fails, with its file. It is called
    /// from inside a write or a flush, so it must not wait for the player: the
    /// writes that follow are made once it returns.
    void setFailureObserver(FailureObserver observer) { m_observer = std::move(observer); }
    /// True once a write has failed (waits for the writes asked for first).
    bool failed();
    /// Forgets that a write failed, so that the next failure is told again.
    void resetFailure() { m_failed = false; }

    /// Called with `what` after each write is done (its file renamed into
    /// place, the folder's sync aside) or refused, on the thread that made it.
    /// Tests watch the disk between two writes with it.
    void setAfterWrite(AfterWrite hook);

private:
    struct Refused
    {
        QString file, what, why;
    };
    // True when every step reached the file.
    bool writeNow(const QString &file, const QList<FileStep> &steps, Durability durability,
                  bool background);
    void report(const Refused &refused);
    void tellRefused();

    OrderedWriter m_thread;
    bool m_inBackground = false;
    bool m_failed = false;
    FailureObserver m_observer;
    AfterWrite m_afterWrite;
    // When a write last gave up on a lock (touched by the writing thread only,
    // or by the game thread while nothing is in the background). The writes of
    // one step come in a row; once one has waited in vain the rest try briefly,
    // so a hung second copy costs the step one wait, not one per key.
    QElapsedTimer m_gaveUp;
    std::mutex m_refusedMutex;
    QList<Refused> m_refused;
    // What the refusals are told through, on the thread the writer was made on;
    // a call still queued when the writer goes is dropped with it.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace Module1
