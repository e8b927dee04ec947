/*
 * Loads libmpv through QLibrary and fills MpvFunctions from it. The constructor picks the file,
 * and resolveAll resolves every name and then checks the client API's major version; if either
 * fails, it leaves an error text that names the file.
 */
#include "engine/MpvLibrary.h"

#include <QFile>
#include <QStringList>

#include <dlfcn.h>

namespace kestova {

namespace {

// The major version sits in the upper 16 bits of the client API version and the minor in the lower
// 16, so 0x00020003 gives major 2 and, in versionText, "2.3".
constexpr unsigned long kBuiltMajor = MPV_CLIENT_API_VERSION >> 16;

QString versionText(unsigned long version)
{
    return QStringLiteral("%1.%2").arg(version >> 16).arg(version & 0xffff);
}

// The file the dynamic loader took a function from (a bare soname says
// nothing about which of several copies was found).
QString fileOf(void (*function)())
{
    Dl_info info{};
    // dladdr returns zero when the address lies in no loaded object; in that case, or with no
    // function or no file name, the text is empty.
    if (function && dladdr(reinterpret_cast<void *>(function), &info) && info.dli_fname)
        return QFile::decodeName(info.dli_fname);
    return {};
}

} // namespace

MpvLibrary::MpvLibrary(const QString &fileName)
{
    // With no name, the base name "mpv" takes the built major as its version, which QLibrary turns
    // into a versioned file name such as libmpv.so.2 on Linux.
    if (fileName.isEmpty())
        m_library.setFileNameAndVersion(QStringLiteral("mpv"), int(kBuiltMajor));
    else
        m_library.setFileName(fileName);
    if (!m_library.load()) {
        m_error = QStringLiteral("cannot load %1 (%2)").arg(m_library.fileName(), m_library.errorString());
        return;
    }
    resolveAll();
}

void MpvLibrary::resolveAll()
{
    QStringList missing;
    auto resolve = [&](const char *name, auto &function) {
        // Each name is tried even after another has failed, so the error lists every missing
        // function, not only the first.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(m_library.resolve(name));
        if (!function)
            missing << QLatin1String(name);
    };
    MpvFunctions &f = m_functions;
    resolve("mpv_client_api_version", f.clientApiVersion);
    resolve("mpv_error_string", f.errorString);
    resolve("mpv_create", f.create);
    resolve("mpv_initialize", f.initialize);
    resolve("mpv_terminate_destroy", f.terminateDestroy);
    resolve("mpv_set_option_string", f.setOptionString);
    resolve("mpv_request_log_messages", f.requestLogMessages);
    resolve("mpv_set_wakeup_callback", f.setWakeupCallback);
    resolve("mpv_wait_event", f.waitEvent);
    resolve("mpv_command_async", f.commandAsync);
    resolve("mpv_set_property_async", f.setPropertyAsync);
    resolve("mpv_get_property_async", f.getPropertyAsync);
    resolve("mpv_observe_property", f.observeProperty);
    resolve("mpv_render_context_create", f.renderContextCreate);
    resolve("mpv_render_context_set_update_callback", f.renderContextSetUpdateCallback);
    resolve("mpv_render_context_update", f.renderContextUpdate);
    resolve("mpv_render_context_get_info", f.renderContextGetInfo);
    resolve("mpv_render_context_render", f.renderContextRender);
    resolve("mpv_render_context_free", f.renderContextFree);
    resolve("mpv_stream_cb_add_ro", f.streamCbAddRo);

    const QString loaded = fileOf(reinterpret_cast<void (*)()>(f.clientApiVersion));
    // Falls back to QLibrary's own file name when dladdr cannot tell which file was loaded.
    const QString file = loaded.isEmpty() ? m_library.fileName() : loaded;
    // The version is asked only once every function has resolved, since clientApiVersion could
    // otherwise be null.
    if (!missing.isEmpty()) {
        m_error = QStringLiteral("%1 is not a usable libmpv: it lacks %2")
                      .arg(file, missing.join(QStringLiteral(", ")));
    } else if (const unsigned long found = f.clientApiVersion(); found >> 16 != kBuiltMajor) {
        // Another major version changes the meaning of the calls themselves.
        m_error = QStringLiteral("%1 has client API %2, the program was built for %3")
                      .arg(file, versionText(found), versionText(MPV_CLIENT_API_VERSION));
    }
    // On any error every pointer is cleared, so a refused library never offers a partly resolved
    // set.
    if (!m_error.isEmpty())
        m_functions = {};
}

} // namespace kestova
