// A named pipe that tells whether anything opened it. A pipe opened for
// reading holds its opener until a writer comes, so a program that loads an
// image from it freezes. Here a thread plays that writer every few
// milliseconds: an open that should never happen returns (and reads nothing)
// instead of freezing the test, and is recorded.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestova::test {

class FifoTrap
{
public:
    FifoTrap()
    {
        m_path = m_dir.filePath(QStringLiteral("trap"));
        m_made = m_dir.isValid() && ::mkfifo(m_path.toLocal8Bit().constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { watch(); });
    }
    ~FifoTrap()
    {
        m_stop = true;
        if (m_writer.joinable())
            m_writer.join();
    }
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_path; }
    // Something had the pipe open (or was waiting in its open) at some time.
    bool opened() const { return m_opened; }

private:
    void watch()
    {
        const QByteArray path = m_path.toLocal8Bit();
        while (!m_stop) {
            // Succeeds only while a reader has the pipe open or waits for it.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd); // the reader gets an empty pipe and goes on
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_writer;
};

} // namespace kestova::test
