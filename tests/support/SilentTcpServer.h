// A server on 127.0.0.1 that takes every connection, reads what the client
// sends and never answers a byte: a media server that hangs, whatever the
// protocol the client speaks. It runs in the test's own thread; the port is
// chosen free at start.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace kestova::test {

class SilentTcpServer
{
public:
    SilentTcpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                // Kept open and read, so the client's writes never block.
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace kestova::test
