/*
 * Takes files and URLs from outside, sorts each into playlist or media, imports or subscribes to
 * the playlists, and then plays the first media input. open drives this through a queue guarded by
 * m_busy, because fetches keep processing events and a new drop can arrive meanwhile. examine
 * decides each input's kind, sniffing URLs of unknown kind and the first bytes of unnamed files
 * for #EXTM3U. importLists merges every list into one plan, asks once, writes where the catalogue
 * can write and then reloads it; subscribeLists asks once per list.
 */
#include "app/ExternalOpen.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelImport.h"
#include "catalogue/M3uPlaylist.h"
#include "catalogue/PlaylistSource.h"
#include "catalogue/PlaylistSubscriptions.h"
#include "platform/DisplayText.h"
#include "platform/FileAccess.h"
#include "platform/MessagePresenter.h"
#include "platform/ProgramDirectory.h"
#include "platform/QuestionPresenter.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kestova {

namespace {

Q_LOGGING_CATEGORY(lcExternalOpen, "kestova.open", QtWarningMsg)

// Enough of a body to see its first line.
constexpr qint64 SniffBytes = 4096;

// 5 s to answer, 10 s in all, and only the first SniffBytes bytes are taken, so a live stream is
// not downloaded.
FetchLimits sniffLimits()
{
    FetchLimits limits;
    limits.answerTimeoutMs = 5000;
    limits.transferTimeoutMs = 10000;
    limits.firstBytesOnly = SniffBytes;
    return limits;
}

QByteArray firstBytesOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(SniffBytes);
}

} // namespace

struct ExternalOpen::Input
{
    QString text;
    bool list = false;  // a playlist to import
    PlaylistBytes bytes; // its content, when list
};

// The Chinese text goes through rule.convert for the regional script, and the English text uses
// the singular for exactly one channel; for example, 3 channels with 2 over the limit asks to
// import 3 and notes 2 more left out.
QString importQuestion(const LocaleRule &rule, int channels, int overLimit)
{
    if (rule.isChinese()) {
        QString text = QStringLiteral("导入%1个频道到您的节目单？").arg(channels);
        if (overLimit > 0)
            text += QStringLiteral("\n（另有%1个频道超出%2个频道的上限，不会导入。）").arg(overLimit).arg(MaxChannels);
        return rule.convert(text);
    }
    QString text = channels == 1 ? QStringLiteral("Import 1 channel into your channel list?")
                                 : QStringLiteral("Import %1 channels into your channel list?").arg(channels);
    if (overLimit > 0)
        text += QStringLiteral("\n(%1 more do not fit under the limit of %2 channels and are left out.)")
                    .arg(overLimit)
                    .arg(MaxChannels);
    return text;
}

QString subscribeQuestion(const LocaleRule &rule, const QString &name, int channels, bool again)
{
    const QString shown = displayText(name);
    if (rule.isChinese()) {
        const QString text = again ? QStringLiteral("已订阅播放列表“%1”。用这次打开的%2个频道更新它？")
                                   : QStringLiteral("订阅播放列表“%1”（%2个频道）？");
        return rule.convert(text.arg(shown).arg(channels));
    }
    if (again)
        return QStringLiteral("You subscribe to the playlist \"%1\" already. Take its %2 channels anew?")
            .arg(shown)
            .arg(channels);
    return QStringLiteral("Subscribe to the playlist \"%1\" (%2 channels)?").arg(shown).arg(channels);
}

QString subscribedText(const LocaleRule &rule, const QString &name, int channels)
{
    const QString shown = displayText(name);
    if (rule.isChinese())
        return rule.convert(QStringLiteral("已订阅“%1”：%2个频道")).arg(shown).arg(channels);
    return QStringLiteral("Subscribed to \"%1\": %2 channels").arg(shown).arg(channels);
}

ExternalOpen::ExternalOpen(const LocaleRule &rule, QuestionPresenter &questions, MessagePresenter &messages,
                           CatalogueService &catalogue, PlayMedia playMedia)
    : m_rule(rule)
    , m_questions(questions)
    , m_messages(messages)
    , m_catalogue(catalogue)
    , m_playMedia(std::move(playMedia))
    , m_listFetcher(playlistFetchLimits())
    , m_sniffer(sniffLimits())
{
}

