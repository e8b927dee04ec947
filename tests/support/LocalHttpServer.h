// A small HTTP server on 127.0.0.1 for tests of the program's fetches. It
// runs in the test's own thread, so it answers while the code under test
// runs an event loop (a blocking fetch does). Each path gets an answer of
// the test's choosing; the port is chosen free at start.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace kestova::test {

struct HttpAnswer
{
    enum class Kind {
        Whole,    // status line, headers, body, then the connection closes
        Never,    // reads the request and says nothing
        BreakOff, // headers with the full length, part of the body, then closes
        Stall,    // headers with the full length, part of the body, then silence
        Raw,      // the body alone, no status line or headers, then the connection closes
    };
    Kind kind = Kind::Whole;
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    bool sendLength = true;     // a Content-Length header (else the close ends the body)
    qsizetype splitAt = -1;     // Whole: the body goes in two writes split here...
    int splitDelayMs = 0;       // ...this long apart
    qsizetype breakAfter = 0;   // BreakOff, Stall: body bytes sent first
    QByteArray location;        // a Location header (redirects)

    static HttpAnswer text(QByteArray body, QByteArray contentType = "text/plain")
    {
        HttpAnswer a;
        a.body = std::move(body);
        a.contentType = std::move(contentType);
        return a;
    }
    // A server that takes the request and never answers.
    static HttpAnswer silent()
    {
        HttpAnswer a;
        a.kind = Kind::Never;
        return a;
    }
    // An error status with a small page, as servers send them.
    static HttpAnswer error(int status)
    {
        HttpAnswer a = text("<html><body>error</body></html>", "text/html");
        a.status = status;
        return a;
    }
};

class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port><path>
    QString url(const QString &path) const;

    // The answer for a path (the query is not part of it). Unknown paths get
    // a 404 page.
    void serve(const QString &path, const HttpAnswer &answer);
    // Answers for a path in turn: the n-th request gets the n-th answer, and
    // every later one the last.
    void serveInTurn(const QString &path, const QList<HttpAnswer> &answers);

    // "GET /path?query HTTP/1.1", in arrival order.
    const QStringList &requestLines() const { return m_requestLines; }
    // Each request's whole head (request line and header lines, CRLF
    // separated), in arrival order.
    const QStringList &requestHeads() const { return m_requestHeads; }
    int requestsFor(const QString &path) const;
    int openConnections() const { return m_open; }

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpAnswer &answer);

    QTcpServer m_server;
    QHash<QString, QList<HttpAnswer>> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requestLines;
    QStringList m_requestHeads;
    int m_open = 0;
};

// A port on 127.0.0.1 that nobody listens on: connecting is refused.
quint16 closedPort();

} // namespace kestova::test
