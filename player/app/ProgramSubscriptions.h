#pragma once

// The user's playlist subscriptions in the running program: read at start,
// those from the web refreshed in the background once the window shows
// (when older than the settings say), playlists handed to the program
// subscribed to, the channel list's view menu, and the status line's word
// on a refresh that kept the old copy; the channels' logos on their
// buttons.

#include "catalogue/PlaylistSubscriptions.h"
#include "platform/LocaleRule.h"
#include "platform/UrlFetcher.h"

#include <QObject>

namespace kestova {

class CatalogueService;
class ChannelLogos;
class ChannelViewMenu;
class ExternalOpen;
class PlaybackSession;
class QuestionPresenter;
class SettingsStore;
class TVscreen;

class ProgramSubscriptions : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        TVscreen &window;
        CatalogueService &catalogue;
        PlaybackSession &session;
        const SettingsStore &settings;
        QuestionPresenter &questions;
        ExternalOpen &externalOpen;
    };

    // folder: where the subscriptions are kept. A child of the window.
    ProgramSubscriptions(Parts parts, const LocaleRule &rule, const QString &folder);
    ~ProgramSubscriptions() override;

    // What waits for the window's first paint: the refresh of what is due,
    // the channels' logos.
    void startAfterFirstPaint();

    PlaylistSubscriptions &subscriptions() { return m_subscriptions; }
    ChannelViewMenu &viewMenu() { return *m_menu; }

    // Every subscription (an empty id) or one, in the background.
    void refresh(const QString &id);

private:
    Parts m_parts;
    LocaleRule m_rule;
    PlaylistSubscriptions m_subscriptions;
    HttpUrlFetcher m_fetcher;
    ChannelViewMenu *m_menu = nullptr; // a child of the channel list
    ChannelLogos *m_logos = nullptr;      // a child of the window
};

} // namespace kestova
