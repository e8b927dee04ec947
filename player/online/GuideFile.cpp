/*
 * Hands a guide file to an XmltvReader in pieces of GuideFilePieceBytes and looks at stop before
 * each piece. A stop or a read failure is recorded on the reader, and finish() then returns what
 * was kept up to that point.
 */
#include "online/GuideFile.h"

#include "platform/FileAccess.h"

namespace kestova {

GuideRead readGuideFile(const QString &path, const GuideWindow &window, const GuideReadOptions &options,
                        const std::atomic<bool> *stop)
{
    XmltvReader reader(window, options);
    QString error;
    const bool read = readFileInPieces(path, GuideFilePieceBytes, [&](QByteArrayView piece) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            reader.stop(GuideReadError::Kind::Stopped, {});
            return false;
        }
        return reader.feed(piece);
    }, &error);
    if (!read)
        reader.stop(GuideReadError::Kind::Unreadable, error);
    return reader.finish();
}

} // namespace kestova
