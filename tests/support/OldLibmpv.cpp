// A stand-in libmpv of client API 1.109, the last of the major version
// before the one the program is built for: it exports every function the
// engine resolves, so only the version can make the engine refuse it. No
// function does anything; the engine must never get to call one but the
// version query.
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

extern "C" {

unsigned long mpv_client_api_version(void) { return MPV_MAKE_VERSION(1, 109); }
const char *mpv_error_string(int) { return "unsupported"; }
mpv_handle *mpv_create(void) { return nullptr; }
int mpv_initialize(mpv_handle *) { return MPV_ERROR_UNSUPPORTED; }
void mpv_terminate_destroy(mpv_handle *) {}
int mpv_set_option_string(mpv_handle *, const char *, const char *) { return MPV_ERROR_UNSUPPORTED; }
int mpv_request_log_messages(mpv_handle *, const char *) { return MPV_ERROR_UNSUPPORTED; }
void mpv_set_wakeup_callback(mpv_handle *, void (*)(void *), void *) {}
mpv_event *mpv_wait_event(mpv_handle *, double) { return nullptr; }
int mpv_command_async(mpv_handle *, uint64_t, const char **) { return MPV_ERROR_UNSUPPORTED; }
int mpv_set_property_async(mpv_handle *, uint64_t, const char *, mpv_format, void *) { return MPV_ERROR_UNSUPPORTED; }
int mpv_get_property_async(mpv_handle *, uint64_t, const char *, mpv_format) { return MPV_ERROR_UNSUPPORTED; }
int mpv_observe_property(mpv_handle *, uint64_t, const char *, mpv_format) { return MPV_ERROR_UNSUPPORTED; }
int mpv_render_context_create(mpv_render_context **, mpv_handle *, mpv_render_param *) { return MPV_ERROR_UNSUPPORTED; }
void mpv_render_context_set_update_callback(mpv_render_context *, mpv_render_update_fn, void *) {}
uint64_t mpv_render_context_update(mpv_render_context *) { return 0; }
int mpv_render_context_get_info(mpv_render_context *, mpv_render_param) { return MPV_ERROR_UNSUPPORTED; }
int mpv_render_context_render(mpv_render_context *, mpv_render_param *) { return MPV_ERROR_UNSUPPORTED; }
void mpv_render_context_free(mpv_render_context *) {}
int mpv_stream_cb_add_ro(mpv_handle *, const char *, void *, mpv_stream_cb_open_ro_fn) { return MPV_ERROR_UNSUPPORTED; }

} // extern "C"
