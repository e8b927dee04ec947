#include "engine/MediaSourcePolicy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kestova;

namespace {

struct PolicyCase
{
    const char *source;
    bool allowed;
    const char *target; // expected engine text when allowed
    bool network;
};

void PrintTo(const PolicyCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.source));
}

class PolicyTable : public ::testing::TestWithParam<PolicyCase>
{
};

} // namespace

// A folder of local files for the table: "@" in a case stands for it. The
// program's base directory is its "kestova" folder.
class LocalFiles
{
public:
    LocalFiles()
    {
        for (const char *name : {"kestova/media/demo.mp4", "kestova/-", "kestova/lavfi:testsrc",
                                 "kestova/media/:x.mp4", "a b.rm", "clip.wmv", "y.mp3", ":media/x.mp4",
                                 "a b.mp4"}) {
            // Joined by hand: QDir takes ":media/x.mp4" for a resource path.
            const QString path = m_dir.path() + QLatin1Char('/') + QString::fromUtf8(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        QDir().mkpath(m_dir.filePath(QStringLiteral("kestova/folder")));
    }
    QString root() const { return m_dir.path(); }
    QString expand(const char *text) const { return QString::fromUtf8(text).replace(QLatin1Char('@'), root()); }

private:
    QTemporaryDir m_dir;
};

TEST_P(PolicyTable, DecidesAndNormalises)
{
    const PolicyCase &c = GetParam();
    static const LocalFiles files;
    MediaSourcePolicy policy;
    policy.setBaseDirectory(files.root() + QStringLiteral("/kestova"));
    const MediaSourceDecision d = policy.check(files.expand(c.source));
    EXPECT_EQ(d.allowed, c.allowed) << c.source << " reason: " << d.reason.toStdString();
    if (c.allowed) {
        EXPECT_EQ(d.target, files.expand(c.target)) << c.source;
        EXPECT_EQ(d.network, c.network) << c.source;
    } else {
        EXPECT_TRUE(d.target.isEmpty()) << c.source;
        EXPECT_FALSE(d.reason.isEmpty()) << c.source;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PolicyTable,
    ::testing::Values(
        // Network schemes the program plays; only the scheme is lower-cased.
        PolicyCase{"http://tv.example/live.asf", true, "http://tv.example/live.asf", true},
        PolicyCase{"HTTP://tv.example/Live.ASF?a=B", true, "http://tv.example/Live.ASF?a=B", true},
        PolicyCase{"https://tv.example/x.m3u8", true, "https://tv.example/x.m3u8", true},
        PolicyCase{"mms://media.example/ch1", true, "mms://media.example/ch1", true},
        PolicyCase{"MMSH://media.example:8080/ch1", true, "mmsh://media.example:8080/ch1", true},
        PolicyCase{"mmst://media.example/ch1", true, "mmst://media.example/ch1", true},
        PolicyCase{"rtsp://10.1.2.3:554/live.rm", true, "rtsp://10.1.2.3:554/live.rm", true},
        PolicyCase{"rtmp://live.example/app/s", true, "rtmp://live.example/app/s", true},
        // Local files, relative ones against the base directory.
        PolicyCase{"media/demo.mp4", true, "@/kestova/media/demo.mp4", false},
        PolicyCase{"@/a b.rm", true, "@/a b.rm", false},
        PolicyCase{"file://@/clip.wmv", true, "@/clip.wmv", false},
        PolicyCase{"../x/../y.mp3", true, "@/y.mp3", false},
        // Names the engine would read as stdin or a pseudo-protocol become
        // plain files in the base directory.
        PolicyCase{"-", true, "@/kestova/-", false},
        PolicyCase{"lavfi:testsrc", true, "@/kestova/lavfi:testsrc", false},
        // Only files that are there, and only regular files: a folder would
        // play as a playlist of its files, a device or a pipe could block.
        PolicyCase{"media/missing.mp4", false, "", false},
        PolicyCase{"file://@/missing.mp4", false, "", false},
        PolicyCase{"folder", false, "", false},
        PolicyCase{"@", false, "", false},
        PolicyCase{"/dev/zero", false, "", false},
        PolicyCase{"file:///dev/stdin", false, "", false},
        // Refused: the engine's own protocols and everything else.
        PolicyCase{"av://lavfi:testsrc", false, "", false},
        PolicyCase{"lavfi://testsrc", false, "", false},
        PolicyCase{"edl://%10%/etc/passwd", false, "", false},
        PolicyCase{"memory://data", false, "", false},
        PolicyCase{"fd://0", false, "", false},
        PolicyCase{"fdclose://3", false, "", false},
        PolicyCase{"ftp://h/x.mp4", false, "", false},
        PolicyCase{"smb://h/x.mp4", false, "", false},
        PolicyCase{"file://otherhost/x.mp4", false, "", false},
        PolicyCase{"http:///nohost", false, "", false},
        PolicyCase{"", false, "", false},
        PolicyCase{"   ", false, "", false},
        PolicyCase{"a\nb.mp4", false, "", false},
        // Qt reads a leading ":" as one of its resource paths, which the
        // engine would look up in the working directory instead.
        PolicyCase{":/../", false, "", false},
        PolicyCase{":media/x.mp4", false, "", false},
        PolicyCase{":/CUSTOM/102", false, "", false},
        PolicyCase{"file://@/:media/x.mp4", true, "@/:media/x.mp4", false},
        PolicyCase{"media/:x.mp4", true, "@/kestova/media/:x.mp4", false},
        // A file URL is checked as the path it decodes to.
        PolicyCase{"file:///tmp/%00a.mp4", false, "", false},
        PolicyCase{"file:///tmp/a%0Ab.mp4", false, "", false},
        PolicyCase{"file:///tmp/a%7Fb.mp4", false, "", false},
        PolicyCase{"file://@/a%20b.mp4", true, "@/a b.mp4", false}));

TEST(MediaSourcePolicy, SurroundingBlanksAreIgnoredButInnerControlCharactersRefused)
{
    MediaSourcePolicy policy;
    const MediaSourceDecision d = policy.check(QStringLiteral("  http://tv.example/a.wmv  "));
    EXPECT_TRUE(d.allowed);
    EXPECT_EQ(d.target, QStringLiteral("http://tv.example/a.wmv"));
    EXPECT_FALSE(policy.check(QStringLiteral("http://tv.example/a\x01.wmv")).allowed);
}

TEST(MediaSourcePolicy, WithoutBaseDirectoryRelativePathsStayLocalAndAbsolute)
{
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("demo.mp4"))).open(QIODevice::WriteOnly);
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    MediaSourcePolicy policy;
    const MediaSourceDecision d = policy.check(QStringLiteral("demo.mp4"));
    QDir::setCurrent(working);
    ASSERT_TRUE(d.allowed) << d.reason.toStdString();
    EXPECT_EQ(d.target, QDir(dir.path()).canonicalPath() + QStringLiteral("/demo.mp4"));
}

TEST(MediaSourcePolicy, AMissingFileIsNotFoundAndOtherRefusalsAreNotMedia)
{
    QTemporaryDir dir;
    MediaSourcePolicy policy;
    policy.setBaseDirectory(dir.path());
    EXPECT_EQ(policy.check(QStringLiteral("gone.mp4")).failure, MediaFailure::NotFound);
    EXPECT_EQ(policy.check(QStringLiteral("file://") + dir.filePath(QStringLiteral("gone.mp4"))).failure,
              MediaFailure::NotFound);
    EXPECT_EQ(policy.check(dir.path()).failure, MediaFailure::UnrecognisedFormat);
    EXPECT_EQ(policy.check(QStringLiteral("fd://0")).failure, MediaFailure::UnrecognisedFormat);
}

TEST(MediaTitle, IsTheFileNameOfTheSource)
{
    const std::pair<const char *, const char *> cases[] = {
        {"http://h/live/ch1.asf?x=1", "ch1.asf"},
        {"mms://h/ch1", "ch1"},
        {"http://h/", "http://h/"},
        {"media/demo.mp4", "demo.mp4"},
        {"C:\\Movies\\片名.rmvb", "片名.rmvb"},
        {"/home/u/clip.wmv", "clip.wmv"},
    };
    for (const auto &[source, title] : cases)
        EXPECT_EQ(mediaTitle(QString::fromUtf8(source)), QString::fromUtf8(title)) << source;
}

namespace {

// A home folder whose desktop names its music, videos and download folders
// (one of them outside the home), a program directory, files in and
// outside them, links leading out and a pipe. HOME and XDG_CONFIG_HOME
// point here while it lives. "@" in a case stands for its root.
class MediaFolderFixture
{
public:
    MediaFolderFixture() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        const QString r = root();
        for (const char *dir : {"home/.config", "home/音乐", "home/音乐x", "home/Downloads", "videos", "program/media"})
            QDir().mkpath(r + '/' + QString::fromUtf8(dir));
        for (const char *file : {"home/音乐/song.mp3", "home/音乐x/song.mp3", "home/Downloads/x.ts", "videos/clip.mp4",
                                 "program/media/demo.mp4", "home/secret.mp4", "outside.mp4"})
            QFile(r + '/' + QString::fromUtf8(file)).open(QIODevice::WriteOnly);
        QFile::link(r + "/outside.mp4", r + QString::fromUtf8("/home/音乐/link.mp3"));
        QFile::link(QStringLiteral("/etc/passwd"), r + QString::fromUtf8("/home/音乐/passwd.mp3"));
        ::mkfifo((r + QString::fromUtf8("/home/音乐/pipe.mp3")).toLocal8Bit().constData(), 0600);
        writeUserDirs(QStringLiteral("XDG_MUSIC_DIR=\"$HOME/音乐\"\nXDG_VIDEOS_DIR=\"%1/videos\"\n"
                                     "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n")
                          .arg(r));
        qputenv("HOME", (r + "/home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (r + "/home/.config").toLocal8Bit());
    }
    ~MediaFolderFixture()
    {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }

    QString root() const { return m_dir.path(); }
    QString expand(const char *text) const { return QString::fromUtf8(text).replace(QLatin1Char('@'), root()); }
    // The desktop's names of the user's folders, as xdg-user-dirs writes them.
    void writeUserDirs(const QString &lines) const
    {
        QFile dirs(root() + "/home/.config/user-dirs.dirs");
        dirs.open(QIODevice::WriteOnly);
        dirs.write(lines.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

} // namespace

TEST(MediaSourcePolicy, ASourceFromElsewhereNamesLocalFilesOnlyInTheMediaFolders)
{
    MediaFolderFixture fixture;
    MediaSourcePolicy policy;
    policy.setBaseDirectory(fixture.root() + "/program");
    EXPECT_EQ(policy.mediaFolders(),
              (QStringList{fixture.expand("@/program"), fixture.expand("@/home/音乐"), fixture.expand("@/videos"),
                           fixture.expand("@/home/Downloads")}));

    struct Case
    {
        const char *source;
        SourceOrigin origin;
        bool allowed;
        MediaFailure failure; // when refused
    };
    constexpr auto Own = SourceOrigin::Own;
    constexpr auto Elsewhere = SourceOrigin::Elsewhere;
    constexpr auto NotFound = MediaFailure::NotFound;
    constexpr auto NotMedia = MediaFailure::UnrecognisedFormat;
    const Case cases[] = {
        // The program directory and the three media folders.
        {"media/demo.mp4", Elsewhere, true, {}},
        {"@/program/media/demo.mp4", Elsewhere, true, {}},
        {"@/home/音乐/song.mp3", Elsewhere, true, {}},
        {"file://@/videos/clip.mp4", Elsewhere, true, {}},
        {"@/home/Downloads/x.ts", Elsewhere, true, {}},
        {"http://127.0.0.1:9/live.ts", Elsewhere, true, {}},
        // Anything else is not there for such a list.
        {"/etc/passwd", Elsewhere, false, NotFound},
        {"file:///etc/shadow", Elsewhere, false, NotFound},
        {"/proc/self/environ", Elsewhere, false, NotFound},
        {"@/home/secret.mp4", Elsewhere, false, NotFound},
        {"@/outside.mp4", Elsewhere, false, NotFound},
        {"../outside.mp4", Elsewhere, false, NotFound},
        {"@/home/音乐/../secret.mp4", Elsewhere, false, NotFound},
        {"@/home/音乐x/song.mp3", Elsewhere, false, NotFound},
        // Links are followed to where they lead.
        {"@/home/音乐/link.mp3", Elsewhere, false, NotFound},
        {"@/home/音乐/passwd.mp3", Elsewhere, false, NotFound},
        // Inside, still only regular files.
        {"@/home/音乐/pipe.mp3", Elsewhere, false, NotMedia},
        {"@/home/音乐", Elsewhere, false, NotMedia},
        // The user's own sources play any local file, as they always did.
        {"/etc/passwd", Own, true, {}},
        {"@/outside.mp4", Own, true, {}},
        {"@/home/音乐/link.mp3", Own, true, {}},
        {"@/home/音乐/pipe.mp3", Own, false, NotMedia},
    };
    for (const Case &c : cases) {
        policy.setOrigin(c.origin);
        const MediaSourceDecision d = policy.check(fixture.expand(c.source));
        const std::string what = std::string(c.source) + (c.origin == Own ? " (own)" : " (elsewhere)");
        EXPECT_EQ(d.allowed, c.allowed) << what << ": " << d.reason.toStdString();
        if (!c.allowed)
            EXPECT_EQ(d.failure, c.failure) << what;
    }

    // A desktop without a music folder names the home folder itself: that
    // is no media folder.
    fixture.writeUserDirs(QStringLiteral("XDG_MUSIC_DIR=\"$HOME/\"\n"));
    EXPECT_FALSE(policy.mediaFolders().contains(fixture.expand("@/home")));
    policy.setOrigin(Elsewhere);
    EXPECT_EQ(policy.check(fixture.expand("@/home/secret.mp4")).failure, NotFound);
}
