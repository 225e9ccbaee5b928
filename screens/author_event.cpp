// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/author_event.h"

#include "checker/diagnostic.h"
#include "checker/event_checker.h"
#include "checker/story.h"
#include "engine/app_folder.h"
#include "engine/fields.h"
#include "engine/runner.h"
#include "engine/runner_input.h"
#include "engine/script_file.h"
#include "engine/statement_files.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "screens/author_panel.h"
#include "screens/game_flow.h"
#include "screens/story_check.h"
#include "stage/picture_cache.h"
#include "stage/stage_state.h"
#include "tools/encode_events/event_source.h"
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
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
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
                QCoreApplication::translate("rufunari", "--event %1: the event number is 00 to 10")
                    .arg(event)};
    start.event = qint16(*number);
    if (!score.isEmpty()) {
        const std::optional<int> value = wholeNumber(score, std::numeric_limits<qint16>::min(),
                                                     std::numeric_limits<qint16>::max());
        if (!value)
            return {std::nullopt,
                    QCoreApplication::translate(
                        "rufunari", "--score %1: the score is a whole number from -32768 to 32767")
                        .arg(score)};
        start.score = qint16(*value);
    }
    static const QRegularExpression flag(QStringLiteral("^([0-9])=([0-9])$"));
    for (const QString &f : flags) {
        const QRegularExpressionMatch m = flag.match(f);
        if (!m.hasMatch())
            return {std::nullopt,
                    QCoreApplication::translate(
                        "rufunari", "--flag %1: a flag is given as F=V, flag F and value V "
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
    return QCoreApplication::translate("AuthorPanel", "score %1, flags %2")
        .arg(score)
        .arg(set.isEmpty() ? QCoreApplication::translate("AuthorPanel", "none") : set.join(u' '));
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
        return sameFile(o) && size == o.size && modified == o.modified;
    }
    /// The same file or folder, whatever was written into it: a folder changes
    /// its time with every file made in it.
    bool sameFile(const FileStamp &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode;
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
// A folder replaced (an editor, git checkout, rsync) is back well within this;
// one gone for longer is said to be gone.
constexpr int GoneMilliseconds = 1000;
// How often a folder that is gone is looked for.
constexpr int LookAgainMilliseconds = 100;
// The decoded pictures a watch keeps: a story's scenes, views and sprites, so
// that a replay decodes none of them again.
constexpr qsizetype WatchPictureBytes = qsizetype(64) * 1024 * 1024;
// A source is text an author types; one larger than this is no source.
constexpr qint64 SourceLimit = qint64(1) << 30;

// The story's data folders: the watch follows each through any replacement.
const QStringList &dataFolders()
{
    static const QStringList folders{QStringLiteral("ibent"), QStringLiteral("img"),
                                     QStringLiteral("snd")};
    return folders;
}

// What the checker finds in one event file or its source, as it prints them.
QStringList findingsFor(const Checker::CheckReport &report, const QString &eventName)
{
    QStringList lines;
    const QString sourceName = EventSource::sourceNameOf(eventName);
    for (const Checker::Diagnostic &finding : report.diagnostics) {
        if (finding.file == eventName || finding.file == sourceName)
            lines += Checker::formatDiagnostic(finding);
    }
    return lines;
}

// One author's event: played, and with --watch played again on every change.
class AuthorSession
{
public:
    explicit AuthorSession(const AuthorEvent &start)
        : m_start(start), m_check([this](const Checker::CheckReport &report) {
              panel()->setLines(AuthorPanel::Part::Findings,
                                findingsFor(report, Module1::eventFileName(m_start.event)));
          })
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(SettleMilliseconds);
        QObject::connect(&m_settle, &QTimer::timeout, [this] { filesMayHaveChanged(); });
        m_lookAgain.setInterval(LookAgainMilliseconds);
        QObject::connect(&m_lookAgain, &QTimer::timeout, [this] { filesMayHaveChanged(); });
        if (m_start.watch) {
            const auto changed = [this](const QString &) { m_settle.start(); };
            QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, changed);
            QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, changed);
            // The sources as they stand now are the author's to write; only a
            // save from here on is written by the watch.
            for (qint16 n = 0; n < Checker::EventCount; ++n) {
                const QString source = Module1::appPath(sourceOf(n));
                m_sources.insert(source, stampOf(source));
            }
            watchFolders();
            setPictureCacheBytes(WatchPictureBytes);
        }
    }
    ~AuthorSession() { removeMarker(); }

    void play();
    /// The close box: no play starts again, whatever changes.
    void close()
    {
        m_closed = true;
        removeMarker();
    }

private:
    static QString sourceOf(qint16 event)
    {
        return EventSource::sourceNameOf(Module1::eventFileName(event));
    }
    bool watchFolders();
    void watchFiles();
    void writeSavedSources();
    void filesMayHaveChanged();
    qint16 answerBeforeLine() const;
    void waitShown();
    void showFindings();
    void writeMarker();
    void removeMarker();
    AuthorPanel *panel() const { return AuthorPanel::of(Form1::instance()); }

    AuthorEvent m_start;
    StoryCheck m_check; ///< the findings of the story as last saved
    QObject m_context;  ///< what is asked for later goes with the session
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_lookAgain;
    QElapsedTimer m_goneSince;
    QHash<QString, FileStamp> m_stamps;  ///< the event's files, as this play read them
    QHash<QString, FileStamp> m_sources; ///< each ibent/NN.rfn, as last seen
    QHash<QString, FileStamp> m_events;  ///< each ibent/NN, as the findings last read it
    QHash<QString, FileStamp> m_folders; ///< the story folder and its data folders, as watched
    QSet<QString> m_seenFolders;         ///< data folders the story has had
    QMap<QString, QStringList> m_sourceProblems; ///< why a saved source was not written
    QStringList m_lines;        ///< the event file as this play reads it, for --line's choices
    QString m_marker;           ///< the watch's marker file, while it is there
    QString m_pastEnd;          ///< what --line past the end of the file does, when it is
    int m_playLine = 0;         ///< the line this play starts at
    int m_waitLine = 0;         ///< the line of the wait shown last
    bool m_sourceSaved = false; ///< the event's own source was written since the play began
    bool m_findingsDue = true;
    bool m_playing = false;
    bool m_replay = false;
    bool m_played = false;
    bool m_closed = false;
};

