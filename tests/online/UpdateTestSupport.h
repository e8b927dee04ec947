// The update over a recording panel, a real HTTP fetcher, a local server and
// a program directory in a temporary folder.
#pragma once

#include "online/ChannelListUpdate.h"
#include "online/UpdatePanelView.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/ChannelListFormat.h"
#include "catalogue/ChannelListReading.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"
#include "platform/TextCodec.h"
#include "platform/UrlFetcher.h"

#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <array>
#include <functional>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kestova::test {

// Records what the update does to the panel, in order.
class RecordingPanelView final : public UpdatePanelView
{
public:
    void setPromptLine(int line, const QString &text) override
    {
        lines.at(std::size_t(line - 1)) = text;
        log << QStringLiteral("line%1=%2").arg(line).arg(text);
    }
    void showPanel() override
    {
        panelVisible = true;
        log << "panel shown";
    }
    void hidePanel() override
    {
        panelVisible = false;
        log << "panel hidden";
    }
    void showMessage(const QString &text) override
    {
        log << "message " + text;
        if (onMessage)
            onMessage();
    }
    void resetChannelListScroll() override { log << "scroll reset"; }
    void setBusy(bool busy) override { log << (busy ? "busy" : "idle"); }
    void openNotice() override { log << "notice"; }

    QStringList messages() const { return log.filter(QRegularExpression("^message ")); }

    std::array<QString, 4> lines;
    bool panelVisible = false;
    QStringList log;
    std::function<void()> onMessage;
};

inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A scrambled list file as the list makers' tool writes it (ending in '#').
inline QByteArray listFile(const QString &records, const QString &version, const QString &updateAddress)
{
    ScrambledList list;
    list.recordText = records;
    list.F1 = version;
    list.F2 = QStringLiteral("http://www.kestova.example");
    list.F3 = updateAddress;
    return writeScrambledList(list).bytes;
}

// The update of a program directory with an old list (version v2, the
// server's address), read into a catalogue service, against a server whose
// text the test sets. Each reading of the catalogue shows in the panel's
// log as "rebuild".
struct UpdateRig
{
    UpdateRig() : UpdateRig(LocaleRule{LocaleChinesePrc, {}}) {}
    explicit UpdateRig(LocaleRule rule)
        : programDir(root.filePath("program")), userDir(root.filePath("user")), address(server.url("/tvlist.txt")),
          catalogue(programDir, userDir, rule)
    {
        QDir().mkpath(programDir);
        oldList = listFile(u8("中央一台|mms://a/1|m##音乐台|rtsp://b/2.rm|rb"), "v2", address) + "\r\n";
        writeBytes(listPath(), oldList);
        writeBytes(programDir + "/av.txt", "channel_name:Mine@start{http://own/1}@end@mediatype:media\r\n");
        catalogue.reload();
        QObject::connect(&catalogue, &CatalogueService::changed, [this] { view.log << "rebuild"; });
        update = std::make_unique<ChannelListUpdate>(view, fetcher, std::move(rule), catalogue);
    }

    QString listPath() const { return listFilePath(programDir, "tv.zqv"); }
    void serve(const QByteArray &text) { server.serve("/tvlist.txt", HttpAnswer::text(text)); }
    ChannelListUpdate::Outcome start() { return update->start(); }
    bool listUnchanged() const { return readBytes(listPath()) == oldList; }

    // The loaded list as if it had that version and update address.
    void setLoaded(const QString &version, const QString &updateAddress)
    {
        ChannelCatalogue loaded = catalogue.catalogue();
        ListSettings settings = loaded.listSettings();
        settings.versionTag = version;
        settings.UpdateAddress = updateAddress;
        loaded.setListSettings(settings);
        const QSignalBlocker quiet(catalogue);
        catalogue.setCatalogue(loaded);
    }
    void setVersion(const QString &version) { setLoaded(version, catalogue.listSettings().UpdateAddress); }
    void setAddress(const QString &updateAddress) { setLoaded(catalogue.versionTag(), updateAddress); }
    // The catalogue's channels as records "name|sources|flags" joined by "##".
    QString records() const
    {
        QStringList out;
        for (const Channel &channel : catalogue.catalogue().channels())
            out << channel.name + u'|' + channel.sources.join(QStringLiteral("@@")) + u'|' + channel.flags;
        return out.join(QStringLiteral("##"));
    }

    QTemporaryDir root;
    LocalHttpServer server;
    QString programDir;
    QString userDir;
    QString address;
    CatalogueService catalogue;
    FetchLimits limits = [] {
        FetchLimits l;
        l.answerTimeoutMs = 1000;
        l.transferTimeoutMs = 3000;
        return l;
    }();
    HttpUrlFetcher fetcher{limits};
    RecordingPanelView view;
    QByteArray oldList;
    std::unique_ptr<ChannelListUpdate> update;
};

} // namespace kestova::test
