// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/author_event.h"

#include "engine/app_folder.h"
#include "engine/fields.h"
#include "engine/runner.h"
#include "engine/script_file.h"
#include "engine/statement_files.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/game_flow.h"
#include "stage/stage_state.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

std::optional<int> wholeNumber(const QString &text, int lowest, int highest)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

AuthorEventOptions readAuthorEvent(const QString &event, const QString &score,
                                   const QStringList &flags)
{
    AuthorEvent start;
    const std::optional<int> number = wholeNumber(event, 0, 10);
    if (!number || event.startsWith(u'+') || event.startsWith(u'-'))
        return {std::nullopt,
                QStringLiteral("--event %1: the event number is 00 to 10").arg(event)};
    start.event = qint16(*number);
    if (!score.isEmpty()) {
        const std::optional<int> value = wholeNumber(score, std::numeric_limits<qint16>::min(),
                                                     std::numeric_limits<qint16>::max());
        if (!value)
            return {std::nullopt,
                    QStringLiteral("--score %1: the score is a whole number from -32768 to 32767")
                        .arg(score)};
        start.score = qint16(*value);
    }
    static const QRegularExpression flag(QStringLiteral("^([0-9])=([0-9])$"));
    for (const QString &f : flags) {
        const QRegularExpressionMatch m = flag.match(f);
        if (!m.hasMatch())
            return {std::nullopt,
                    QStringLiteral("--flag %1: a flag is given as F=V, flag F and value V "
                                   "each 0 to 9")
                        .arg(f)};
        start.flags[size_t(m.captured(1).toInt())] = qint16(m.captured(2).toInt());
    }
    return {start, QString()};
}

QString authorEventResult(qint16 score, const Module1::EventFlags &flags)
{
    QStringList set;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0)
            set += QStringLiteral("%1=%2").arg(i).arg(flags[i]);
    return QStringLiteral("score %1, flags %2")
        .arg(score)
        .arg(set.isEmpty() ? QStringLiteral("none") : set.join(u' '));
}

std::optional<int> readStartLine(const QString &text)
{
    const std::optional<int> line = wholeNumber(text, 1, 999999);
    if (!line || text.startsWith(u'+'))
        return std::nullopt;
    return line;
}

QStringList filesOfEvent(qint16 event)
{
    using namespace Module1;
    const QString name = eventFileName(event);
    QStringList files{name};
    ScriptFile file;
    if (!file.open(appPath(name)))
        return files;
    const auto add = [&](const QString &relative) {
        if (!files.contains(relative))
            files += relative;
    };
    // Caption lines and skipped lines are read as statements too, and a view's
    // mask is watched at any view type: a file too many is watched, never one
    // too few.
    QString line;
    WorkingValues values;
    while (file.readLine(line)) {
        for (const StatementFile &read : statementFiles(line, values, FileReach::Possible))
            add(read.file);
    }
    return files;
}

namespace {

// What a file is on disk, as far as a replay cares: a save that renames a new
// file over the old one changes the inode, one that writes in place the size
// or the time.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;

    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified == o.modified;
    }
};

FileStamp stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// A save is often several writes (truncate, write, rename, a backup file); the
// replay waits until the folder has been quiet this long.
constexpr int SettleMilliseconds = 30;

// One author's event: played, and with --watch played again on every change.
class AuthorSession
{
public:
    explicit AuthorSession(const AuthorEvent &start) : m_start(start)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(SettleMilliseconds);
        QObject::connect(&m_settle, &QTimer::timeout, [this] { filesMayHaveChanged(); });
        if (m_start.watch) {
            const auto changed = [this](const QString &) { m_settle.start(); };
            QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, changed);
            QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, changed);
        }
    }

    void play();
    /// The close box: no play starts again, whatever changes.
    void close() { m_closed = true; }

private:
    void watchFiles();
    void filesMayHaveChanged();
    bool answerWaitBeforeLine(Module1::WaitKind kind);
    void freshWindow();

    AuthorEvent m_start;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QHash<QString, FileStamp> m_stamps;
    QStringList m_lines; ///< the event file as this play reads it, for --line's choices
    bool m_playing = false;
    bool m_replay = false;
    bool m_played = false;
    bool m_closed = false;
};

