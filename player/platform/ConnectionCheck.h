#pragma once

#include "platform/UrlFetcher.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;

namespace kestova {

// Whether a server takes connections: connects to host and port and hangs
// up at once. For streams whose protocol the program does not speak itself
// (RTSP, RTMP, MMS): a refused connection or an unknown host is known from
// it at once, whatever the player's open would say of it later.
class ConnectionCheck final : public QObject
{
    Q_OBJECT
public:
    ConnectionCheck(QString host, quint16 port, int timeoutMs, QObject *parent = nullptr);
    // Ends the attempt (its socket closes); done is then never called.
    ~ConnectionCheck() override;

    // done runs once, from the event loop, and may destroy the check: None
    // when the server took the connection, else HostNotFound, Refused,
    // TimedOut or Other.
    void start(std::function<void(FetchFailure)> done);

private:
    void finish(FetchFailure result);

    QString m_host;
    quint16 m_port;
    int m_timeoutMs;
    std::function<void(FetchFailure)> m_done;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<QObject> m_alive; // context of the reports
};

} // namespace kestova
