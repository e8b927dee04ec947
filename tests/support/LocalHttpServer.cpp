/*
 * Serves test-chosen HTTP replies from a QTcpServer on the loopback interface, in the caller's
 * thread, so replies go out only while that thread runs its event loop. accept() wires each new
 * socket to read(), which buffers bytes until a blank line ends the request head, records it, and
 * picks an answer by path without its query. answer() writes that reply whole, split, cut short,
 * held open, or as raw bytes.
 */
#include "support/LocalHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace kestova::test {

LocalHttpServer::LocalHttpServer()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    // Port 0 lets the system pick a free port; a failed listen shows only through listening() and
    // a port of 0.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    // Sockets are children of the server and go with it; nobody may hear
    // about them afterwards.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LocalHttpServer::serve(const QString &path, const HttpAnswer &answer)
{
    // Kept as a one-element list, so read() handles it like serveInTurn() with a single answer.
    m_answers.insert(path, {answer});
}

void LocalHttpServer::serveInTurn(const QString &path, const QList<HttpAnswer> &answers)
{
    m_answers.insert(path, answers);
}

int LocalHttpServer::requestsFor(const QString &path) const
{
    int n = 0;
    for (const QString &line : m_requestLines) {
        // For "GET /a?x=1 HTTP/1.1" the second field is "/a?x=1", and the part before '?' is "/a".
        const QString target = line.section(u' ', 1, 1);
        if (target.section(u'?', 0, 0) == path)
            ++n;
    }
    return n;
}

void LocalHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_open;
        // The socket is the context object, so this lambda is dropped with it; deleteLater() is
        // needed because the socket is still emitting this signal.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --m_open;
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
    }
}

void LocalHttpServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Nothing happens until the whole head has arrived; anything after the blank line, such as a
    // request body, is dropped by the clear() below.
    if (buffer.indexOf("\r\n\r\n") < 0)
        return;
    const QString line = QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")));
    m_requestHeads << QString::fromLatin1(buffer.left(buffer.indexOf("\r\n\r\n")));
    buffer.clear();
    m_requestLines << line;
    const QString path = line.section(u' ', 1, 1).section(u'?', 0, 0);
    const QList<HttpAnswer> answers = m_answers.value(path);
    if (answers.isEmpty()) {
        HttpAnswer notFound = HttpAnswer::text("no such page", "text/html");
        notFound.status = 404;
        answer(socket, notFound);
        return;
    }
    // With answers [A, B]: the first request counts 1, turn 0, gets A; the second gets B; the
    // third has turn 2, clamped to 1, and gets B again.
    const int turn = requestsFor(path) - 1; // this request is counted already
    answer(socket, answers.at(std::min<qsizetype>(turn, answers.size() - 1)));
}

void LocalHttpServer::answer(QTcpSocket *socket, const HttpAnswer &a)
{
    // Never leaves the socket open with no reply; the request is still recorded above.
    if (a.kind == HttpAnswer::Kind::Never)
        return;
    if (a.kind == HttpAnswer::Kind::Raw) {
        socket->write(a.body);
        socket->disconnectFromHost();
        return;
    }

    // The reason phrase is only "OK" below status 400 and "Error" from there up.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status < 400 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    // A partial reply always announces the full body length, so the client expects more bytes than
    // it gets.
    const bool partial = a.kind == HttpAnswer::Kind::BreakOff || a.kind == HttpAnswer::Kind::Stall;
    if (a.sendLength || partial)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    if (!a.location.isEmpty())
        head += "Location: " + a.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    if (partial) {
        socket->write(a.body.left(a.breakAfter));
        socket->flush();
        if (a.kind == HttpAnswer::Kind::Stall)
            return;
        // Closed once the part is out, without the rest.
        QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
        return;
    }
    if (a.splitAt < 0) {
        socket->write(a.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(a.body.left(a.splitAt));
    socket->flush();
    const QByteArray rest = a.body.mid(a.splitAt);
    // The timer belongs to the socket, so if the socket goes first the rest is never written; rest
    // is captured by value because a is only a reference.
    QTimer::singleShot(a.splitDelayMs, socket, [socket, rest] {
        socket->write(rest);
        socket->disconnectFromHost();
    });
}

quint16 closedPort()
{
    // The port was free a moment ago and is closed again on return; 0 when no listen succeeded.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort(); // closed again when probe goes
}

} // namespace kestova::test