void AuthorSession::watchFiles()
{
    m_stamps.clear();
    QStringList paths;
    for (const QString &relative : filesOfEvent(m_start.event)) {
        const QString path = Module1::appPath(relative);
        m_stamps.insert(path, stampOf(path));
        if (m_stamps.value(path).exists)
            paths += path;
    }
    // The folders tell of a file that is made, removed or renamed over: an
    // editor that saves by renaming leaves the old file's watch behind.
    for (const char *folder : {"ibent", "img", "snd"}) {
        const QString path = Module1::appPath(QString::fromLatin1(folder));
        if (QFileInfo(path).isDir())
            paths += path;
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList added;
    for (const QString &path : paths) {
        if (!watched.contains(path))
            added += path;
    }
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void AuthorSession::filesMayHaveChanged()
{
    if (m_closed)
        return;
    bool changed = false;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend() && !changed; ++it)
        changed = !(stampOf(it.key()) == it.value());
    if (!changed)
        return;
    if (m_playing) {
        // The run in progress ends at its next step; play() then starts again.
        m_replay = true;
        Module1::requestQuit();
        return;
    }
    QTimer::singleShot(0, [this] { play(); });
}

// True when the wait comes before the line and has been answered.
bool AuthorSession::answerWaitBeforeLine(Module1::WaitKind kind)
{
    using namespace Module1;
    const int at = runState().file.lineNumber();
    if (at >= m_start.line)
        return false;
    RunnerSignals &wake = runnerSignals();
    switch (kind) {
    case WaitKind::Message:
        wake.f_Next = True;
        break;
    case WaitKind::Choice: {
        // The answer whose block holds the line, so that a line in block 2 is
        // reached; the upper one otherwise. The choice stands two lines up, above
        // its captions.
        int answer = 0;
        const int choiceLine = at - 2;
        if (choiceLine >= 1 && choiceLine <= m_lines.size()) {
            // Its block lengths as the table places them; one that does not
            // decode counts as 0.
            WorkingValues lengths;
            decodeFields(statementLayout(Command::Choice), m_lines.at(choiceLine - 1), lengths);
            const int n1 = qMax(0, int(lengths.first));
            const int n2 = qMax(0, int(lengths.second));
            const int block2 = at + 1 + n1;
            if (m_start.line >= block2 && m_start.line < block2 + n2)
                answer = 1;
        }
        wake.talk_No = qint16(answer);
        wake.f_Talk = True;
        break;
    }
    case WaitKind::Pause:
    case WaitKind::TitleCard:
        if (Form1::exists())
            Form1::instance()->setTimerEnabled(false);
        wake.f_Timer = True;
        break;
    }
    return true;
}

// The window as a new one: the next play starts where the first one started.
void AuthorSession::freshWindow()
{
    Module1::StageState &stage = Module1::stageState();
    stage.view_On = 0;
    stage.view_Type = 0;
    Form1::instance()->startAsNew();
}

void AuthorSession::play()
{
    using namespace Module1;
    if (m_playing)
        return;
    ProgressRecord &record = progress();
    for (;;) {
        if (m_played)
            freshWindow();
        m_played = true;
        record.t_Love = m_start.score;
        record.ev_Flag = m_start.flags;
        if (m_start.watch)
            watchFiles();
        const WaitObserver outer = runState().observer;
        if (m_start.line > 0) {
            m_lines.clear();
            ScriptFile file;
            QString line;
            if (file.open(appPath(eventFileName(m_start.event)))) {
                while (file.readLine(line))
                    m_lines += line;
            }
            // Whoever watched the waits before (a test, a benchmark) still sees
            // those from the line on.
            setWaitObserver([this, outer = runState().observer](WaitKind kind) {
                if (!answerWaitBeforeLine(kind) && outer)
                    outer(kind);
            });
        }
        m_playing = true;
        const RunResult result = RunEvent(m_start.event);
        m_playing = false;
        if (m_start.line > 0)
            setWaitObserver(outer);
        if (result == RunResult::Aborted && m_replay && !m_closed) {
            m_replay = false;
            runState().quit = false;
            continue;
        }
        if (result != RunResult::Completed)
            return;
        const QString text = authorEventResult(record.t_Love, record.ev_Flag);
        std::fputs(qPrintable(text + u'\n'), stdout);
        std::fflush(stdout);
        if (m_start.watch)
            return; // the window stays, showing how the event left it
        Form1::hideWindow();
        QCoreApplication::quit();
        return;
    }
}

} // namespace

void playAuthorEvent(const AuthorEvent &start)
{
    // Lives as long as the program: the watch outlasts every play.
    static std::unique_ptr<AuthorSession> session;
    session = std::make_unique<AuthorSession>(start);
    Form1::whenMade([](Form1 *game) {
        // Told first: a save in the same moment must not start the event again.
        QObject::connect(game, &Form1::closeBoxClicked, game, [] {
            if (session)
                session->close();
        });
        QObject::connect(game, &Form1::closeBoxClicked, game, &quitGame);
    });
    Form1::showWindow();
    session->play();
}

StoryFolderOption readStoryFolder(const QString &given, const QByteArray &native)
{
    QString folder = Module1::folderForNativePath(native);
    if (folder.isEmpty())
        folder = given;
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("ibent"))).isDir())
        return {
            QString(),
            QStringLiteral("--story %1: no story folder with an ibent folder in it").arg(given)};
    return {folder, QString()};
}

QString storyConfigFolder(const QString &storyFolder)
{
    // Named by the folder's full path as the system spells it, so another path to
    // the same folder keeps the same progress.
    QByteArray full = QFile::encodeName(storyFolder);
    char resolved[PATH_MAX];
    if (::realpath(full.constData(), resolved))
        full = resolved;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(full, QCryptographicHash::Sha256).toHex().left(8));
    QString name = QFileInfo(QFile::decodeName(full)).fileName();
    static const QRegularExpression unsafe(QStringLiteral("[^\\w.-]+"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("story"));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Rufunari/stories/%1-%2").arg(name.left(40), hash));
}

void useStoryFolder(const QString &folder)
{
    Module1::setAppFolder(folder);
    Module1::keepStoreIn(storyConfigFolder(folder));
}
