// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/player_preferences.h"

#include "progress/progress_store.h"
#include "progress/safe_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcComforts, "rufunari.comforts")

namespace Module1 {

namespace {

QString besideStore(const QString &name)
{
    return QFileInfo(progressStoreFile()).absoluteDir().filePath(name);
}

QByteArray readComfortFile(const QString &file)
{
    QByteArray bytes;
    // Neither file is ever large; one that is, is not ours: this session
    // starts without it, and it is kept as it is.
    const FileRead read = readSmallFile(file, bytes);
    if (read == FileRead::TooLarge)
        qCWarning(lcComforts).noquote()
            << file << "is not read: it is" << tooLargeReason(file) << "(it is left as it is)";
    return read == FileRead::Read ? bytes : QByteArray();
}

// The comforts' own writer: a failure is logged, never shown (the game plays on
// with the settings of this session), and the store's writes never wait for
// these.
SafeWriter &comfortWriter()
{
    static SafeWriter *writer = [] {
        auto *w = new SafeWriter;
        w->setInBackground(true);
        return w;
    }();
    return *writer;
}

// The newest read state waiting for the writer thread; the writer takes it.
// What that thread touches is never destroyed, as the writer itself is not: a
// write still gathering marks when the program exits must not wake to freed
// memory.
std::mutex &g_pendingMutex = *new std::mutex;
QByteArray &g_pendingRead = *new QByteArray;
bool g_readWaiting = false;
// A write of the read state waits this long after the first mark it carries,
// gathering the marks that follow, unless a flush (the day's end, quitting, a
// preference written) wakes it sooner: a week read at speed costs tens of disk
// syncs instead of one a message, and a kill loses no more than the marks of
// the last few seconds.
std::chrono::milliseconds g_readGathering = ReadMarksGathered;
std::condition_variable &g_readWake = *new std::condition_variable;
bool g_flushing = false;
// The marks written since the last flush go to a file of their own, renamed in
// place but never synced: a kill or the game's end keeps them (the kernel has
// the file), a week costs the disk a sync at each flush only, and the synced
// file is never replaced by one a power cut could empty. The file last
// written so, and the state it holds, until a flush folds it in.
QString &g_recentFile = *new QString;
QByteArray &g_recentText = *new QByteArray;

// Writes `text`, the whole read state: at a flush to the read-state file,
// synced, after which the recent file has nothing of its own and goes; between
// flushes to the recent file, or to the read-state file while there is none
// (there is nothing older to lose).
struct ReadStateFiles
{
    QString main = readMessagesFile();
    QString recent = recentReadMarksFile();
};

void writeReadState(SafeWriter::Here &here, const ReadStateFiles &files, const QByteArray &text,
                    bool flushed)
{
    const QString &recent = files.recent;
    const auto whole = [text](const QByteArray &) { return text; };
    const QString what = QStringLiteral("read messages");
    if (!flushed && !QFileInfo::exists(files.main)) {
        here.write(files.main, whole, what, Durability::KillOnly);
        return;
    }
    if (!flushed) {
        if (here.write(recent, whole, what, Durability::KillOnly)) {
            std::lock_guard<std::mutex> hold(g_pendingMutex);
            g_recentFile = recent;
            g_recentText = text;
        }
        return;
    }
    // Synced, then renamed in place; the rename reaches the disk with the
    // system's next commit of the folder, or the store's next write. A power
    // cut may cost the marks of that moment, never the file.
    if (!here.write(files.main, whole, what, Durability::WholeFile))
        return;
    // Only a regular file: whatever else stands under that name is not ours.
    if (QFileInfo(recent).isFile() && !QFileInfo(recent).isSymLink())
        QFile::remove(recent);
    std::lock_guard<std::mutex> hold(g_pendingMutex);
    if (g_recentFile == recent) {
        g_recentFile.clear();
        g_recentText.clear();
    }
}

} // namespace

QString preferencesFile()
{
    return besideStore(QStringLiteral("preferences.ini"));
}

QByteArray preferencesText(const Preferences &p)
{
    QByteArray text = "[preferences]\n";
    text += "volume=" + QByteArray::number(p.volume) + '\n';
    text += "muted=" + QByteArray(p.muted ? "1" : "0") + '\n';
    text += "size=" + QByteArray::number(p.scale()) + '\n';
    text += "fullscreen=" + QByteArray(p.fullScreen ? "1" : "0") + '\n';
    text += "auto=" +
            QByteArray(p.autoSpeed == AutoSpeed::Slow   ? "slow"
                       : p.autoSpeed == AutoSpeed::Fast ? "fast"
                                                        : "normal") +
            '\n';
    return text;
}

Preferences preferencesFromText(const QByteArray &text)
{
    Preferences p;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        bool ok = false;
        if (key == "volume") {
            const int v = value.toInt(&ok);
            if (ok && v >= 0 && v <= 100)
                p.volume = v;
        } else if (key == "muted") {
            if (value == "0" || value == "1")
                p.muted = value == "1";
        } else if (key == "size") {
            if (value == "1")
                p.size = WindowSize::Normal;
            else if (value == "1.5")
                p.size = WindowSize::OneAndHalf;
            else if (value == "2")
                p.size = WindowSize::Double;
        } else if (key == "fullscreen") {
            if (value == "0" || value == "1")
                p.fullScreen = value == "1";
        } else if (key == "auto") {
            if (value == "slow")
                p.autoSpeed = AutoSpeed::Slow;
            else if (value == "normal")
                p.autoSpeed = AutoSpeed::Normal;
            else if (value == "fast")
                p.autoSpeed = AutoSpeed::Fast;
        }
    }
    return p;
}

