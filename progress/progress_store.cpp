// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/progress_store.h"

#include "progress/progress_record.h"
#include "progress/safe_file.h"
#include "progress/store_text.h"

#include "progress/store_testing.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <limits>
#include <mutex>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcProgress)

namespace Module1 {

namespace {

const QString kApplication = QStringLiteral("Rufunari");

// Strict: an optional minus and digits, nothing else, within 16 bits. QString's
// own conversions would take " 7" or "+7", which no version of the game writes.
std::optional<qint16> parseValue(const QString &text)
{
    qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

// A store too large to read is said once, not at each of its keys; another
// such file (or the same grown again) is said again.
void tellTooLarge(const QString &file)
{
    static std::mutex mutex;
    static QString told;
    const QString reason = tooLargeReason(file);
    const std::lock_guard lock(mutex);
    if (told == file + reason)
        return;
    told = file + reason;
    qCWarning(lcProgress).noquote() << file << "is not read: it is" << reason
                                    << "(every key reads as its default, and no write replaces it)";
}

} // namespace

QString dayKey(int day)
{
    return QStringLiteral("t_Love2") + QString::number(day);
}

ProgressStore &progressStore()
{
    static ProgressStore store;
    return store;
}

QString ProgressStore::file() const
{
    // Organisation and application are both "Rufunari", the place every version
    // of the game has kept it: <config>/Rufunari/Rufunari.ini.
    const QString config =
        m_configFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            : m_configFolder;
    return QDir(config).filePath(kApplication + u'/' + kApplication + QStringLiteral(".ini"));
}

QString progressStoreFile()
{
    return progressStore().file();
}

void setStoreConfigFolder(const QString &folder)
{
    progressStore().m_configFolder = folder;
}

void keepStoreIn(const QString &configFolder)
{
    setStoreConfigFolder(configFolder);
}

QString storeConfigFolder()
{
    return progressStore().m_configFolder;
}

namespace {

FileStep storeStep(const QString &key, qint16 value)
{
    const QString text = QString::number(value);
    return {[key, text](const QByteArray &current) { return withStoredValue(current, key, text); },
            key};
}

// The keys of one step of the game (a new game, a day's end, an ending). Each
// key goes to disk by itself, so a run cut short between two writes leaves the
// earlier keys written and the later ones as they were; the step's new texts
// reach the disk with one sync, and its renames with one sync of the folder.
// In the background the writes keep that order; only the game does not wait.
void saveInTurn(QList<FileStep> keys)
{
    progressStore().writer().writeInTurn(progressStoreFile(), std::move(keys));
}

} // namespace

void saveProgressValue(const QString &key, qint16 value)
{
    saveInTurn({storeStep(key, value)});
}

void setStoreWritesInBackground(bool background)
{
    progressStore().writer().setInBackground(background);
}

void flushProgressWrites()
{
    progressStore().writer().flush();
}

void setAfterStoreWrite(std::function<void(const QString &key)> hook)
{
    progressStore().writer().setAfterWrite(std::move(hook));
}

qint16 readProgressValue(const QString &key, qint16 fallback)
{
    // What was written is what is read, even while it is still on its way.
    flushProgressWrites();
    // Only this one file answers: no organisation-wide or system-wide file
    // stands in for a key the player's store does not hold.
    QByteArray bytes;
    const QString file = progressStoreFile();
    switch (readSmallFile(file, bytes)) {
    case FileRead::Read:
        break;
    case FileRead::TooLarge:
        tellTooLarge(file);
        return fallback;
    case FileRead::Absent:
    case FileRead::Failed:
        return fallback;
    }
    const std::optional<QString> stored = storedValue(bytes, key);
    if (!stored)
        return fallback;
    const std::optional<qint16> value = parseValue(*stored);
    if (!value) {
        qCWarning(lcProgress) << "stored" << key << "is" << *stored
                              << "which is no 16-bit number; using" << fallback;
        return fallback;
    }
    return *value;
}

void NewGame()
{
    ProgressRecord &record = progress();
    record.day_Cnt = 1;
    record.game_Rank = 0;
    record.t_Love = 0;
    for (int flag = 0; flag <= 9; ++flag)
        record.ev_Flag[flag] = 0;
    QList<FileStep> keys;
    for (int day = 1; day <= 6; ++day) {
        record.t_Love2[day] = 0;
        keys << storeStep(dayKey(day), 0);
    }
    keys << storeStep(QStringLiteral("game_Rank"), 0) << storeStep(QStringLiteral("day_Cnt"), 1);
    saveInTurn(std::move(keys));
}

void LoadProgress()
{
    ProgressRecord &record = progress();
    record.game_Rank = readProgressValue(QStringLiteral("game_Rank"), 0);
    record.day_Cnt = readProgressValue(QStringLiteral("day_Cnt"), 1);
    record.t_Love = readProgressValue(QStringLiteral("t_Love"), 0);
    for (int day = 1; day <= 6; ++day)
        record.t_Love2[day] = readProgressValue(dayKey(day), 0);
}

void EndDay()
{
    ProgressRecord &record = progress();
    QList<FileStep> keys{storeStep(QStringLiteral("t_Love"), record.t_Love)};
    if (record.day_Cnt >= 1 && record.day_Cnt <= 6)
        record.t_Love2[record.day_Cnt] = record.t_Love;
    keys << storeStep(dayKey(record.day_Cnt), record.t_Love);
    record.day_Cnt = static_cast<qint16>(record.day_Cnt + 1);
    keys << storeStep(QStringLiteral("day_Cnt"), record.day_Cnt);
    saveInTurn(std::move(keys));
}

void storeEnding(qint16 rank)
{
    saveInTurn({storeStep(QStringLiteral("t_Love"), progress().t_Love),
                storeStep(QStringLiteral("game_Rank"), rank)});
}

void setStoreFailureObserver(StoreFailureObserver observer)
{
    progressStore().writer().setFailureObserver(std::move(observer));
}

bool storeWriteFailed()
{
    return progressStore().writer().failed();
}

void resetStoreFailure()
{
    progressStore().writer().resetFailure();
}

void resetProgressStore()
{
    SafeWriter &writer = progressStore().writer();
    writer.setInBackground(false);
    writer.setAfterWrite({});
    writer.setFailureObserver({});
    writer.resetFailure();
}

} // namespace Module1
