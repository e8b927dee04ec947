#pragma once

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <QLibrary>
#include <QString>

namespace kestova {

// The libmpv functions the engine calls, typed by libmpv's own headers.
struct MpvFunctions
{
    decltype(&::mpv_client_api_version) clientApiVersion = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property_async) getPropertyAsync = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_get_info) renderContextGetInfo = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;
    decltype(&::mpv_stream_cb_add_ro) streamCbAddRo = nullptr;
};

// libmpv, loaded when a player first needs it instead of by the dynamic
// loader before main(): with the two hundred libraries it pulls in it takes
// several times longer to load than a bare Qt window takes to show. Every
// function the engine calls is resolved here once; a library that cannot be
// loaded, lacks one of them or speaks another major version of the client
// API is refused as a whole, with the reason. A loaded library stays loaded
// for the rest of the run (QLibrary unloads only when told to).
class MpvLibrary
{
public:
    // fileName empty: the system's libmpv of the client API the program was
    // built for (libmpv.so.<major>); else that file.
    explicit MpvLibrary(const QString &fileName = {});

    MpvLibrary(const MpvLibrary &) = delete;
    MpvLibrary &operator=(const MpvLibrary &) = delete;

    bool isLoaded() const { return m_error.isEmpty(); }
    // Why the library cannot be used, naming the file; empty when loaded.
    const QString &errorString() const { return m_error; }
    // The functions; only while isLoaded().
    const MpvFunctions &functions() const { return m_functions; }
    const MpvFunctions *operator->() const { return &m_functions; }

private:
    void resolveAll();

    QLibrary m_library;
    MpvFunctions m_functions;
    QString m_error;
};

} // namespace kestova