void AuthorSession::writeMarker()
{
    // The language server and rufunari-check leave "the event file is not its
    // source" unsaid for a source saved while a watch runs: the watch writes it.
    const QString marker = Module1::appPath(EventSource::watchMarkerName());
    if (QFileInfo(marker).isSymLink())
        return;
    QSaveFile file(marker);
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(pid) == pid.size() && file.commit())
        m_marker = marker;
}

void AuthorSession::removeMarker()
{
    if (m_marker.isEmpty())
        return;
    QFile::remove(m_marker);
    m_marker.clear();
}

// The story folder and its data folders, watched as they are now: a folder
// made again is a new one to watch, and one that is gone is looked for until
// it is back. True while no play may start: a folder is being replaced (gone
// for less than a moment), or ibent/ is gone.
bool AuthorSession::watchFolders()
{
    QStringList gone;
    bool eventsGone = false;
    const QStringList watched = m_watcher.directories();
    for (const QString &relative : QStringList{QString()} + dataFolders()) {
        const QString path = relative.isEmpty() ? Module1::appFolder() : Module1::appPath(relative);
        const FileStamp stamp = stampOf(path);
        const bool isFolder = stamp.exists && QFileInfo(path).isDir();
        if (isFolder)
            m_seenFolders.insert(relative);
        else if (m_seenFolders.contains(relative) || relative.isEmpty())
            gone += relative.isEmpty() ? path : relative + u'/';
        if (!isFolder && (relative.isEmpty() || relative == u"ibent"))
            eventsGone = true;
        const bool listed = watched.contains(path);
        if (stamp.sameFile(m_folders.value(path)) && listed == isFolder)
            continue;
        m_folders.insert(path, stamp);
        if (listed)
            m_watcher.removePath(path);
        if (isFolder)
            m_watcher.addPath(path);
        if (relative == u"ibent" && isFolder)
            writeMarker();
    }
    if (gone.isEmpty()) {
        m_lookAgain.stop();
        if (m_goneSince.isValid()) {
            m_goneSince.invalidate();
            if (AuthorPanel *shown = AuthorPanel::ofGameWindow())
                shown->setStatus(
                    QCoreApplication::translate("AuthorPanel", "The story's folders are back."));
        }
        return false;
    }
    if (!m_goneSince.isValid())
        m_goneSince.start();
    if (!m_lookAgain.isActive())
        m_lookAgain.start();
    // Within a moment it is a replacement; after that the author hears of it.
    if (m_goneSince.elapsed() >= GoneMilliseconds)
        panel()->setStatus(QCoreApplication::translate(
                               "AuthorPanel", "%1 is gone from the story folder; the watch goes on "
                                              "waiting for it to come back.")
                               .arg(gone.join(QStringLiteral(", "))));
    // Without its events there is nothing to play; without its pictures or
    // sounds the event plays as the game would play it.
    return eventsGone || m_goneSince.elapsed() < GoneMilliseconds;
}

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
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
        if (it->exists)
            paths += it.key();
    }
    // Any day's file can change the event's findings (a flag it sets, a score
    // the endings need).
    for (qint16 n = 0; n < Checker::EventCount; ++n) {
        const QString path = Module1::appPath(Module1::eventFileName(n));
        if (!m_stamps.contains(path) && stampOf(path).exists)
            paths += path;
    }
    // Afresh on every play: a file renamed over keeps its old watch on the
    // file that went.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

