#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kestova {

// The bytes of one held HTTP answer between the thread that receives them
// (the UI thread, from the network) and the one reader that plays them (a
// libmpv thread). Bounded: the receiver adds no more than freeSpace() allows
// and leaves the rest with the network (which then stops reading, so TCP
// holds the server back). A read blocks until bytes arrive, the answer ends
// or the read is cancelled. Every member is thread-safe.
class HeldAnswerBuffer
{
public:
    enum class End {
        None,      // still going
        Complete,  // the server ended the answer
        Broken,    // the connection broke, stalled or was dropped
    };

    explicit HeldAnswerBuffer(qint64 capacity);

    qint64 capacity() const { return m_capacity; }
    qint64 size() const;
    qint64 freeSpace() const;
    // Receiver side. Bytes after the end are dropped.
    void append(QByteArrayView bytes);
    void finish(End end);
    End end() const;

    // Reader side: copies up to max bytes into out. Returns the count (at
    // least 1), 0 at the end of a complete answer, -1 when it broke off or
    // the reader was cancelled.
    qint64 read(char *out, qint64 max);
    // Wakes a blocked read (and fails every later one): the player stops.
    void cancel();
    // The reader took the bytes (it opened) and let them go (it closed).
    void readerOpened();
    void readerClosed();
    bool isReaderOpen() const;
    bool wasReaderClosed() const;

    // Called, from the reader's thread, when the receiver may add again:
    // room freed after it had to leave bytes with the network, or the reader
    // opened or closed. Set and cleared by the receiver; it must only post
    // to its own thread. Runs under the buffer's lock: clearing it ensures
    // no call is under way or follows.
    void setWake(std::function<void()> wake);
    // The receiver left bytes with the network: wake it once there is room.
    void waitForRoom();

private:
    void wakeLocked();

    const qint64 m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<QByteArray> m_chunks;
    qsizetype m_offset = 0; // read position in the first chunk
    qint64 m_size = 0;
    End m_end = End::None;
    bool m_cancelled = false;
    bool m_readerOpen = false;
    bool m_readerClosed = false;
    bool m_roomWanted = false;
    std::function<void()> m_wake;
};

} // namespace kestova