void ExternalOpen::open(const QStringList &inputs)
{
    m_queue += inputs;
    // A drop handled while a fetch or a question waits joins the queue.
    if (m_busy)
        return;
    m_busy = true;
    // Each pass takes everything queued so far as one batch, and inputs added during the pass are
    // handled by the next one, so the loop ends only once no call has queued more.
    while (!m_queue.isEmpty()) {
        const QStringList batch = std::exchange(m_queue, {});
        std::vector<Input> lists;
        QString media;
        // Blank inputs are skipped, and every playlist is collected, but only the first media
        // input of a batch plays; later ones are dropped.
        for (const QString &text : batch) {
            if (text.trimmed().isEmpty())
                continue;
            Input input = examine(text.trimmed());
            if (input.list)
                lists.push_back(std::move(input));
            else if (media.isEmpty())
                media = input.text;
        }
        // Playlists are handled before the media plays, so any question about them comes first.
        if (!lists.empty()) {
            if (m_subscriptions)
                subscribeLists(lists);
            else
                importLists(lists);
        }
        if (!media.isEmpty()) {
            qCInfo(lcExternalOpen).noquote() << "playing" << media;
            m_playMedia(media);
        }
    }
    m_busy = false;
}

// A failed probe never makes an input a list: a URL without a playlist extension counts as a list
// only when its first bytes start with #EXTM3U, and an unnamed local file only when it exists and
// starts the same way.
ExternalOpen::Input ExternalOpen::examine(const QString &text)
{
    Input input;
    input.text = text;
    const bool named = hasPlaylistExtension(text);
    const auto takeList = [&](PlaylistBytes bytes) {
        // A stream's own playlist plays; a failed read is reported as a list.
        if (bytes.ok() && isStreamPlaylist(bytes.bytes))
            return;
        input.list = true;
        input.bytes = std::move(bytes);
    };

    if (isWebAddress(text)) {
        if (!named) {
            // A URL of unknown kind: its first line tells a playlist from
            // a stream, without downloading the stream.
            const UrlBody head = m_sniffer.fetch(text, WhileFetching::ProcessAllEvents);
            // A URL that does not answer, or answers without #EXTM3U, is left as media for the
            // player to try.
            if (!head.ok() || !startsWithExtM3u(head.bytes))
                return input;
        }
        // A URL with a playlist extension is fetched whole, without sniffing first.
        takeList(loadPlaylist(text, m_listFetcher));
        return input;
    }
    // A list by its name is read even when it is missing, to say so.
    if (named || (fileExists(text) && startsWithExtM3u(firstBytesOfFile(text))))
        takeList(loadPlaylist(text, m_listFetcher));
    return input;
}

// Picks the converted Chinese text or the English text by locale and puts any detail on its own
// line below.
void ExternalOpen::tell(const QString &chinese, const QString &english, const QString &detail)
{
    QString text = m_rule.isChinese() ? m_rule.convert(chinese) : english;
    if (!detail.isEmpty())
        text += u'\n' + detail;
    m_messages.showMessage(text);
}

// Fetch errors go into problems as they are, while read errors are prefixed with the input text,
// for example "list.m3u: <reason>".
M3uRead ExternalOpen::readInput(const Input &input, QStringList &problems)
{
    if (!input.bytes.ok()) {
        problems << input.bytes.error;
        return {{}, input.bytes.error};
    }
    M3uRead read = readM3uPlaylist(input.bytes.bytes, input.bytes.location);
    if (!read.ok())
        problems << QStringLiteral("%1: %2").arg(input.text, read.error);
    return read;
}

