// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The bookmark file's text: what the game writes reads back the same, and a
// text that is not wholly a bookmark reads as none, never as part of one.

#include "progress/bookmark.h"

#include <QTest>

using namespace Module1;

namespace {

Bookmark sample()
{
    Bookmark b;
    b.day = 7;
    b.road = DayRoad::DaySelect;
    b.waits = 41;
    b.answers = {1, 0, 1};
    b.score = -12;
    b.flags = {0, 1, 1, 0, 0, 0, 0, 0, 0, 3, 0};
    b.viewOn = -1;
    b.viewType = 1;
    b.eventHash = QByteArray(64, 'a');
    b.store = {8, 2, 30, 4, 8, 12, 16, 20, 24};
    return b;
}

} // namespace

class TestBookmarkFile : public QObject
{
    Q_OBJECT

private slots:
    void readsBackWhatItWrites();
    void anyDamageIsNoBookmark_data();
    void anyDamageIsNoBookmark();
};

void TestBookmarkFile::readsBackWhatItWrites()
{
    const Bookmark b = sample();
    QCOMPARE(bookmarkFromText(bookmarkText(b)), std::optional<Bookmark>(b));
    // As another editor may save it: CR LF ends.
    QByteArray crlf = bookmarkText(b);
    crlf.replace("\n", "\r\n");
    QCOMPARE(bookmarkFromText(crlf), std::optional<Bookmark>(b));
    Bookmark first;
    first.eventHash = QByteArray(64, '0');
    QCOMPARE(bookmarkFromText(bookmarkText(first)), std::optional<Bookmark>(first));
}

void TestBookmarkFile::anyDamageIsNoBookmark_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // One change to the sample's text per row.
    QTest::newRow("no header") << QByteArray("[bookmark]\n") << QByteArray();
    QTest::newRow("another group") << QByteArray("[bookmark]") << QByteArray("[setting]");
    QTest::newRow("a key missing") << QByteArray("score=-12\n") << QByteArray();
    QTest::newRow("a key twice") << QByteArray("score=-12\n") << QByteArray("score=-12\nscore=1\n");
    QTest::newRow("an unknown key") << QByteArray("score=-12\n") << QByteArray("score=-12\nx=1\n");
    QTest::newRow("day 0") << QByteArray("day=7") << QByteArray("day=0");
    QTest::newRow("day 8, an ending") << QByteArray("day=7") << QByteArray("day=8");
    QTest::newRow("another road") << QByteArray("road=select") << QByteArray("road=title");
    QTest::newRow("no wait") << QByteArray("waits=41") << QByteArray("waits=0");
    QTest::newRow("waits beyond any day") << QByteArray("waits=41") << QByteArray("waits=100001");
    QTest::newRow("as many answers as waits") << QByteArray("waits=41") << QByteArray("waits=3");
    QTest::newRow("an answer of 2") << QByteArray("answers=1 0 1") << QByteArray("answers=1 2 1");
    QTest::newRow("a score past 16 bits") << QByteArray("score=-12") << QByteArray("score=32768");
    QTest::newRow("a spaced number") << QByteArray("score=-12") << QByteArray("score= -12");
    QTest::newRow("ten flags") << QByteArray("flags=0 1 1 0 0 0 0 0 0 3 0")
                               << QByteArray("flags=0 1 1 0 0 0 0 0 0 3");
    QTest::newRow("one view value") << QByteArray("view=-1 1") << QByteArray("view=-1");
    QTest::newRow("a short digest") << QByteArray("event=aaaa") << QByteArray("event=aaa");
    QTest::newRow("a digest in capitals") << QByteArray("event=aaaa") << QByteArray("event=AAAA");
    QTest::newRow("eight store keys")
        << QByteArray("store=8 2 30 4 8 12 16 20 24") << QByteArray("store=8 2 30 4 8 12 16 20");
}

void TestBookmarkFile::anyDamageIsNoBookmark()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray text = bookmarkText(sample());
    QVERIFY2(text.contains(from), text.constData());
    text.replace(text.indexOf(from), from.size(), to);
    QCOMPARE(bookmarkFromText(text), std::nullopt);
}

QTEST_MAIN(TestBookmarkFile)
#include "test_bookmark_file.moc"
