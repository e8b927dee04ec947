/*
 * Lets libmpv read held answers as a stream. registerHeldStreams registers openHeld with a handle,
 * and openHeld parses the number after "://", asks the registry for that buffer and gives libmpv a
 * heap HeldReader as its cookie. The read, cancel and close callbacks reach the buffer through
 * that cookie until closeHeld deletes it.
 */
#include "engine/MpvHeldStream.h"

#include "engine/EngineLog.h"
#include "engine/HeldConnections.h"

#include <mpv/stream_cb.h>

#include <cstring>

namespace kestova {

namespace {

// One open stream: the buffer it reads. Made by the open callback and
// owned by libmpv until it calls the close callback.
struct HeldReader
{
    std::shared_ptr<HeldAnswerBuffer> buffer;
};

int64_t readHeld(void *cookie, char *out, uint64_t max)
{
    // Each read asks for at most 1 MiB (1 << 20 bytes), however much libmpv offers, and a negative
    // count from the buffer becomes libmpv's generic error.
    const qint64 n = static_cast<HeldReader *>(cookie)->buffer->read(out, qint64(std::min<uint64_t>(max, 1 << 20)));
    return n < 0 ? MPV_ERROR_GENERIC : n;
}

int64_t heldSize(void *)
{
    return MPV_ERROR_UNSUPPORTED;
}

void cancelHeld(void *cookie)
{
    static_cast<HeldReader *>(cookie)->buffer->cancel();
}

void closeHeld(void *cookie)
{
    // Takes the reader back from libmpv, so it is deleted once the buffer has been told the reader
    // closed.
    std::unique_ptr<HeldReader> reader(static_cast<HeldReader *>(cookie));
    reader->buffer->readerClosed();
}

int openHeld(void *userData, char *uri, mpv_stream_cb_info *info)
{
    auto &registry = *static_cast<HeldStreamRegistry *>(userData);
    const char *number = std::strstr(uri, "://");
    bool ok = false;
    const quint64 id = number ? QByteArray(number + 3).toULongLong(&ok) : 0;
    std::shared_ptr<HeldAnswerBuffer> buffer = ok ? registry.open(id) : nullptr;
    if (!buffer)
        return MPV_ERROR_LOADING_FAILED;
    buffer->readerOpened();
    auto reader = std::make_unique<HeldReader>(HeldReader{std::move(buffer)});
    info->cookie = reader.release(); // libmpv's until closeHeld
    info->read_fn = readHeld;
    info->seek_fn = nullptr;
    info->size_fn = heldSize;
    info->close_fn = closeHeld;
    info->cancel_fn = cancelHeld;
    return 0;
}

} // namespace

bool registerHeldStreams(const MpvFunctions &mpv, mpv_handle *handle, HeldStreamRegistry &registry)
{
    const int rc = mpv.streamCbAddRo(handle, kHeldProtocol, &registry, openHeld);
    if (rc < 0)
        qCWarning(lcEngine, "libmpv: the held stream protocol was refused: %s", mpv.errorString(rc));
    return rc >= 0;
}

} // namespace kestova
