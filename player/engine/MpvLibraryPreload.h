#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

namespace kestova {

class MpvLibrary;

// Loads libmpv on a thread of its own, so that the first player to start
// finds it loaded instead of waiting for it and the libraries behind it on
// the UI thread. The library stays loaded for the run; the players resolve
// their functions from it again, which costs next to nothing. The end of
// this object waits for the thread.
class MpvLibraryPreload final : public QObject
{
    Q_OBJECT
public:
    MpvLibraryPreload();
    ~MpvLibraryPreload() override;

    // Starts the loading (once; later calls do nothing); fileName as for
    // MpvLibrary.
    void start(const QString &fileName = {});

Q_SIGNALS:
    // Emitted from the loading thread: connect queued (or with a receiver
    // on another thread) to hear it on that receiver's thread.
    void finished(bool loaded);

private:
    std::unique_ptr<MpvLibrary> m_library; // written by the thread alone
    std::jthread m_thread;                 // declared last: joined first
};

} // namespace kestova