Preferences loadPreferences()
{
    return preferencesFromText(readComfortFile(preferencesFile()));
}

bool savePreferences(const Preferences &preferences)
{
    // Written at once: the player has just chosen it, and the next start must
    // find it even when this one ends in a moment.
    flushComfortWrites();
    const QString file = preferencesFile();
    QByteArray text = preferencesText(preferences);
    const QString why = writeSmallFile(file, [&](const QByteArray &) { return text; });
    if (why.isEmpty())
        return true;
    qCWarning(lcComforts).noquote() << file << "cannot be written:" << why;
    return false;
}

QByteArray ReadMessages::key(const QString &eventFile, const QString &text)
{
    // 64 bits of the text's digest: the story has a few thousand messages, and
    // a collision would at worst let skip pass one unread message.
    const QByteArray digest =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(8).toHex();
    return eventFile.toUtf8() + ' ' + digest;
}

bool ReadMessages::isRead(const QString &eventFile, const QString &text) const
{
    return m_keys.contains(key(eventFile, text));
}

bool ReadMessages::markRead(const QString &eventFile, const QString &text)
{
    const QByteArray k = key(eventFile, text);
    if (m_keys.contains(k))
        return false;
    m_keys.insert(k);
    return true;
}

QByteArray ReadMessages::text() const
{
    QList<QByteArray> keys(m_keys.begin(), m_keys.end());
    std::sort(keys.begin(), keys.end());
    QByteArray text;
    for (const QByteArray &k : keys)
        text += k + '\n';
    return text;
}

ReadMessages ReadMessages::fromText(const QByteArray &text)
{
    ReadMessages messages;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        // "<event file> <16 hex digits>"; any other line is damage and is dropped.
        const qsizetype space = line.lastIndexOf(' ');
        if (space <= 0 || line.size() - space - 1 != 16)
            continue;
        const QByteArray digest = line.mid(space + 1);
        const bool hex = std::all_of(digest.begin(), digest.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
        if (hex)
            messages.m_keys.insert(line);
    }
    return messages;
}

ReadMessages ReadMessages::load()
{
    ReadMessages messages = fromText(readComfortFile(readMessagesFile()));
    // The marks a run wrote after its last flush, if it ended or was killed
    // before the next.
    messages.m_keys.unite(fromText(readComfortFile(recentReadMarksFile())).m_keys);
    return messages;
}

QString readMessagesFile()
{
    return besideStore(QStringLiteral("read-messages"));
}

QString recentReadMarksFile()
{
    return besideStore(QStringLiteral("read-messages-recent"));
}

void saveReadMessages(const ReadMessages &messages)
{
    {
        std::lock_guard<std::mutex> hold(g_pendingMutex);
        g_pendingRead = messages.text();
        if (g_readWaiting)
            return;
        g_readWaiting = true;
    }
    // The newest state is taken when the write is made, so a run of messages
    // read while one write waits costs one more write, not one each. A job that
    // ends without taking the state ends the wait all the same, so the next
    // state is tried again.
    struct Waiting
    {
        ~Waiting()
        {
            std::lock_guard<std::mutex> hold(g_pendingMutex);
            g_readWaiting = false;
        }
    };
    const auto due = std::chrono::steady_clock::now() + g_readGathering;
    // The files as they are now: the writes go where the marks were made.
    comfortWriter().post([waiting = std::make_shared<Waiting>(), due,
                          files = ReadStateFiles()](SafeWriter::Here &here) {
        QByteArray text;
        bool flushed = false;
        {
            std::unique_lock<std::mutex> hold(g_pendingMutex);
            g_readWake.wait_until(hold, due, [] { return g_flushing; });
            g_readWaiting = false;
            text = g_pendingRead;
            flushed = g_flushing;
        }
        writeReadState(here, files, text, flushed);
    });
}

void setReadMarksGathering(std::chrono::milliseconds gathering)
{
    std::lock_guard<std::mutex> hold(g_pendingMutex);
    g_readGathering = gathering;
}

void flushComfortWrites()
{
    bool fold = false;
    {
        std::lock_guard<std::mutex> hold(g_pendingMutex);
        g_flushing = true;
        // Marks only the recent file holds, with no write waiting that would
        // carry them: they go to the read-state file now.
        fold = !g_readWaiting && !g_recentFile.isEmpty() && g_recentFile == recentReadMarksFile();
    }
    g_readWake.notify_all();
    if (fold) {
        comfortWriter().post([files = ReadStateFiles()](SafeWriter::Here &here) {
            QByteArray text;
            {
                std::lock_guard<std::mutex> hold(g_pendingMutex);
                text = g_recentText;
            }
            if (!text.isEmpty())
                writeReadState(here, files, text, true);
        });
    }
    comfortWriter().flush();
    std::lock_guard<std::mutex> hold(g_pendingMutex);
    g_flushing = false;
}

} // namespace Module1
