/*
 * Checks whether a TCP server accepts connections by opening one, reporting how the attempt ended,
 * then hanging up. start connects the socket's connected and error signals and a timeout timer to
 * finish, and whichever fires first decides the result. finish abandons the socket and queues the
 * report. m_alive is the context object for every connection and for the queued report, so
 * destroying it cancels all pending callbacks at once.
 */
#include "platform/ConnectionCheck.h"

#include <QMetaObject>
#include <QTcpSocket>
#include <QTimer>

namespace kestova {

ConnectionCheck::ConnectionCheck(QString host, quint16 port, int timeoutMs, QObject *parent)
    : QObject(parent), m_host(std::move(host)), m_port(port), m_timeoutMs(timeoutMs),
      m_alive(std::make_unique<QObject>())
{
}

ConnectionCheck::~ConnectionCheck()
{
    // Done first, so no timer or queued report can reach this object once it is being destroyed.
    m_alive.reset();
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
    }
}

void ConnectionCheck::start(std::function<void(FetchFailure)> done)
{
    m_done = std::move(done);
    m_socket = std::make_unique<QTcpSocket>();
    connect(m_socket.get(), &QTcpSocket::connected, m_alive.get(), [this] { finish(FetchFailure::None); });
    connect(m_socket.get(), &QTcpSocket::errorOccurred, m_alive.get(), [this](QAbstractSocket::SocketError error) {
        switch (error) {
        case QAbstractSocket::HostNotFoundError: finish(FetchFailure::HostNotFound); break;
        case QAbstractSocket::ConnectionRefusedError: finish(FetchFailure::Refused); break;
        case QAbstractSocket::SocketTimeoutError: finish(FetchFailure::TimedOut); break;
        default: finish(FetchFailure::Other); break;
        }
    });
    QTimer::singleShot(m_timeoutMs, m_alive.get(), [this] { finish(FetchFailure::TimedOut); });
    m_socket->connectToHost(m_host, m_port);
}

void ConnectionCheck::finish(FetchFailure result)
{
    if (!m_done)
        return;
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
    }
    // From the event loop's next turn: the receiver may destroy the check,
    // and this may run inside the socket's own signal.
    QMetaObject::invokeMethod(
        m_alive.get(),
        [this, result] {
            // Cleared before the call, so a second queued report runs nothing: for example, the
            // timeout firing after connected but before the first report ran.
            auto done = std::exchange(m_done, nullptr);
            if (done)
                done(result);
        },
        Qt::QueuedConnection);
}

} // namespace kestova
