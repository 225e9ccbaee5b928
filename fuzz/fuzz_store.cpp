// Any bytes as the progress store's file. Loading must give every value a 16-bit
// number; a day ended on top of it must then read back as stored, unless the
// store reported that it could not write.

#include "fuzz_support.h"

#include "progress/progress_record.h"
#include "progress/progress_store.h"

#include <QDir>
#include <QSettings>

using namespace Module1;

namespace {
int g_round = 0;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A folder per input: the settings layer keeps what it parsed of a file and
    // would not always notice that the file changed under it within a second.
    const QString config = Fuzz::scratchFolder() + QStringLiteral("/%1").arg(g_round++);
    QDir(config).removeRecursively();
    QDir().mkpath(config + QStringLiteral("/Rufunari"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    Fuzz::writeFile(progressStoreFile(), Fuzz::bytesOf(data, size));
    resetStoreFailure();
    resetProgressRecord();

    LoadProgress();
    const qint16 rank = game_Rank;
    const std::array<qint16, 7> before = t_Love2;

    // End a day the store's own day names, so the write lands among its keys.
    day_Cnt = qint16(1 + (day_Cnt % 7 + 7) % 7);
    const qint16 day = day_Cnt;
    t_Love = qint16(t_Love ^ 0x5a5a);
    const qint16 score = t_Love;
    EndDay();

    resetProgressRecord();
    LoadProgress();
    if (!storeWriteFailed()) {
        if (t_Love != score || day_Cnt != day + 1 || game_Rank != rank)
            Fuzz::fail("a day's end did not read back as stored");
        for (int d = 1; d <= 6; ++d) {
            if (t_Love2[size_t(d)] != (d == day ? score : before[size_t(d)]))
                Fuzz::fail("a day's score changed that the day's end did not write");
        }
    }
    QDir(config).removeRecursively();
    return 0;
}
