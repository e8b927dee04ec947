// When a picture reaches the screen, seen from outside the program that
// draws it: a thread with its own X connection reads a part of the root
// window (what the X server shows there) every millisecond and stamps the
// first read in which that part has become a picture, on the monotonic
// clock every process of the machine shares. The same watch serves both
// sides of a comparison, so "on the screen" means the same for Kestova and
// for the mpv command line, whatever each logs about its frames.
#pragma once

#include "MpvCommandLine.h"

#include <xcb/xcb.h>

#include <QRect>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kestova::bench {

class ScreenWatch
{
public:
    // area: in root window coordinates.
    explicit ScreenWatch(const QRect &area) : m_area(area)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_ok = !area.isEmpty();
    }
    ~ScreenWatch()
    {
        stop();
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    bool ok() const { return m_ok; }

    // Takes what the area shows now as the picture before, then watches
    // for the next one.
    bool arm()
    {
        stop();
        m_before = read();
        if (m_before.empty())
            return false;
        m_changedAt = -1;
        m_running = true;
        m_thread = std::thread([this] { watch(); });
        return true;
    }

    // The monotonic second at which the area first showed a picture other
    // than the one before, once it has.
    std::optional<double> changedAt() const
    {
        const double at = m_changedAt.load();
        return at >= 0 ? std::optional<double>(at) : std::nullopt;
    }

    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // 0x00RRGGBB of every fourth pixel of every fourth row.
    std::vector<quint32> read()
    {
        if (!m_ok)
            return {};
        xcb_get_image_cookie_t cookie =
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(m_area.x()), qint16(m_area.y()),
                          quint16(m_area.width()), quint16(m_area.height()), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply)
            return {};
        const auto *data = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply.get()));
        const int length = xcb_get_image_data_length(reply.get());
        if (reply->depth < 24 || length < m_area.width() * m_area.height() * 4)
            return {};
        std::vector<quint32> samples;
        for (int y = 0; y < m_area.height(); y += 4)
            for (int x = 0; x < m_area.width(); x += 4)
                samples.push_back(data[y * m_area.width() + x] & 0xffffffu);
        return samples;
    }

    static int channelDistance(quint32 a, quint32 b)
    {
        return std::abs(int(a >> 16 & 0xff) - int(b >> 16 & 0xff)) + std::abs(int(a >> 8 & 0xff) - int(b >> 8 & 0xff))
               + std::abs(int(a & 0xff) - int(b & 0xff));
    }

    static bool colourful(quint32 p)
    {
        const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
        return std::max({r, g, b}) - std::min({r, g, b}) > 64;
    }

    // A picture of the test sources (coloured bars) stands where at least
    // a third of the area differs from before and a fifth of it is
    // coloured: an empty black surface, a cover or an idle window do not
    // pass, the sources' first frame does.
    bool isNewPicture(const std::vector<quint32> &now) const
    {
        if (now.size() != m_before.size() || now.empty())
            return false;
        std::size_t changed = 0, coloured = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            changed += channelDistance(now[i], m_before[i]) > 48;
            coloured += colourful(now[i]);
        }
        return changed * 3 >= now.size() && coloured * 5 >= now.size();
    }

    void watch()
    {
        while (m_running) {
            const std::vector<quint32> now = read();
            const double at = monotonicSeconds();
            if (isNewPicture(now)) {
                m_changedAt = at;
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    QRect m_area;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
    std::vector<quint32> m_before;
    std::atomic<bool> m_running{false};
    std::atomic<double> m_changedAt{-1};
    std::thread m_thread;
};

} // namespace kestova::bench
