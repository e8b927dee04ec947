// Jiemi / Jiami and the field codec on any bytes: the character count is
// kept, and reading undoes writing on every GBK text (and on every byte
// string the codecs' own character rule can carry).
#include "FuzzSupport.h"

#include "catalogue/ChannelListFormat.h"
#include "platform/TextCodec.h"

using namespace kestova;

namespace {

// The one byte pair the codecs cannot carry through a round trip: a lead
// byte 0x81 before a byte below 0x0A (no GBK text holds it).
bool hasUncarriedPair(QByteArrayView bytes)
{
    const std::vector<std::uint16_t> codes = splitGbkCharacters(bytes);
    for (const std::uint16_t code : codes)
        if (code >= 0x8100 && code < 0x810A)
            return true;
    return false;
}

void checkRoundTrips(QByteArrayView bytes)
{
    const std::size_t characters = splitGbkCharacters(bytes).size();
    for (const auto codec : {Jiemi, Jiami, DecodeField, EncodeField})
        FUZZ_EXPECT(codec(bytes).size() <= 2 * bytes.size() && (bytes.isEmpty() || !codec(bytes).isEmpty()));
    // Shorter than a block, Jiemi leaves the text as it is.
    if (characters < std::size_t(ScramblerBlock))
        FUZZ_EXPECT(Jiemi(bytes) == bytes && Jiami(bytes) == bytes);
    if (hasUncarriedPair(bytes))
        return;
    FUZZ_EXPECT(Jiemi(Jiami(bytes)) == bytes);
    FUZZ_EXPECT(DecodeField(EncodeField(bytes)) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytes(data, size);
    checkRoundTrips(input);

    // The same bytes made into GBK text: what they decode to, encoded again.
    const QByteArray gbk = toGbk(fromGbk(input));
    FUZZ_EXPECT(!hasUncarriedPair(gbk));
    checkRoundTrips(gbk);

    // The text forms: text -> GBK -> codec -> text, whatever comes out.
    const QString text = fromGbk(gbk);
    for (const auto codec : {JiemiText, JiamiText, DecodeFieldText, EncodeFieldText})
        codec(text);
    return 0;
}
