// Held HTTP answers against a local server: the first bytes reported and
// the whole body then read from the same connection, with the buffer kept
// within its bound; a break or a stall is a broken answer; an answer nobody
// takes, or whose owner lets go of it, closes its connection.
#include "platform/HeldHttpAnswer.h"
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"
#include "support/RandomBytes.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <future>
#include <thread>

using namespace kestova;
using kestova::test::randomBytes;
using kestova::test::HttpAnswer;
using kestova::test::LocalHttpServer;

namespace {

struct Read
{
    QByteArray bytes;
    qint64 last = 0;        // the read that ended it: 0 whole, -1 broken
    qint64 mostHeld = 0;    // the most the buffer held at a read
};

// Reads the buffer to its end on a thread of its own, as a player's reader
// does, slowly enough that the network must wait for room.
std::future<Read> readOnAThread(std::shared_ptr<HeldAnswerBuffer> buffer, qint64 step, bool slow)
{
    return std::async(std::launch::async, [buffer, step, slow] {
        Read read;
        QByteArray piece(step, Qt::Uninitialized);
        for (;;) {
            read.mostHeld = std::max(read.mostHeld, buffer->size());
            const qint64 n = buffer->read(piece.data(), step);
            if (n <= 0) {
                read.last = n;
                return read;
            }
            read.bytes += piece.first(n);
            if (slow)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

class HeldHttpAnswerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }

    // Asks for path as a probe does, holding the answer once its first
    // bytes are in; the report's body.
    UrlBody hold(const QString &path, HeldAnswerBounds bounds)
    {
        FetchLimits limits;
        limits.answerTimeoutMs = 5000;
        limits.transferTimeoutMs = 5000;
        limits.firstBytesOnly = 2048;
        limits.hold = bounds;
        fetcher = std::make_unique<HttpUrlFetcher>(limits);
        std::optional<UrlBody> body;
        fetcher->fetchLater(server.url(path), nullptr, [&](UrlBody b) { body = std::move(b); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, 10000));
        return body.value_or(UrlBody{});
    }

    LocalHttpServer server;
    std::unique_ptr<HttpUrlFetcher> fetcher;
};

} // namespace

// The report has the first bytes; the held answer has every byte of the
// body, in order, from the one connection, however slowly its reader reads:
// the buffer never holds more than its bound (the network waits instead).
TEST_F(HeldHttpAnswerTest, TheWholeBodyFromOneConnectionWithinTheBound)
{
    const QByteArray body = randomBytes(1, 3 * 1024 * 1024);
    server.serve("/stream.ts", HttpAnswer::text(body, "video/mp2t"));
    HeldAnswerBounds bounds;
    bounds.bufferBytes = 128 * 1024;
    bounds.networkBufferBytes = 16 * 1024;
    UrlBody first = hold("/stream.ts", bounds);
    ASSERT_TRUE(first.ok()) << first.failure.toStdString();
    ASSERT_TRUE(first.held);
    EXPECT_EQ(first.bytes, body.first(2048));
    EXPECT_EQ(first.contentType, "video/mp2t");
    // The fetcher may go: the held answer keeps its connection.
    fetcher.reset();

    std::shared_ptr<HeldHttpAnswer> held = std::move(first.held);
    EXPECT_TRUE(held->isLive());
    held->markTaken();
    auto reader = readOnAThread(held->buffer(), 4096, true);
    held->buffer()->readerOpened();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60000));
    const Read read = reader.get();
    EXPECT_EQ(read.last, 0);
    EXPECT_EQ(read.bytes.size(), body.size());
    EXPECT_TRUE(read.bytes == body);
    EXPECT_LE(read.mostHeld, bounds.bufferBytes + 64 * 1024) << "the buffer stays near its bound";
    EXPECT_EQ(server.requestsFor("/stream.ts"), 1);
}

// An answer that breaks off, or stalls, after its first bytes: the reader
// gets what came, then a broken end (never a clean one, never a hang).
TEST_F(HeldHttpAnswerTest, ABreakOrAStallIsABrokenEnd)
{
    const QByteArray body = randomBytes(2, 1024 * 1024);
    HttpAnswer breaks = HttpAnswer::text(body, "video/mp2t");
    breaks.kind = HttpAnswer::Kind::BreakOff;
    breaks.breakAfter = 100000;
    HttpAnswer stalls = breaks;
    stalls.kind = HttpAnswer::Kind::Stall;
    server.serve("/breaks.ts", breaks);
    server.serve("/stalls.ts", stalls);
    HeldAnswerBounds bounds;
    bounds.stallMs = 500;
    for (const char *path : {"/breaks.ts", "/stalls.ts"}) {
        UrlBody first = hold(path, bounds);
        ASSERT_TRUE(first.held) << path;
        std::shared_ptr<HeldHttpAnswer> held = std::move(first.held);
        held->markTaken();
        auto reader = readOnAThread(held->buffer(), 65536, false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
            << path;
        const Read read = reader.get();
        EXPECT_EQ(read.last, -1) << path;
        EXPECT_TRUE(read.bytes == body.first(breaks.breakAfter)) << path << " " << read.bytes.size();
    }
}

// Nobody takes it within its bound, or its owner lets go of it: the server
// sees the connection closed, and nothing is read from it any more.
TEST_F(HeldHttpAnswerTest, AnAnswerNotTakenOrLetGoCloses)
{
    HttpAnswer endless = HttpAnswer::text(randomBytes(3, 1024 * 1024), "video/mp2t");
    endless.kind = HttpAnswer::Kind::Stall;
    endless.breakAfter = 8192;
    server.serve("/endless.ts", endless);
    HeldAnswerBounds bounds;
    bounds.untakenMs = 400;
    enum class How { NotTaken, LetGo, TakenNeverOpened };
    for (const How how : {How::NotTaken, How::LetGo, How::TakenNeverOpened}) {
        UrlBody first = hold("/endless.ts", bounds);
        ASSERT_TRUE(first.held);
        std::shared_ptr<HeldHttpAnswer> held = std::move(first.held);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 1; }, 5000));
        bool ended = false;
        QObject::connect(held.get(), &HeldHttpAnswer::ended, [&] { ended = true; });
        if (how == How::TakenNeverOpened)
            held->markTaken();
        if (how == How::LetGo) {
            std::shared_ptr<HeldAnswerBuffer> buffer = held->buffer();
            held.reset();
            EXPECT_EQ(buffer->end(), HeldAnswerBuffer::End::Broken);
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 2000));
            continue;
        }
        // Still there before the bound...
        QTest::qWait(150);
        EXPECT_EQ(server.openConnections(), 1) << int(how);
        EXPECT_FALSE(ended);
        // ...and closed after it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000)) << int(how);
        EXPECT_TRUE(ended) << int(how);
        EXPECT_FALSE(held->isLive());
        EXPECT_EQ(held->buffer()->end(), HeldAnswerBuffer::End::Broken);
    }
}
