// The update's reading of a server's text (the version record, the versions
// counted current, the notice, the new list after the last "%%%"), and the
// text kestova-list publishes for a list file, which the update must cut
// back to exactly that file.
#include "FuzzSupport.h"

#include "catalogue/ChannelListFormat.h"
#include "catalogue/UpdateServerText.h"
#include "platform/TextCodec.h"

using namespace kestova;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytes(data, size);
    const fuzz::Split split = fuzz::splitAtNul(input);

    // A served text, and a version tag to look for in it.
    const UpdateServerText served(input);
    served.hasVersionRecord();
    served.asksForNotice();
    FUZZ_EXPECT(!served.listsVersion(QString()));
    served.listsVersion(fromGbk(split.rest));
    if (const std::optional<QByteArray> list = served.newList()) {
        FUZZ_EXPECT(list->endsWith('#'));
        FUZZ_EXPECT(input.toByteArray().contains(*list));
    }

    // The input as a list file to publish, with and without the notice.
    for (const bool notice : {false, true}) {
        const ServerTextBuild built = buildServerText(input, notice);
        if (!built.ok()) {
            FUZZ_EXPECT(!built.error.isEmpty());
            continue;
        }
        const std::optional<ScrambledList> list = readScrambledList(input);
        FUZZ_EXPECT(list && !list->F1.isEmpty());
        const UpdateServerText text(built.bytes);
        FUZZ_EXPECT(text.hasVersionRecord());
        FUZZ_EXPECT(text.listsVersion(list->F1));
        FUZZ_EXPECT(text.asksForNotice() == notice);
        const std::optional<QByteArray> cut = text.newList();
        FUZZ_EXPECT(cut && input.startsWith(*cut));
        FUZZ_EXPECT(readScrambledList(*cut) == list);
    }
    return 0;
}
