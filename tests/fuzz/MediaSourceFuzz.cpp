// The media source policy on any source text a channel list could carry.
// What passes is a URL of one of the schemes the program plays, with a host
// and nothing the engine would take for an option or a pseudo-protocol, or
// an existing regular local file given as a clean absolute path; everything
// else is refused with a reason, a file that is not there as not found.
#include "FuzzSupport.h"

#include "engine/MediaSourcePolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstring>

using namespace kestova;

namespace {

QTemporaryDir &baseDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

void checkSource(const MediaSourcePolicy &policy, const QString &source)
{
    const MediaSourceDecision d = policy.check(source);
    mediaTitle(source);
    if (!d.allowed) {
        FUZZ_EXPECT(!d.reason.isEmpty());
        FUZZ_EXPECT(d.target.isEmpty());
        FUZZ_EXPECT(d.failure == MediaFailure::NotFound || d.failure == MediaFailure::UnrecognisedFormat);
        return;
    }
    FUZZ_EXPECT(!d.target.isEmpty());
    FUZZ_EXPECT(!hasControlCharacter(d.target));
    if (d.network) {
        static const QStringList schemes{"http", "https", "rtsp", "rtmp", "mms", "mmsh", "mmst"};
        const qsizetype colon = d.target.indexOf(QLatin1String("://"));
        FUZZ_EXPECT(colon > 0 && schemes.contains(d.target.left(colon)));
        FUZZ_EXPECT(!QUrl(d.target, QUrl::TolerantMode).host().isEmpty());
        return;
    }
    // A local file: absolute and clean, so the engine reads it as a path,
    // never as a protocol, an option or a Qt resource.
    FUZZ_EXPECT(d.target.startsWith(u'/'));
    FUZZ_EXPECT(QDir::cleanPath(d.target) == d.target);
    FUZZ_EXPECT(QFileInfo(d.target).absoluteFilePath() == d.target);
    FUZZ_EXPECT(!hasProtocolPrefix(d.target));
    FUZZ_EXPECT(QFileInfo(d.target).isFile());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    FUZZ_EXPECT(baseDir().isValid());
    QDir(baseDir().path()).mkpath(QStringLiteral("media"));
    QFile clip(baseDir().filePath(QStringLiteral("media/demo.mp4")));
    FUZZ_EXPECT(clip.open(QIODevice::WriteOnly));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MediaSourcePolicy policy;
    policy.setBaseDirectory(baseDir().path());
    checkSource(policy, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, std::size_t(units.size()) * sizeof(QChar));
    checkSource(policy, units);
    // Without a base directory the working directory stands in.
    checkSource(MediaSourcePolicy(), QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