void ExternalOpen::importLists(const std::vector<Input> &lists)
{
    // The channels and counts of all lists are merged, so one plan and one question cover them.
    M3uPlaylist combined;
    QStringList problems;
    for (const Input &input : lists) {
        const M3uRead read = readInput(input, problems);
        if (!read.ok())
            continue;
        combined.entries += read.playlist.entries;
        combined.skippedEntries += read.playlist.skippedEntries;
        combined.channels.insert(combined.channels.end(), read.playlist.channels.begin(),
                                 read.playlist.channels.end());
    }
    // Problems are reported even when other lists could be read, and the import goes on with
    // those.
    if (!problems.isEmpty())
        tell(QStringLiteral("无法读取播放列表："), QStringLiteral("The playlist cannot be read:"), problems.join(u'\n'));
    if (combined.channels.empty())
        return;

    // Planned against the lists as they are read now, wherever that is.
    const QString directory = m_catalogue.programDirectory();
    const QString path = listFilePath(directory, QLatin1StringView(PlainListFileName));
    // The plan counts channels already listed and channels past the limit separately from the ones
    // it will add.
    const PreparedImport prepared = prepareImport(path, combined);
    if (!prepared.ok()) {
        tell(QStringLiteral("无法写入节目单："), QStringLiteral("The channel list cannot be written:"), prepared.error);
        return;
    }
    if (!prepared.warning.isEmpty()) {
        // The start-up would show none of the channels.
        tell(QStringLiteral("节目单文件tv.zqv无法读取，导入的频道不会显示，没有导入。"),
             QStringLiteral("tv.zqv cannot be read, so imported channels would not show; nothing was imported."));
        return;
    }
    const ImportPlan &plan = prepared.plan;
    qCInfo(lcExternalOpen) << plan.channels.size() << "channels to import," << plan.overLimit << "over the limit,"
                           << plan.alreadyListed << "listed already";
    // With nothing to add, the message says why: the list is full, every channel is listed
    // already, or the playlists held none that can be imported.
    if (plan.channels.empty()) {
        if (plan.overLimit > 0)
            tell(QStringLiteral("您的节目单已有%1个频道，无法再导入。").arg(MaxChannels),
                 QStringLiteral("Your channel list holds %1 channels already; nothing can be imported.").arg(MaxChannels));
        else if (plan.alreadyListed > 0)
            tell(QStringLiteral("播放列表中的频道都已在您的节目单中。"),
                 QStringLiteral("The playlist's channels are in your channel list already."));
        else
            tell(QStringLiteral("播放列表中没有可以导入的频道。"),
                 QStringLiteral("The playlist holds no channel that can be imported."));
        return;
    }
    // Nothing is written before the user confirms.
    if (!m_questions.confirm(importQuestion(m_rule, int(plan.channels.size()), plan.overLimit)))
        return;
    // writablePlace may prepare the import again in another folder; if commitImport returns an
    // error, it is shown and the catalogue is not reloaded.
    if (const QString error = commitImport(writablePlace(prepared, combined)); !error.isEmpty()) {
        tell(QStringLiteral("无法写入节目单："), QStringLiteral("The channel list cannot be written:"), error);
        return;
    }
    // After a write to the per-user folder the catalogue reads from there from now on, and the
    // reload then shows the new channels.
    if (const QString folder = m_catalogue.listWriteDirectory(); folder != directory) {
        qCInfo(lcExternalOpen).noquote() << "the lists are read from" << folder << "from now on";
        m_catalogue.moveTo(folder);
    }
    m_catalogue.reload();
}

PreparedImport ExternalOpen::writablePlace(const PreparedImport &prepared, const M3uPlaylist &playlist)
{
    const QString folder = m_catalogue.listWriteDirectory();
    if (folder == m_catalogue.programDirectory())
        return prepared;
    // A program directory this user cannot write (a shared copy): the
    // per-user folder takes the lists, as the list update does, and the
    // channels go into its copy of av.txt. Copied only now that the user
    // said yes: a folder holding lists is where the next start reads them.
    copyMissingListFiles(m_catalogue.programDirectory(), folder);
    PreparedImport moved = prepareImport(listFilePath(folder, QLatin1StringView(PlainListFileName)), playlist);
    // The plan made in the new folder must add exactly the channels the user confirmed; otherwise
    // its error stops the write.
    if (moved.ok() && moved.plan.channels != prepared.plan.channels)
        moved.error = QStringLiteral("%1 differs from %2; nothing was written").arg(moved.path, prepared.path);
    return moved;
}

// Keeps a non-owning pointer, so the subscriptions object must outlive any later open call.
void ExternalOpen::subscribeInto(PlaylistSubscriptions &subscriptions, std::function<void(const QString &)> status)
{
    m_subscriptions = &subscriptions;
    m_status = std::move(status);
}

void ExternalOpen::subscribeLists(const std::vector<Input> &lists)
{
    QStringList problems;
    for (const Input &input : lists) {
        const M3uRead read = readInput(input, problems);
        if (!read.ok())
            continue;
        // The subscription is keyed by the input's origin, so a playlist subscribed to before is
        // found and keeps its stored name.
        const QString origin = subscriptionOrigin(input.text);
        const Subscription *known = m_subscriptions->store().find(subscriptionId(origin));
        const QString name = known ? known->name : defaultSubscriptionName(origin);
        const int channels = int(read.playlist.channels.size());
        // Each playlist is asked about on its own, and a refusal skips only that one.
        if (!m_questions.confirm(subscribeQuestion(m_rule, name, channels, known != nullptr)))
            continue;
        const SubscriptionAdd added = m_subscriptions->subscribe(origin, input.bytes.bytes);
        if (!added.ok()) {
            // Read, but not kept (the data folder cannot be written).
            tell(QStringLiteral("无法保存订阅："), QStringLiteral("The subscription cannot be saved:"),
                 QStringLiteral("%1: %2").arg(input.text, added.error));
            continue;
        }
        qCInfo(lcExternalOpen).noquote() << "subscribed to" << origin << "as" << added.id << ":" << added.channels
                                         << "channels";
        // The status word is given only when subscribeInto supplied a callback.
        if (m_status)
            m_status(subscribedText(m_rule, name, added.channels));
    }
    // Read problems are collected and shown once, after all the questions.
    if (!problems.isEmpty())
        tell(QStringLiteral("无法读取播放列表："), QStringLiteral("The playlist cannot be read:"), problems.join(u'\n'));
}

} // namespace kestova
