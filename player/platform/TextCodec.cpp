#include "platform/TextCodec.h"

#include <QList>

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace kestova {
namespace {

const char *iconvName(Charset charset)
{
    return charset == Charset::Gbk ? "GBK" : "BIG5";
}

// One conversion descriptor, closed when the scope ends.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Output buffers of a few thousand units: glibc's iconv costs several times
// more per byte when it is handed a few hundred bytes at a time.
constexpr std::size_t BufferUnits = 8192;

} // namespace

QByteArray encodeText(const QString &text, Charset charset)
{
    if (text.isEmpty())
        return {};
    Converter conv(iconvName(charset), Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE");
    if (!conv.valid())
        return text.toLatin1();

    QList<uint> codePoints = text.toUcs4();
    QByteArray out;
    out.reserve(codePoints.size() * 2);
    char *inPtr = reinterpret_cast<char *>(codePoints.data());
    size_t inLeft = size_t(codePoints.size()) * sizeof(uint);
    std::vector<char> buffer(BufferUnits);
    while (inLeft > 0) {
        char *outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = iconv(conv.handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), qsizetype(buffer.size() - outLeft));
        if (rc == size_t(-1) && errno != E2BIG) {
            // A character this charset cannot hold: mark it and go on.
            out.append('?');
            inPtr += sizeof(uint);
            inLeft -= sizeof(uint);
            iconv(conv.handle(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

QString decodeText(QByteArrayView bytes, Charset charset)
{
    if (bytes.isEmpty())
        return {};
    Converter conv(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE", iconvName(charset));
    if (!conv.valid())
        return QString::fromLatin1(bytes);

    QString out;
    out.reserve(bytes.size());
    char *inPtr = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    std::vector<char16_t> buffer(BufferUnits);
    const size_t bufferBytes = buffer.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char *outPtr = reinterpret_cast<char *>(buffer.data());
        size_t outLeft = bufferBytes;
        const size_t rc = iconv(conv.handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const QChar *>(buffer.data()),
                   qsizetype((bufferBytes - outLeft) / sizeof(char16_t)));
        if (rc == size_t(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a sequence cut off by the end): replace one byte
            // and carry on after it.
            out.append(QChar::ReplacementCharacter);
            ++inPtr;
            --inLeft;
            iconv(conv.handle(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace kestova
