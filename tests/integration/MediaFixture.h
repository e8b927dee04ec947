#pragma once

// Test media made by ffmpeg, and the local media server (media_server.py)
// serving them on 127.0.0.1 at a port the system picks. Shared by the
// integration tests and the benchmarks.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kestova::test {

// Makes the clips the tests play into folder (which must exist); an empty
// text when all were made, else what went wrong.
QString makeTestMedia(const QString &folder);

class MediaFixture
{
public:
    // Takes the clips of the test run when KESTOVA_TEST_MEDIA names their
    // folder (made once for all tests, see tests/CMakeLists.txt), else makes
    // them into a temporary folder of its own, and starts the server; ok()
    // tells whether both worked and error() why not.
    MediaFixture();
    ~MediaFixture();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString folder() const { return m_folder; }
    QString url(const QString &path) const; // "http://127.0.0.1:<port>/<path>"
    int port() const { return m_port; }

    // Makes the fault stream at path ("drop/<name>.ts" and the like; see
    // media_server.py) break off, stall or go now, while a player plays it;
    // false when no such stream was being sent.
    bool startFault(const QString &path) const;

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort();

private:
    bool startServer();

    std::optional<QTemporaryDir> m_ownDir;
    QString m_folder;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;
    QString m_error;
};

} // namespace kestova::test
