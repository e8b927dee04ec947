// A list published by the list makers' tool, served by scripts/serve-update.sh
// and fetched by the update, arrives in the list file byte for byte.
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

using namespace kestova;
using namespace kestova::test;
using Outcome = ChannelListUpdate::Outcome;

namespace {

// The tool's standard output, or nothing when it failed.
std::optional<QByteArray> runTool(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KESTOVA_LIST_PATH), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The script serving a folder, as a list maker runs it.
class ServedFolder
{
public:
    explicit ServedFolder(const QString &folder) : m_port(closedPort())
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(KESTOVA_SERVE_UPDATE), {folder, QString::number(m_port)});
        m_listening = m_server.waitForStarted(10000) && QTest::qWaitFor([this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        }, 10000);
    }
    ~ServedFolder()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    bool listening() const { return m_listening; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    quint16 m_port;
    QProcess m_server;
    bool m_listening = false;
};

} // namespace

TEST(PublishedList, TheUpdateWritesThePublishedFileByteForByte)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString served = work.filePath("served");
    QDir().mkpath(served);
    ServedFolder server(served);
    ASSERT_TRUE(server.listening());
    const QString address = server.url("/tvlist.txt");

    // Channel names whose scrambled bytes are no GBK text at all: the cut
    // must keep them as they are.
    const QByteArray records = u8("丂丂台|http://x/1|m\n"
                                  "中央一台|mms://live.example/1@@http://backup.example/1.asf|m\n"
                                  "音乐之声|rtsp://radio.example/a.rm|rb\n"
                                  " !\"$&|http://x/ |m\n")
                                   .toUtf8();
    ASSERT_TRUE(writeBytes(work.filePath("records.txt"), records));
    const QString newZqv = work.filePath("v3.zqv");
    ASSERT_TRUE(runTool({"encode", "--version", "v3", "--update", address, "--site", "http://www.kestova.example",
                         work.filePath("records.txt"), "-o", newZqv}));
    const QByteArray newFile = readBytes(newZqv);
    ASSERT_FALSE(newFile.isEmpty());
    // The scrambled bytes do not survive a detour through text.
    ASSERT_NE(toGbk(fromGbk(newFile)), newFile);
    const auto text = runTool({"publish", newZqv, "--note"});
    ASSERT_TRUE(text);
    ASSERT_TRUE(writeBytes(served + "/tvlist.txt", *text));

    UpdateRig rig;
    rig.setAddress(address);
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.listPath()), newFile + "\r\n");
    EXPECT_TRUE(rig.view.log.contains("notice"));
    EXPECT_EQ(rig.catalogue.versionTag(), "v3");
    EXPECT_EQ(rig.catalogue.listSettings().UpdateAddress, address);

    // Published again from the file the update wrote, the list arrives the
    // same; and now the server's text lists the loaded version.
    const auto again = runTool({"publish", rig.listPath()});
    ASSERT_TRUE(again);
    ASSERT_TRUE(writeBytes(served + "/tvlist.txt", *again));
    rig.setVersion("v2");
    EXPECT_EQ(rig.start(), Outcome::Updated);
    EXPECT_EQ(readBytes(rig.listPath()), newFile + "\r\n");
    rig.setVersion("v3");
    EXPECT_EQ(rig.start(), Outcome::Current);
}
