// The update over a recording panel, a real HTTP fetcher, a local server and
// a program directory in a temporary folder.
#pragma once

#include "online/ChannelListUpdate.h"
#include "online/UpdatePanelView.h"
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
    QString listVersionTag() const override { return versionTag; }
    QString updateAddress() const override { return address; }
    void openNotice() override { log << "notice"; }
    void rebuildCatalogue(const QString &programDirectory) override
    {
        log << "rebuild";
        rebuiltFrom = programDirectory;
        rebuilt = readChannelLists(programDirectory);
    }

    QStringList messages() const { return log.filter(QRegularExpression("^message ")); }

    std::array<QString, 4> lines;
    bool panelVisible = false;
    QString versionTag;
    QString address;
    QStringList log;
    std::function<void()> onMessage;
    QString rebuiltFrom;
    ChannelLists rebuilt;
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

// The update of a program directory with an old list, against a server
// whose text the test sets.
struct UpdateRig
{
    UpdateRig() : UpdateRig(LocaleRule{LocaleChinesePrc, {}}) {}
    explicit UpdateRig(LocaleRule rule)
    {
        programDir = root.filePath("program");
        userDir = root.filePath("user");
        QDir().mkpath(programDir);
        view.address = server.url("/tvlist.txt");
        view.versionTag = "v2";
        oldList = listFile(u8("中央一台|mms://a/1|m##音乐台|rtsp://b/2.rm|rb"), "v2", view.address) + "\r\n";
        writeBytes(listPath(), oldList);
        writeBytes(programDir + "/av.txt", "channel_name:Mine@start{http://own/1}@end@mediatype:media\r\n");
        update = std::make_unique<ChannelListUpdate>(view, fetcher, std::move(rule),
                                                     UpdateFolders{programDir, userDir});
    }

    QString listPath() const { return listFilePath(programDir, "tv.zqv"); }
    void serve(const QByteArray &text) { server.serve("/tvlist.txt", HttpAnswer::text(text)); }
    ChannelListUpdate::Outcome start() { return update->start(); }
    bool listUnchanged() const { return readBytes(listPath()) == oldList; }

    QTemporaryDir root;
    QString programDir;
    QString userDir;
    LocalHttpServer server;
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
