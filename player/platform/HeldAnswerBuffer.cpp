/*
 * Passes bytes from a receiving thread to one reader thread through a mutex-guarded queue of
 * chunks. append and finish feed the queue and notify the condition variable that read waits on.
 * read drains chunks from the front, and once the buffer is at most half full it calls the wake
 * callback if waitForRoom asked for one. The wake always runs under m_mutex, so it must not call
 * back into the buffer.
 */
#include "platform/HeldAnswerBuffer.h"

#include <algorithm>
#include <cstring>

namespace kestova {

// At least 1. With capacity 1 the half mark is 0, so the wake after waitForRoom comes only once
// the buffer is empty.
HeldAnswerBuffer::HeldAnswerBuffer(qint64 capacity) : m_capacity(std::max<qint64>(1, capacity)) {}

qint64 HeldAnswerBuffer::size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

qint64 HeldAnswerBuffer::freeSpace() const
{
    std::lock_guard lock(m_mutex);
    // Clamped because append does not check capacity, so size can exceed it.
    return std::max<qint64>(0, m_capacity - m_size);
}

void HeldAnswerBuffer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_end != End::None || m_readerClosed)
            return;
        m_chunks.emplace_back(bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    m_arrived.notify_all();
}

void HeldAnswerBuffer::finish(End end)
{
    {
        std::lock_guard lock(m_mutex);
        // The first real end wins; a later finish, or one given None, changes nothing.
        if (m_end != End::None || end == End::None)
            return;
        m_end = end;
    }
    m_arrived.notify_all();
}

HeldAnswerBuffer::End HeldAnswerBuffer::end() const
{
    std::lock_guard lock(m_mutex);
    return m_end;
}

qint64 HeldAnswerBuffer::read(char *out, qint64 max)
{
    if (max <= 0)
        return 0;
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] { return m_cancelled || m_size > 0 || m_end != End::None; });
    // Checked before the data, so a cancelled reader gets -1 even while bytes are left.
    if (m_cancelled)
        return -1;
    if (m_size == 0)
        return m_end == End::Complete ? 0 : -1;
    qint64 copied = 0;
    // Example: with chunks of 3 and 5 bytes and max 4, all 3 bytes of the first chunk are copied
    // and the chunk dropped, then 1 byte of the second, leaving m_offset at 1.
    while (copied < max && !m_chunks.empty()) {
        const QByteArray &chunk = m_chunks.front();
        const qint64 n = std::min<qint64>(max - copied, chunk.size() - m_offset);
        std::memcpy(out + copied, chunk.constData() + m_offset, std::size_t(n));
        copied += n;
        m_offset += qsizetype(n);
        if (m_offset == chunk.size()) {
            m_chunks.pop_front();
            m_offset = 0;
        }
    }
    m_size -= copied;
    // Room again: the receiver reads on, in large steps rather than one
    // per read.
    if (m_roomWanted && m_size <= m_capacity / 2) {
        m_roomWanted = false;
        wakeLocked();
    }
    return copied;
}

void HeldAnswerBuffer::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_arrived.notify_all();
}

void HeldAnswerBuffer::readerOpened()
{
    std::lock_guard lock(m_mutex);
    m_readerOpen = true;
    wakeLocked();
}

void HeldAnswerBuffer::readerClosed()
{
    std::lock_guard lock(m_mutex);
    m_readerOpen = false;
    m_readerClosed = true;
    // Unread bytes are discarded and later appends dropped, because no reader will take them.
    m_chunks.clear();
    m_size = 0;
    wakeLocked();
}

bool HeldAnswerBuffer::isReaderOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_readerOpen;
}

bool HeldAnswerBuffer::wasReaderClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_readerClosed;
}

void HeldAnswerBuffer::setWake(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

void HeldAnswerBuffer::waitForRoom()
{
    std::lock_guard lock(m_mutex);
    m_roomWanted = true;
    // There is already room, so wake at once; no read may come to do it.
    if (m_size <= m_capacity / 2) {
        m_roomWanted = false;
        wakeLocked();
    }
}

void HeldAnswerBuffer::wakeLocked()
{
    if (m_wake)
        m_wake();
}

} // namespace kestova
