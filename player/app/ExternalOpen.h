#pragma once

// Files and URLs handed to the program from outside, on the command line or
// dropped on the main window: a media file or URL plays as if confirmed in
// the open-media dialog; a playlist (.m3u/.m3u8 by name, or text that starts
// with #EXTM3U) is offered for import into the program directory's av.txt
// (a program directory the user cannot write passes its lists to the
// per-user folder first, which the catalogue reads from then on), and the
// catalogue is read again. A stream's own HLS playlist is media, not a list
// of channels.

#include "platform/LocaleRule.h"
#include "platform/UrlFetcher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestova {

class CatalogueService;
class MessagePresenter;
class PlaylistSubscriptions;
class QuestionPresenter;
struct M3uPlaylist;
struct M3uRead;
struct PreparedImport;

class ExternalOpen
{
public:
    // Plays a media file or URL as the open-media dialog's confirmation does.
    using PlayMedia = std::function<void(const QString &)>;

    // catalogue: the channels go into its program directory's av.txt.
    ExternalOpen(const LocaleRule &rule, QuestionPresenter &questions, MessagePresenter &messages,
                 CatalogueService &catalogue, PlayMedia playMedia);

    // Handles the inputs in order: every playlist among them is read (one
    // question for all their channels), then the first media input plays.
    // Fetches block with the windows usable; inputs arriving meanwhile
    // (another drop) are handled after these.
    void open(const QStringList &inputs);

    // From now on a playlist handed over becomes a subscription (asked
    // first, one question per playlist) and is shown, instead of being
    // imported into av.txt; status gets the status line's word on it.
    void subscribeInto(PlaylistSubscriptions &subscriptions, std::function<void(const QString &)> status);

private:
    struct Input;
    Input examine(const QString &input);
    // The playlist an input holds; what went wrong is added to problems.
    static M3uRead readInput(const Input &input, QStringList &problems);
    void importLists(const std::vector<Input> &lists);
    void subscribeLists(const std::vector<Input> &lists);
    // The confirmed import, prepared again where it can be written: the
    // catalogue's list-write folder, with copies of the lists read so far.
    PreparedImport writablePlace(const PreparedImport &prepared, const M3uPlaylist &playlist);
    void tell(const QString &chinese, const QString &english, const QString &detail = {});

    LocaleRule m_rule;
    QuestionPresenter &m_questions;
    MessagePresenter &m_messages;
    CatalogueService &m_catalogue;
    PlayMedia m_playMedia;
    HttpUrlFetcher m_listFetcher; // whole playlists
    HttpUrlFetcher m_sniffer;     // the first bytes of a URL of unknown kind
    QStringList m_queue;
    bool m_busy = false;
    PlaylistSubscriptions *m_subscriptions = nullptr;
    std::function<void(const QString &)> m_status;
};

// The question before an import: "导入N个频道到您的节目单？" on Chinese
// systems (traditional forms on a Taiwan system), in English elsewhere, with
// a note of the channels beyond the catalogue's limit when there are any.
QString importQuestion(const LocaleRule &rule, int channels, int overLimit);

// The question before a subscription: "订阅播放列表“name”（N个频道）？";
// again says the playlist was subscribed to already (its copy is taken anew).
QString subscribeQuestion(const LocaleRule &rule, const QString &name, int channels, bool again);
// The status line's word after it.
QString subscribedText(const LocaleRule &rule, const QString &name, int channels);

} // namespace kestova
