// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Any bytes as the progress store's file. Loading must give every value a 16-bit
// number; a day ended on top of it must then read back as stored, unless the
// store reported that it could not write.

#include "fuzz_support.h"

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/store_testing.h"

#include <QDir>
#include <QFileInfo>

using namespace Module1;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    setStoreConfigFolder(Fuzz::scratchFolder());
    QDir().mkpath(QFileInfo(progressStoreFile()).absolutePath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::writeFile(progressStoreFile(), Fuzz::bytesOf(data, size));
    resetStoreFailure();
    progress() = {};

    ProgressRecord &rec = progress();
    LoadProgress();
    const qint16 rank = rec.game_Rank;
    const std::array<qint16, 7> before = rec.t_Love2;

    // End one of the days 1 to 7, picked by what the store held.
    rec.day_Cnt = qint16(1 + (rec.day_Cnt % 7 + 7) % 7);
    const qint16 day = rec.day_Cnt;
    rec.t_Love = qint16(rec.t_Love ^ 0x5a5a);
    const qint16 score = rec.t_Love;
    EndDay();

    progress() = {};
    LoadProgress();
    if (!storeWriteFailed()) {
        if (rec.t_Love != score || rec.day_Cnt != day + 1 || rec.game_Rank != rank)
            Fuzz::fail("a day's end did not read back as stored");
        for (int d = 1; d <= 6; ++d) {
            if (rec.t_Love2[size_t(d)] != (d == day ? score : before[size_t(d)]))
                Fuzz::fail("a day's score changed that the day's end did not write");
        }
    }
    return 0;
}
