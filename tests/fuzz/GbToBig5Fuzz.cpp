// GbToBig5 on any bytes: as many bytes out as in, and every byte below A1
// copied where it stood (such a byte is never the second of a pair).
#include "FuzzSupport.h"

#include "platform/GB2BIG5.h"
#include "platform/TextCodec.h"

using namespace kestova;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    FUZZ_EXPECT(loadGbToBig5Table());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytes(data, size);
    const QByteArray big5 = GbToBig5Bytes(input);
    FUZZ_EXPECT(big5.size() == input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (std::uint8_t(input[i]) < 0xA1)
            FUZZ_EXPECT(big5[i] == input[i]);
    }
    // A lone last byte is copied too.
    if (!input.isEmpty())
        FUZZ_EXPECT(big5.back() == input.back() || std::uint8_t(input[input.size() - 2]) >= 0xA1);

    // The text form: GBK in, Big5 decoded out.
    const QString text = fromGbk(input);
    const QString converted = GbToBig5(text);
    FUZZ_EXPECT(text.isEmpty() == converted.isEmpty());
    return 0;
}