// Every source saved since it was last seen is written to its event file, as
// --write-events does: the whole file by a rename, or, when the source does not
// encode, not at all, and the window says why.
void AuthorSession::writeSavedSources()
{
    using namespace Module1;
    for (qint16 n = 0; n < Checker::EventCount; ++n) {
        const QString sourceName = sourceOf(n);
        const QString source = appPath(sourceName);
        const FileStamp stamp = stampOf(source);
        if (stamp == m_sources.value(source))
            continue;
        m_sources.insert(source, stamp);
        const QString eventName = eventFileName(n);
        QStringList problems;
        if (dataFileKind(source) == DataFileKind::Regular) {
            const std::optional<QByteArray> bytes = readDataFile(source, SourceLimit);
            const EventSource::Encoded encoded =
                bytes ? EventSource::encode(*bytes, sourceName) : EventSource::Encoded{};
            for (const EventSource::Problem &problem : encoded.problems)
                problems += EventSource::problemText(sourceName, problem);
            const QString eventPath = appPath(eventName);
            const QFileInfo eventInfo(eventPath);
            if (!bytes) {
                problems += QCoreApplication::translate("AuthorPanel", "%1 cannot be read.")
                                .arg(sourceName);
            } else if (eventInfo.isSymLink() ||
                       (eventInfo.exists() && dataFileKind(eventPath) != DataFileKind::Regular)) {
                // A link may lead out of the story folder, and the watch writes
                // nothing outside it.
                problems +=
                    QCoreApplication::translate(
                        "AuthorPanel", "%1 is a link or no plain file; the watch writes only "
                                       "plain files of the story folder.")
                        .arg(eventName);
            } else if (problems.isEmpty() &&
                       readDataFile(eventPath, encoded.bytes.size() + 1) != encoded.bytes) {
                QSaveFile file(eventPath);
                if (file.open(QIODevice::WriteOnly) &&
                    file.write(encoded.bytes) == encoded.bytes.size() && file.commit()) {
                    m_sourceSaved = m_sourceSaved || n == m_start.event;
                } else {
                    problems +=
                        QCoreApplication::translate("AuthorPanel", "%1 cannot be written: %2.")
                            .arg(eventName, file.errorString());
                }
            }
            if (!problems.isEmpty())
                problems += QCoreApplication::translate(
                                "AuthorPanel", "%1 is kept as it was; the next save of %2 is "
                                               "written again.")
                                .arg(eventName, sourceName);
        }
        if (problems.isEmpty())
            m_sourceProblems.remove(sourceName);
        else
            m_sourceProblems.insert(sourceName, problems);
        if (!problems.isEmpty() && n == m_start.event && m_playing)
            panel()->setStatus(QCoreApplication::translate(
                                   "AuthorPanel", "The save of %1 is not written: %2 as it was "
                                                  "before the save is kept and plays on.")
                                   .arg(sourceName, eventName));
        m_findingsDue = true;
    }
    QStringList lines;
    for (const QStringList &problems : std::as_const(m_sourceProblems))
        lines += problems;
    if (!lines.isEmpty() || AuthorPanel::ofGameWindow())
        panel()->setLines(AuthorPanel::Part::Sources, lines);
}

