// The M3U reader on any bytes, read as a file and as a download: an error
// says where it is, and a playlist it accepts holds only channels that play.
#include "FuzzSupport.h"

#include "catalogue/M3uPlaylist.h"

#include <QSet>

using namespace kestova;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytes(data, size);
    hasPlaylistExtension(QString::fromUtf8(input));
    const bool extended = startsWithExtM3u(input);
    isStreamPlaylist(input);

    for (const QString location : {QString(), QStringLiteral("/tmp/lists/a.m3u"),
                                   QStringLiteral("http://127.0.0.1:9/lists/a.m3u8")}) {
        const M3uRead read = readM3uPlaylist(input, location);
        if (!read.ok()) {
            FUZZ_EXPECT(read.playlist.channels.empty());
            continue;
        }
        const M3uPlaylist &list = read.playlist;
        FUZZ_EXPECT(list.extended == extended);
        FUZZ_EXPECT(!list.channels.empty());
        FUZZ_EXPECT(list.entries > 0);
        qsizetype sources = 0;
        for (const M3uChannel &channel : list.channels) {
            FUZZ_EXPECT(!channel.sources.empty());
            FUZZ_EXPECT(!channel.flags.isEmpty());
            FUZZ_EXPECT(channel.line >= 1);
            // Each source once, none empty.
            const QStringList addresses = channel.addresses();
            const QSet<QString> unique(addresses.begin(), addresses.end());
            FUZZ_EXPECT(unique.size() == addresses.size());
            for (const ChannelSource &source : channel.sources) {
                FUZZ_EXPECT(!source.address.trimmed().isEmpty());
                // No option can reach a request as a line of its own.
                FUZZ_EXPECT(isHttpHeaderValue(source.options.userAgent));
                FUZZ_EXPECT(isHttpHeaderValue(source.options.referrer));
                for (const HttpHeader &header : source.options.headers)
                    FUZZ_EXPECT(isHttpHeaderName(header.name) && isHttpHeaderValue(header.value)
                                && !header.value.isEmpty());
            }
            sources += addresses.size();
        }
        // Repeated URLs fold into one source, so never more sources than entries.
        FUZZ_EXPECT(sources <= list.entries);
    }
    return 0;
}
