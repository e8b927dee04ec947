// tv.zqv as the start-up and the update read it: the body cut at the first
// "###", the five trailer fields from the end, Jiemi and the field codec;
// and the writer, whose files must read back to exactly what it was given.
#include "FuzzSupport.h"

#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>

using namespace kestova;

namespace {

bool hasTrailerMarker(QByteArrayView file)
{
    const std::vector<std::uint16_t> codes = splitGbkCharacters(file);
    const std::array<std::uint16_t, 3> marker{'#', '#', '#'};
    return std::search(codes.begin(), codes.end(), marker.begin(), marker.end()) != codes.end();
}

// The input as a list to write: six texts separated by NUL bytes.
ScrambledList listFrom(QByteArrayView input)
{
    std::array<QString, 6> texts;
    for (QString &text : texts) {
        const fuzz::Split split = fuzz::splitAtNul(input);
        text = fromGbk(split.head);
        input = split.rest;
    }
    return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
}

void checkWrite(const ScrambledList &list)
{
    const ScrambledListWrite written = writeScrambledList(list);
    if (!written.ok())
        return;
    FUZZ_EXPECT(readScrambledList(written.bytes) == list);
    FUZZ_EXPECT(written.bytes.endsWith('#'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file = fuzz::bytes(data, size);

    const std::optional<ScrambledList> list = readScrambledList(file);
    if (!hasTrailerMarker(file))
        FUZZ_EXPECT(!list);
    if (list) {
        checkWrite(*list);
        FUZZ_EXPECT(parseChannels(list->recordText).size() <= std::size_t(MaxChannels));
    }

    checkWrite(listFrom(file));
    return 0;
}
