// The GBK and Big5 codecs on any bytes and any UTF-16 text: decoding never
// makes more characters than there were bytes and never stops early, and
// encoding only writes bytes that decode again, so a decoded text survives
// being encoded and decoded once more (with '?' for what had no character).
#include "FuzzSupport.h"

#include "platform/TextCodec.h"

#include <cstring>

using namespace kestova;

namespace {

QString withQuestionMarks(QString text)
{
    return text.replace(QChar::ReplacementCharacter, u'?');
}

void checkCharset(QByteArrayView bytes, const QString &anyText, Charset charset)
{
    const QString decoded = decodeText(bytes, charset);
    FUZZ_EXPECT(decoded.size() <= bytes.size());
    FUZZ_EXPECT(bytes.isEmpty() == decoded.isEmpty());
    const QString expected = withQuestionMarks(decoded);
    FUZZ_EXPECT(decodeText(encodeText(decoded, charset), charset) == expected);

    const QByteArray encoded = encodeText(anyText, charset);
    FUZZ_EXPECT(!decodeText(encoded, charset).contains(QChar::ReplacementCharacter));
    FUZZ_EXPECT(anyText.isEmpty() == encoded.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = fuzz::bytes(data, size);
    // The same bytes as UTF-16 units, lone surrogates and all.
    QString anyText(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(anyText.data(), data, std::size_t(anyText.size()) * sizeof(QChar));
    checkCharset(bytes, anyText, Charset::Gbk);
    checkCharset(bytes, anyText, Charset::Big5);
    return 0;
}
