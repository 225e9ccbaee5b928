#include "progress/progress_store.h"

#include "progress/progress_record.h"

#include <QLoggingCategory>
#include <QSettings>

#include <limits>
#include <optional>

Q_LOGGING_CATEGORY(lcProgress, "rufunari.progress")

namespace Module1 {

namespace {

const QString kApplication = QStringLiteral("Rufunari");
const QString kGroup = QStringLiteral("setting");

StoreFailureObserver g_failureObserver;
bool g_writeFailed = false;

// One settings object per operation: the location is looked up afresh each time,
// so a test that moves the store with QSettings::setPath is obeyed at once.
// Organisation and application are both "Rufunari", which puts the file at
// <config>/Rufunari/Rufunari.ini.
QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication);
}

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

void reportFailure(const QString &file, const QString &key, QSettings::Status status)
{
    if (g_writeFailed) {
        qCDebug(lcProgress) << "still cannot write" << key << "status" << status;
        return;
    }
    qCWarning(lcProgress) << "cannot write" << key << "to" << file << "status" << status
                          << "; progress is not saved from here on";
    g_writeFailed = true;
    if (g_failureObserver)
        g_failureObserver(file);
}

} // namespace

QString dayKey(int day)
{
    return QStringLiteral("t_Love2") + QString::number(day);
}

QString progressStoreFile()
{
    return openStore().fileName();
}

void saveProgressValue(const QString &key, qint16 value)
{
    QSettings store = openStore();
    store.beginGroup(kGroup);
    store.setValue(key, QString::number(value));
    store.endGroup();
    // Each key goes to disk by itself, so a run cut short between two writes
    // leaves the earlier keys written and the later ones as they were. QSettings
    // writes a temporary file and renames it, so the file is never half written.
    store.sync();
    if (store.status() != QSettings::NoError)
        reportFailure(store.fileName(), key, store.status());
}

qint16 readProgressValue(const QString &key, qint16 fallback)
{
    QSettings store = openStore();
    store.beginGroup(kGroup);
    const QVariant stored = store.value(key);
    if (!stored.isValid())
        return fallback;
    // A list or any other non-text value cannot be one of ours.
    if (stored.typeId() != QMetaType::QString) {
        qCWarning(lcProgress) << "stored" << key << "is not text; using" << fallback;
        return fallback;
    }
    const std::optional<qint16> value = parseValue(stored.toString());
    if (!value) {
        qCWarning(lcProgress) << "stored" << key << "is" << stored.toString()
                              << "which is no 16-bit number; using" << fallback;
        return fallback;
    }
    return *value;
}

void NewGame()
{
    day_Cnt = 1;
    game_Rank = 0;
    t_Love = 0;
    for (int flag = 0; flag <= 9; ++flag)
        ev_Flag[flag] = 0;
    for (int day = 1; day <= 6; ++day) {
        t_Love2[day] = 0;
        saveProgressValue(dayKey(day), 0);
    }
    saveProgressValue(QStringLiteral("game_Rank"), 0);
    saveProgressValue(QStringLiteral("day_Cnt"), 1);
}

void LoadProgress()
{
    game_Rank = readProgressValue(QStringLiteral("game_Rank"), 0);
    day_Cnt = readProgressValue(QStringLiteral("day_Cnt"), 1);
    t_Love = readProgressValue(QStringLiteral("t_Love"), 0);
    for (int day = 1; day <= 6; ++day)
        t_Love2[day] = readProgressValue(dayKey(day), 0);
}

void EndDay()
{
    saveProgressValue(QStringLiteral("t_Love"), t_Love);
    if (day_Cnt >= 1 && day_Cnt <= 6)
        t_Love2[day_Cnt] = t_Love;
    saveProgressValue(dayKey(day_Cnt), t_Love);
    day_Cnt = static_cast<qint16>(day_Cnt + 1);
    saveProgressValue(QStringLiteral("day_Cnt"), day_Cnt);
}

void storeEnding(qint16 rank)
{
    saveProgressValue(QStringLiteral("t_Love"), t_Love);
    saveProgressValue(QStringLiteral("game_Rank"), rank);
}

void setStoreFailureObserver(StoreFailureObserver observer)
{
    g_failureObserver = std::move(observer);
}

bool storeWriteFailed()
{
    return g_writeFailed;
}

void resetStoreFailure()
{
    g_writeFailed = false;
}

} // namespace Module1
