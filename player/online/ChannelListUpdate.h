#pragma once

#include "online/UpdatePanelView.h"
#include "platform/LocaleRule.h"

#include <QString>

#include <memory>

namespace kestova {

class CatalogueService;
class UrlFetcher;

// The channel-list update behind the update panel: fetches the server's
// text twice from the catalogue's update address, compares the list
// version, writes the new "tv.zqv" (into the per-user folder when the
// program directory cannot be written, which the catalogue reads from then
// on) and has the catalogue read again. Status lines and messages
// follow the locale rule. Everything runs on the user-interface thread; the
// first download lets other handlers run meanwhile (a press on UpdateCancel
// ends the update there), the second holds user input back.
class ChannelListUpdate
{
public:
    // fetcher: the update's own, living longer than the update; cancelling
    // aborts every fetch it runs.
    ChannelListUpdate(UpdatePanelView &view, UrlFetcher &fetcher, LocaleRule localeRule, CatalogueService &catalogue);
    ~ChannelListUpdate();

    ChannelListUpdate(const ChannelListUpdate &) = delete;
    ChannelListUpdate &operator=(const ChannelListUpdate &) = delete;

    enum class Outcome {
        AlreadyRunning,  // a press while an update runs: ignored
        Cancelled,       // UpdateCancel during the first download
        Abandoned,       // the update was destroyed while it waited
        NoVersionRecord, // the server's answer has no "###": up to date
        NotReached,      // no answer from the update address
        DownloadFailed,  // the second download failed or has no "###"
        Current,         // the server lists the loaded version
        NoUsableList,    // the text holds no list the start-up could read
        WriteFailed,     // the list file could not be replaced
        Updated,         // new list written, catalogue rebuilt
    };

    // Update_Tvlist click.
    void openPanel();
    // UpdateCancel click.
    void cancel();
    // UpdateStart click.
    Outcome start();

    bool isRunning() const { return m_running; }

private:
    // Status lines change only where the locale shows the update's texts.
    void setLine(int line, const QString &text);
    void clearLine(int line);
    void showConnecting();
    void restoreDefaultLines();
    // A modal message, by the locale rule; handlers may run while it is up.
    void message(const QString &text);
    void showConnectionFailure();

    UpdatePanelView &m_view;
    UrlFetcher &m_fetcher;
    LocaleRule m_rule;
    CatalogueService &m_catalogue;
    bool m_running = false;
    bool m_cancelled = false;
    // Cleared by the destructor; a handler that ran inside a download or a
    // message box may have destroyed the update, so start() checks it after
    // each of them before touching a member.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

const char *outcomeName(ChannelListUpdate::Outcome outcome);

} // namespace kestova
