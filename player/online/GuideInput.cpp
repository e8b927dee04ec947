#include "online/GuideInput.h"

#include <zlib.h>

namespace kestova {
namespace {

constexpr uchar GzipMagic0 = 0x1f;
constexpr uchar GzipMagic1 = 0x8b;
constexpr qsizetype InflatedPieceBytes = 256 * 1024;

} // namespace

// zlib's stream in gzip mode, ended with the object.
struct GuideInput::Inflater
{
    z_stream stream{};
    bool open = false;
    bool memberEnded = false; // at the end of a gzip member (more may follow)
    QByteArray carry;         // the first byte of what follows a member, until the second comes
    QByteArray out = QByteArray(InflatedPieceBytes, Qt::Uninitialized);

    Inflater() { open = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }
};

GuideInput::GuideInput(qint64 maxXmlBytes) : m_maxXmlBytes(maxXmlBytes) {}

GuideInput::~GuideInput() = default;

bool GuideInput::fail(QString why)
{
    m_mode = Mode::Failed;
    m_error = std::move(why);
    return false;
}

bool GuideInput::decode(QByteArrayView piece, const std::function<bool(QByteArrayView)> &xml)
{
    if (m_mode == Mode::Failed)
        return false;
    if (m_mode == Mode::Ended)
        return true; // past the end of the compressed stream: not read
    m_inputBytes += piece.size();
    if (m_mode == Mode::Undecided) {
        m_head += piece.toByteArray();
        if (m_head.size() < 2)
            return true;
        const bool gzip = uchar(m_head[0]) == GzipMagic0 && uchar(m_head[1]) == GzipMagic1;
        m_mode = gzip ? Mode::Gzip : Mode::Plain;
        if (gzip) {
            m_inflater = std::make_unique<Inflater>();
            if (!m_inflater->open)
                return fail(QStringLiteral("the decompressor could not start"));
        }
        const QByteArray head = std::exchange(m_head, {});
        return m_mode == Mode::Gzip ? inflate(head, xml) : pass(head, xml);
    }
    return m_mode == Mode::Gzip ? inflate(piece, xml) : pass(piece, xml);
}

bool GuideInput::pass(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &xml)
{
    m_xmlBytes += bytes.size();
    if (m_xmlBytes > m_maxXmlBytes)
        return fail(QStringLiteral("the guide is larger than %1 bytes").arg(m_maxXmlBytes));
    if (!xml(bytes)) {
        m_mode = Mode::Ended;
        return false;
    }
    return true;
}

bool GuideInput::inflate(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &xml)
{
    if (!m_inflater->carry.isEmpty()) {
        const QByteArray joined = std::exchange(m_inflater->carry, {}) + bytes.toByteArray();
        return inflate(joined, xml);
    }
    z_stream &zs = m_inflater->stream;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    for (;;) {
        if (m_inflater->memberEnded) {
            if (zs.avail_in == 0)
                return true;
            // Several gzip members one after the other make one stream;
            // anything else after the end (padding) is not read.
            if (zs.avail_in == 1 && zs.next_in[0] == GzipMagic0) {
                // The next member's magic split between two pieces.
                m_inflater->carry = QByteArray(1, char(GzipMagic0));
                return true;
            }
            if (zs.avail_in < 2 || zs.next_in[0] != GzipMagic0 || zs.next_in[1] != GzipMagic1) {
                m_mode = Mode::Ended;
                return true;
            }
            if (inflateReset(&zs) != Z_OK)
                return fail(QStringLiteral("the decompressor could not go on"));
            m_inflater->memberEnded = false;
        }
        zs.next_out = reinterpret_cast<Bytef *>(m_inflater->out.data());
        zs.avail_out = uInt(m_inflater->out.size());
        const int rc = ::inflate(&zs, Z_NO_FLUSH);
        // What came out before a damaged spot is read first, however the
        // input was split.
        const qsizetype made = m_inflater->out.size() - qsizetype(zs.avail_out);
        if (made > 0 && !pass(QByteArrayView(m_inflater->out.constData(), made), xml))
            return false;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return fail(QStringLiteral("the compressed guide is damaged (%1)")
                            .arg(QString::fromLatin1(zs.msg ? zs.msg : "zlib error")));
        if (rc == Z_STREAM_END) {
            m_inflater->memberEnded = true;
            continue;
        }
        // A full output buffer may leave more inside zlib; otherwise the
        // piece is used up once the input is.
        if (zs.avail_out > 0 && zs.avail_in == 0)
            return true;
        if (rc == Z_BUF_ERROR && made == 0)
            return fail(QStringLiteral("the compressed guide is damaged"));
    }
}

bool GuideInput::finish(const std::function<bool(QByteArrayView)> &xml)
{
    if (m_mode == Mode::Undecided && !m_head.isEmpty()) {
        m_mode = Mode::Plain; // a single byte: no gzip header
        const QByteArray head = std::exchange(m_head, {});
        return pass(head, xml);
    }
    if (m_mode == Mode::Gzip && !m_inflater->memberEnded)
        return fail(QStringLiteral("the compressed guide ends early"));
    return m_mode != Mode::Failed;
}

} // namespace kestova
