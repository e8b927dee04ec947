// A TCP relay on 127.0.0.1 in front of a local server: what comes in is
// passed on both ways unchanged, and the relay counts the connections the
// server would see (taken, still open) and keeps each one's request line.
// It runs in the test's own thread, so it relays while the test waits in the
// event loop.
#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace kestova::test {

class CountingRelay
{
public:
    explicit CountingRelay(quint16 targetPort) : m_target(targetPort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *in = m_server.nextPendingConnection())
                relay(in);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    // http://127.0.0.1:<relay port>/<path>
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }

    // Connections taken since the start, and those not yet closed by either
    // side.
    int taken() const { return m_taken; }
    int open() const { return m_open; }
    // The first line each connection sent, in arrival order.
    const QStringList &requestLines() const { return m_requestLines; }

private:
    void relay(QTcpSocket *in)
    {
        ++m_taken;
        ++m_open;
        in->setParent(&m_server);
        auto *out = new QTcpSocket(in);
        auto pending = std::make_shared<QByteArray>(); // what came before the server took the connection
        auto firstLine = std::make_shared<QByteArray>();
        auto closed = std::make_shared<bool>(false);
        QObject::connect(in, &QTcpSocket::readyRead, in, [this, in, out, pending, firstLine] {
            const QByteArray bytes = in->readAll();
            if (firstLine->isEmpty() || !firstLine->contains('\n')) {
                firstLine->append(bytes.left(512));
                if (const qsizetype end = firstLine->indexOf("\r\n"); end >= 0)
                    m_requestLines << QString::fromLatin1(firstLine->left(end));
            }
            if (out->state() == QAbstractSocket::ConnectedState)
                out->write(bytes);
            else
                pending->append(bytes);
        });
        QObject::connect(out, &QTcpSocket::connected, out, [out, pending] {
            out->write(*pending);
            pending->clear();
        });
        QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        const auto end = [this, in, out, closed] {
            if (*closed)
                return;
            *closed = true;
            --m_open;
            out->abort();
            in->abort();
            in->deleteLater();
        };
        QObject::connect(in, &QTcpSocket::disconnected, in, end);
        QObject::connect(out, &QTcpSocket::disconnected, in, [in, out, end] {
            in->write(out->readAll());
            in->flush();
            end();
        });
        QObject::connect(out, &QTcpSocket::errorOccurred, in, [end](QAbstractSocket::SocketError) { end(); });
        out->connectToHost(QHostAddress::LocalHost, m_target);
    }

    quint16 m_target;
    QTcpServer m_server;
    int m_taken = 0;
    int m_open = 0;
    QStringList m_requestLines;
};

} // namespace kestova::test
