// The engine's log lines as the failure watch collects them and the
// classifier that names a failure from them: any lines, any codes and
// times (NaN and infinities among them) give one class, the same for the
// watch as for the classifier on the same evidence.
#include "FuzzSupport.h"

#include "engine/MediaFailure.h"
#include "engine/MpvFailureClassifier.h"
#include "engine/MpvFailureWatch.h"

#include <cstring>
#include <iterator>
#include <optional>

using namespace kestova;

namespace {

template <typename T>
T take(QByteArrayView &input)
{
    T value{};
    const auto n = std::min<qsizetype>(qsizetype(sizeof(T)), input.size());
    std::memcpy(&value, input.data(), std::size_t(n));
    input = input.sliced(n);
    return value;
}

bool valid(MediaFailure failure)
{
    return int(failure) >= int(MediaFailure::HostUnknown) && int(failure) <= int(MediaFailure::Other)
           && mediaFailureName(failure) != nullptr;
}

const QString kLevels[] = {QStringLiteral("fatal"), QStringLiteral("error"), QStringLiteral("warn"),
                           QStringLiteral("info"), QStringLiteral("v"), QStringLiteral("debug")};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArrayView input = fuzz::bytes(data, size);
    PlaybackFailure failure;
    failure.endError = take<std::int32_t>(input);
    const auto flags = take<std::uint8_t>(input);
    failure.network = flags & 1;
    failure.playbackStarted = flags & 2;
    failure.endedAtEof = flags & 4;
    failure.networkTimeout = take<double>(input);

    // One log line per input line: a level byte, then "prefix: text".
    MpvFailureWatch watch;
    std::optional<MediaFailure> reported;
    PlaybackFailure evidence;
    QObject::connect(&watch, &MpvFailureWatch::classified, [&](MediaFailure f, const PlaybackFailure &e) {
        FUZZ_EXPECT(!reported);
        reported = f;
        evidence = e;
    });
    watch.entryStarted(1);
    watch.entryTarget(1, QStringLiteral("http://127.0.0.1:9/a.ts"));
    for (const QByteArray &line : input.toByteArray().split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line.mid(1));
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        const QString prefix = colon < 0 ? QStringLiteral("ffmpeg") : text.left(colon);
        watch.addLogLine(prefix, kLevels[std::uint8_t(line[0]) % std::size(kLevels)],
                         colon < 0 ? text : text.mid(colon + 2));
    }
    failure.entryId = 1;
    watch.failed(failure);
    // The next queued entry's line settles the failure still waiting.
    watch.entryStarted(2);
    watch.entryTarget(2, QStringLiteral("http://127.0.0.1:9/b.ts"));
    watch.addLogLine(QStringLiteral("cplayer"), QStringLiteral("info"), QStringLiteral("Playing: http://127.0.0.1:9/b.ts"));
    FUZZ_EXPECT(reported && valid(*reported));
    FUZZ_EXPECT(classifyFailure(evidence) == *reported);

    failure.logLines = evidence.logLines;
    failure.secondsSinceStart = take<double>(input);
    FUZZ_EXPECT(valid(classifyFailure(failure)));
    return 0;
}
