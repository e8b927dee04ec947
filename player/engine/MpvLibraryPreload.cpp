#include "engine/MpvLibraryPreload.h"

#include "engine/EngineLog.h"
#include "engine/MpvLibrary.h"

namespace kestova {

MpvLibraryPreload::MpvLibraryPreload() = default;

MpvLibraryPreload::~MpvLibraryPreload() = default;

void MpvLibraryPreload::start(const QString &fileName)
{
    if (m_thread.joinable())
        return;
    m_thread = std::jthread([this, fileName] {
        m_library = std::make_unique<MpvLibrary>(fileName);
        // A player that cannot use it says why; this is only earlier.
        qCDebug(lcEngine).noquote() << "libmpv preloaded:"
                                    << (m_library->isLoaded() ? QStringLiteral("yes") : m_library->errorString());
        emit finished(m_library->isLoaded());
    });
}

} // namespace kestova