void AuthorSession::filesMayHaveChanged()
{
    if (m_closed || watchFolders())
        return;
    writeSavedSources();
    bool changed = false;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend() && !changed; ++it)
        changed = !(stampOf(it.key()) == it.value());
    for (auto it = m_events.cbegin(); it != m_events.cend() && !m_findingsDue; ++it)
        m_findingsDue = !(stampOf(it.key()) == it.value());
    if (!changed) {
        // Another day changed: the event plays on as it was, its findings anew.
        if (m_findingsDue && m_played) {
            m_findingsDue = false;
            showFindings();
        }
        return;
    }
    m_findingsDue = true;
    if (m_playing) {
        // The run in progress ends at its next step; play() then starts again.
        m_replay = true;
        Module1::requestQuit();
        return;
    }
    QTimer::singleShot(0, &m_context, [this] { play(); });
}

// The answer a choice before the line takes: the one whose block holds the
// line, so that a line in block 2 is reached; the upper one otherwise.
qint16 AuthorSession::answerBeforeLine() const
{
    using namespace Module1;
    // The choice stands two lines up, above its captions.
    const int at = runState().file.lineNumber();
    const int choiceLine = at - 2;
    if (choiceLine < 1 || choiceLine > m_lines.size())
        return 0;
    // Its block lengths as the table places them; one that does not decode
    // counts as 0.
    WorkingValues lengths;
    decodeFields(statementLayout(Command::Choice), m_lines.at(choiceLine - 1), lengths);
    const int n1 = qMax(0, int(lengths.first));
    const int n2 = qMax(0, int(lengths.second));
    const int block2 = at + 1 + n1;
    return m_playLine >= block2 && m_playLine < block2 + n2 ? 1 : 0;
}

// A wait the author sees: the line being played, and the checker's findings
// once the play has shown its first frame.
void AuthorSession::waitShown()
{
    m_waitLine = Module1::runState().file.lineNumber();
    if (m_findingsDue) {
        m_findingsDue = false;
        QTimer::singleShot(0, &m_context, [this] {
            // The frame first: the window's own paint would come after
            // whatever else is asked now, the whole story checked included.
            if (Form1::exists())
                Form1::instance()->repaint();
            showFindings();
        });
    }
}

void AuthorSession::showFindings()
{
    for (qint16 n = 0; n < Checker::EventCount; ++n) {
        const QString path = Module1::appPath(Module1::eventFileName(n));
        m_events.insert(path, stampOf(path));
    }
    m_check.check(Module1::appFolder());
}

