#pragma once

#include "platform/HeldAnswerBuffer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kestova {

// Bounds of one held answer.
struct HeldAnswerBounds
{
    // What is kept of the stream ahead of its reader: a few seconds of any
    // live channel; past it the network stops reading and TCP holds the
    // server back.
    qint64 bufferBytes = 4 * 1024 * 1024;
    // How long the network itself may hold beyond that (Qt's read buffer).
    qint64 networkBufferBytes = 256 * 1024;
    // Not taken by a player within this, the answer is dropped; once taken,
    // the same bound runs until the player's reader opens it.
    int untakenMs = 5000;
    // Nothing new for this long while there is room for it: the server
    // stalled, and the answer breaks off.
    int stallMs = 10000;
};

// An HTTP answer kept going after its first bytes were read: the bytes
// already read and the rest of the same connection, for a player to read
// instead of asking the server again. Lives on the thread of its network
// access manager (the UI thread); its reader reads the buffer from any
// thread. Destroying it closes the connection and breaks the buffer.
class HeldHttpAnswer final : public QObject
{
    Q_OBJECT
public:
    // Takes over reply, whose body so far (bytesRead) was read from it, and
    // shares its manager so the connection outlives whoever asked.
    HeldHttpAnswer(QNetworkReply *reply, std::shared_ptr<QNetworkAccessManager> manager, QByteArray bytesRead,
                   HeldAnswerBounds bounds = {});
    ~HeldHttpAnswer() override;

    HeldHttpAnswer(const HeldHttpAnswer &) = delete;
    HeldHttpAnswer &operator=(const HeldHttpAnswer &) = delete;

    const std::shared_ptr<HeldAnswerBuffer> &buffer() const { return m_buffer; }
    // Still connected (or ended whole with bytes left to read), not broken,
    // not dropped, no reader yet.
    bool isLive() const;
    bool isTaken() const { return m_taken; }
    // A player takes it: the bound now waits for its reader to open.
    void markTaken();
    // Ends the connection and breaks the buffer (why: diagnostics). Safe
    // inside the reply's own signals: the connection is aborted from the
    // event loop.
    void drop(const QString &why);
    // The same, the connection aborted at once: for owners that go away
    // outside the reply's signals (the program's end).
    void close(const QString &why);
    const QString &dropReason() const { return m_dropReason; }

Q_SIGNALS:
    // The connection is over and nobody will read more: dropped, broken,
    // ended whole and read, or the reader closed.
    void ended();

private:
    void pull();
    void replyFinished();
    void checkOver();

    std::shared_ptr<QNetworkAccessManager> m_manager; // outlives m_reply
    QNetworkReply *m_reply;
    HeldAnswerBounds m_bounds;
    std::shared_ptr<HeldAnswerBuffer> m_buffer;
    QTimer m_untaken;
    QTimer m_stall;
    bool m_taken = false;
    bool m_replyDone = false;
    bool m_over = false;
    QString m_dropReason;
};

} // namespace kestova
