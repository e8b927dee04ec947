// The held answer's buffer between the network and a player's reader: its
// bound, the order of the bytes, its ends, and a reader on another thread
// woken by bytes, an end or a cancel.
#include "platform/HeldAnswerBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace kestova;
using namespace std::chrono_literals;

namespace {

QByteArray readAll(HeldAnswerBuffer &buffer, qint64 step, qint64 *last = nullptr)
{
    QByteArray all;
    QByteArray piece(step, Qt::Uninitialized);
    for (;;) {
        const qint64 n = buffer.read(piece.data(), step);
        if (n <= 0) {
            if (last)
                *last = n;
            return all;
        }
        all += piece.first(n);
    }
}

} // namespace

// Bytes come out in order whatever the sizes of the pieces that went in and
// of the reads; the ends tell a whole answer from a broken one.
TEST(HeldAnswerBuffer, BytesInOrderAndHowTheAnswerEnded)
{
    struct Case
    {
        const char *name;
        HeldAnswerBuffer::End end;
        qint64 readStep;
        qint64 last; // what the read after the bytes gives
    } cases[] = {
        {"whole, small reads", HeldAnswerBuffer::End::Complete, 7, 0},
        {"whole, one read", HeldAnswerBuffer::End::Complete, 1 << 20, 0},
        {"broken", HeldAnswerBuffer::End::Broken, 100, -1},
    };
    QByteArray sent;
    for (int i = 0; i < 300; ++i)
        sent += QByteArray(i % 13 + 1, char('a' + i % 26));
    for (const Case &c : cases) {
        HeldAnswerBuffer buffer(1 << 20);
        for (qsizetype at = 0, n = 1; at < sent.size(); at += n, n = n % 17 + 5)
            buffer.append(QByteArrayView(sent).sliced(at, std::min(n, sent.size() - at)));
        buffer.finish(c.end);
        buffer.append("after the end");
        qint64 last = 99;
        EXPECT_EQ(readAll(buffer, c.readStep, &last), sent) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        EXPECT_EQ(buffer.size(), 0) << c.name;
    }
}

// The receiver adds no more than the room left; once it had to leave bytes
// with the network it is woken when the reader has freed half the buffer,
// not on every read.
TEST(HeldAnswerBuffer, RoomAndTheWakeWhenItFrees)
{
    HeldAnswerBuffer buffer(1000);
    int wakes = 0;
    buffer.setWake([&] { ++wakes; });
    buffer.append(QByteArray(1000, 'x'));
    EXPECT_EQ(buffer.freeSpace(), 0);
    buffer.waitForRoom();
    EXPECT_EQ(wakes, 0);

    char out[300];
    EXPECT_EQ(buffer.read(out, 300), 300);
    EXPECT_EQ(buffer.freeSpace(), 300);
    EXPECT_EQ(wakes, 0) << "700 of 1000 still held: no wake yet";
    EXPECT_EQ(buffer.read(out, 300), 300);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(buffer.read(out, 300), 300);
    EXPECT_EQ(wakes, 1) << "nobody waits for room any more";

    // Asking for room while half is free already wakes at once.
    buffer.waitForRoom();
    EXPECT_EQ(wakes, 2);
    // No wake once the receiver has let go of it.
    buffer.setWake(nullptr);
    buffer.readerClosed();
    EXPECT_EQ(wakes, 2);
}

// A reader blocked on another thread (as libmpv's is) is woken by bytes,
// by the end, and by a cancel, which fails every later read too.
TEST(HeldAnswerBuffer, ABlockedReaderIsWoken)
{
    enum class Wake { Bytes, End, Cancel };
    for (const Wake wake : {Wake::Bytes, Wake::End, Wake::Cancel}) {
        HeldAnswerBuffer buffer(1000);
        std::atomic<bool> started = false;
        auto reader = std::async(std::launch::async, [&] {
            char out[10];
            started = true;
            return buffer.read(out, 10);
        });
        while (!started)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(reader.wait_for(100ms), std::future_status::timeout) << "the read waits for something";
        switch (wake) {
        case Wake::Bytes: buffer.append("abc"); break;
        case Wake::End: buffer.finish(HeldAnswerBuffer::End::Complete); break;
        case Wake::Cancel: buffer.cancel(); break;
        }
        ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
        const qint64 expected = wake == Wake::Bytes ? 3 : wake == Wake::End ? 0 : -1;
        EXPECT_EQ(reader.get(), expected) << int(wake);
        if (wake == Wake::Cancel) {
            buffer.append("more");
            char out[10];
            EXPECT_EQ(buffer.read(out, 10), -1) << "cancelled for good";
        }
    }
}

// The reader's open and close reach the receiver; what is left unread goes
// with the close, and nothing is added after it.
TEST(HeldAnswerBuffer, ReaderOpenAndClose)
{
    HeldAnswerBuffer buffer(100);
    int wakes = 0;
    buffer.setWake([&] { ++wakes; });
    buffer.append("12345");
    buffer.readerOpened();
    EXPECT_TRUE(buffer.isReaderOpen());
    EXPECT_EQ(wakes, 1);
    buffer.readerClosed();
    EXPECT_FALSE(buffer.isReaderOpen());
    EXPECT_TRUE(buffer.wasReaderClosed());
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(buffer.size(), 0);
    buffer.append("67890");
    EXPECT_EQ(buffer.size(), 0);
}