void AuthorSession::play()
{
    using namespace Module1;
    if (m_playing)
        return;
    ProgressRecord &record = progress();
    const QString eventName = eventFileName(m_start.event);
    for (;;) {
        if (m_played)
            Form1::instance()->startAsNew();
        StageState &stage = stageState();
        stage.view_On = 0;
        stage.view_Type = 0;
        // A save of the event's source plays again at the line being played,
        // unless --line says where.
        m_playLine = m_start.line > 0 ? m_start.line : m_sourceSaved ? m_waitLine : 0;
        m_sourceSaved = false;
        m_played = true;
        record.t_Love = m_start.score;
        record.ev_Flag = m_start.flags;
        if (m_start.watch)
            watchFiles();
        AuthorPanel *shown = panel();
        shown->setLines(AuthorPanel::Part::Skipped, {});
        m_lines.clear();
        bool opened = false;
        if (m_playLine > 0) {
            ScriptFile file;
            QString line;
            opened = file.open(appPath(eventName));
            while (opened && file.readLine(line))
                m_lines += line;
        }
        // Every statement runs without waiting to the end of the file: said,
        // or a mistyped line looks like an event that shows nothing. A file
        // that cannot be opened the engine tells of itself.
        m_pastEnd.clear();
        if (opened && m_playLine > m_lines.size())
            m_pastEnd = QCoreApplication::translate(
                            "AuthorPanel", "Line %1 is past the end of %2, which has %3 lines: "
                                           "every statement of it runs without waiting, and "
                                           "the play ends.")
                            .arg(m_playLine)
                            .arg(eventName)
                            .arg(m_lines.size());
        shown->setStatus(
            !m_pastEnd.isEmpty() ? m_pastEnd
            : m_playLine > 1
                ? QCoreApplication::translate("AuthorPanel", "%1 plays from line %2.")
                      .arg(eventName)
                      .arg(m_playLine)
                : QCoreApplication::translate("AuthorPanel", "%1 plays.").arg(eventName));
        // Whoever watched the waits before (a test, a benchmark) still sees
        // those from the line on.
        const WaitObserver outer = runState().observer;
        setWaitObserver([this, outer](WaitKind kind) {
            waitShown();
            if (outer)
                outer(kind);
        });
        // The statements before the line run without waiting, each wait
        // answered as the player's own input would answer it; the stage is
        // drawn, and the sound of the place started, once the line is reached.
        if (m_playLine > 1) {
            Replay ahead;
            ahead.line = m_playLine;
            ahead.answerOnTheWay = [this] { return answerBeforeLine(); };
            replayNextRunTo(std::move(ahead));
        }
        m_playing = true;
        const RunResult result = RunEvent(m_start.event);
        m_playing = false;
        // A run that never started leaves the replay unused.
        replayNextRunTo({});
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
        if (m_start.watch) {
            // The window stays, showing how the event left it.
            const QString over =
                QCoreApplication::translate("AuthorPanel",
                                            "%1 is over: %2. The window waits for a change to "
                                            "its source, its event file or a picture or "
                                            "sound it names.")
                    .arg(eventName, text);
            panel()->setStatus(m_pastEnd.isEmpty() ? over : m_pastEnd + u' ' + over);
            if (m_findingsDue) {
                m_findingsDue = false;
                showFindings();
            }
            return;
        }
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
    AuthorPanel::listSkippedSteps();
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

namespace {

// The panel of the event now playing in a story's game, told afresh when
// another event begins. The story is checked once, when its first event does.
AuthorPanel *storyPanel()
{
    const QString eventName = Module1::runState().fileName;
    if (eventName.isEmpty() || !Form1::exists())
        return nullptr;
    AuthorPanel *panel = AuthorPanel::of(Form1::instance());
    if (panel->event() != eventName) {
        static const std::optional<Checker::CheckReport> report =
            Checker::checkAppFolder(Module1::appFolder());
        panel->setEvent(eventName);
        panel->setStatus(QCoreApplication::translate("AuthorPanel", "%1 plays.").arg(eventName));
        panel->setLines(AuthorPanel::Part::Findings,
                        report ? findingsFor(*report, eventName) : QStringList());
    }
    return panel;
}

} // namespace

void showStoryFindings()
{
    AuthorPanel::listSkippedSteps(storyPanel);
    // Whoever watched the waits before still sees them.
    Module1::setWaitObserver([outer = Module1::runState().observer](Module1::WaitKind kind) {
        storyPanel();
        if (outer)
            outer(kind);
    });
}

StoryFolderOption readStoryFolder(const QString &given, const QByteArray &native)
{
    QString folder = Module1::folderForNativePath(native);
    if (folder.isEmpty())
        folder = given;
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("ibent"))).isDir())
        return {QString(), QCoreApplication::translate(
                               "rufunari", "--story %1: no story folder with an ibent folder in it")
                               .arg(given)};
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
