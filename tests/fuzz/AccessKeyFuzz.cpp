// The access key a caption marks: nothing, no key, or exactly one character
// in lower case, whatever the caption holds (surrogates, combining marks,
// characters whose lower case is longer than they are).
#include "FuzzSupport.h"

#include "AccessKey.h"

#include <cstring>

using namespace quorvel;

namespace {

void checkCaption(const QString &caption)
{
    const std::optional<QString> key = accessKeyFromCaption(caption);
    if (caption.size() < 2 || !caption.contains(u'&'))
        FUZZ_EXPECT(!key);
    if (!key || key->isEmpty())
        return;
    const bool oneUnit = key->size() == 1;
    const bool onePair = key->size() == 2 && key->at(0).isHighSurrogate() && key->at(1).isLowSurrogate();
    FUZZ_EXPECT(oneUnit || onePair);
    // Lower case already: lowering it again changes nothing.
    const char32_t c = key->toUcs4().value(0);
    FUZZ_EXPECT(QChar::toLower(c) == c || (oneUnit && key->at(0).isSurrogate()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkCaption(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, std::size_t(units.size()) * sizeof(QChar));
    checkCaption(units);
    return 0;
}
