/*
 * Holds a running HTTP reply and moves its body into a bounded HeldAnswerBuffer that a reader on
 * another thread consumes. pull copies as much as the buffer has room for and leaves the rest in
 * the reply. The buffer's wake posts pull back to this thread when room returns. m_untaken drops
 * an answer that is not taken or opened in time, and m_stall drops one whose server sends nothing.
 * drop, replyFinished and pull all end in checkOver, which emits ended once.
 */
#include "platform/HeldHttpAnswer.h"

#include "platform/ReplyAbort.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace kestova {

HeldHttpAnswer::HeldHttpAnswer(QNetworkReply *reply, std::shared_ptr<QNetworkAccessManager> manager,
                               QByteArray bytesRead, HeldAnswerBounds bounds)
    : m_manager(std::move(manager)), m_reply(reply), m_bounds(bounds),
      m_buffer(std::make_shared<HeldAnswerBuffer>(bounds.bufferBytes))
{
    // Owned by this object from here on; the destructor deletes it explicitly.
    m_reply->setParent(this);
    // Backpressure: Qt stops reading the socket once this much waits.
    m_reply->setReadBufferSize(m_bounds.networkBufferBytes);
    m_buffer->append(bytesRead);
    // The reader's thread only posts here; the lock in setWake keeps this
    // object alive while a post is under way.
    m_buffer->setWake([this] { QMetaObject::invokeMethod(this, &HeldHttpAnswer::pull, Qt::QueuedConnection); });

    m_untaken.setSingleShot(true);
    connect(&m_untaken, &QTimer::timeout, this, [this] {
        drop(m_taken ? QStringLiteral("taken but never opened") : QStringLiteral("not taken in time"));
    });
    m_untaken.start(m_bounds.untakenMs);
    m_stall.setSingleShot(true);
    m_stall.setInterval(m_bounds.stallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_buffer->freeSpace() > 0)
            drop(QStringLiteral("nothing arrived for %1 ms").arg(m_bounds.stallMs));
        else
            m_stall.start(); // the reader is behind, not the server
    });
    m_stall.start();

    connect(m_reply, &QNetworkReply::readyRead, this, &HeldHttpAnswer::pull);
    connect(m_reply, &QNetworkReply::finished, this, &HeldHttpAnswer::replyFinished);
    // A reply that already finished or already holds bytes sends no further signal for them, so
    // the first step is queued here.
    if (m_reply->isFinished())
        QMetaObject::invokeMethod(this, &HeldHttpAnswer::replyFinished, Qt::QueuedConnection);
    else if (m_reply->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HeldHttpAnswer::pull, Qt::QueuedConnection);
}

HeldHttpAnswer::~HeldHttpAnswer()
{
    // Cleared first: setWake waits under the lock for any wake already running, so none can post
    // to this object afterwards.
    m_buffer->setWake(nullptr);
    // A reader blocked in read wakes up and still gets the bytes already held, then -1.
    m_buffer->finish(HeldAnswerBuffer::End::Broken);
    m_reply->disconnect(this);
    if (m_reply->isRunning())
        m_reply->abort();
    // Before the manager it belongs to.
    delete m_reply;
}

bool HeldHttpAnswer::isLive() const
{
    // Live means still offerable: not over, not taken, not dropped, and with bytes still to give.
    if (m_over || m_taken || !m_dropReason.isEmpty())
        return false;
    const HeldAnswerBuffer::End end = m_buffer->end();
    return end == HeldAnswerBuffer::End::None || (end == HeldAnswerBuffer::End::Complete && m_buffer->size() > 0);
}

void HeldHttpAnswer::markTaken()
{
    m_taken = true;
    m_untaken.start(m_bounds.untakenMs);
}

void HeldHttpAnswer::drop(const QString &why)
{
    if (m_dropReason.isEmpty())
        m_dropReason = why;
    m_untaken.stop();
    m_stall.stop();
    m_buffer->finish(HeldAnswerBuffer::End::Broken);
    m_reply->disconnect(this);
    abortReplySoon(this, m_reply);
    // Set so that replyFinished, even a call queued from the constructor, returns at once.
    m_replyDone = true;
    checkOver();
}

void HeldHttpAnswer::close(const QString &why)
{
    drop(why);
    if (m_reply->isRunning())
        m_reply->abort();
}

void HeldHttpAnswer::pull()
{
    if (m_buffer->wasReaderClosed()) {
        drop(QStringLiteral("the reader closed"));
        return;
    }
    if (m_taken && m_buffer->isReaderOpen())
        m_untaken.stop();
    if (!m_dropReason.isEmpty())
        return;
    bool arrived = false;
    while (m_reply->bytesAvailable() > 0) {
        const qint64 room = m_buffer->freeSpace();
        if (room <= 0)
            break;
        // Never more than freeSpace, so the buffer stays within its capacity and the rest waits in
        // the reply.
        const QByteArray bytes = m_reply->read(std::min(room, m_reply->bytesAvailable()));
        if (bytes.isEmpty())
            break;
        m_buffer->append(bytes);
        arrived = true;
    }
    if (arrived)
        m_stall.start();
    // If bytes were left behind, wait for the reader's wake. Otherwise, once the reply has
    // finished, everything is in the buffer and the answer may end.
    if (m_reply->bytesAvailable() > 0)
        m_buffer->waitForRoom();
    else if (m_replyDone)
        checkOver();
}

void HeldHttpAnswer::replyFinished()
{
    if (m_replyDone)
        return;
    m_stall.stop();
    const bool broken = m_reply->error() != QNetworkReply::NoError;
    m_replyDone = true;
    if (broken) {
        m_dropReason = m_reply->errorString();
        m_buffer->finish(HeldAnswerBuffer::End::Broken);
        checkOver();
        return;
    }
    // pull moves the rest of the body, then calls checkOver because m_replyDone is now set.
    pull();
}

void HeldHttpAnswer::checkOver()
{
    if (m_over)
        return;
    if (m_dropReason.isEmpty()) {
        if (m_reply->bytesAvailable() > 0)
            return; // the rest waits for room
        m_buffer->finish(HeldAnswerBuffer::End::Complete);
        // Whole and still unread: over once read, or once its bound passes.
        if (m_buffer->size() > 0 && !m_buffer->wasReaderClosed() && m_untaken.isActive())
            return;
    }
    // Reached after any drop, or once every byte is in the buffer and the reader has opened.
    // m_over makes ended fire only once.
    m_over = true;
    m_untaken.stop();
    m_stall.stop();
    emit ended();
}

} // namespace kestova
