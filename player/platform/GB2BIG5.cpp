#include "platform/GB2BIG5.h"

#include "platform/FileAccess.h"
#include "platform/TextCodec.h"

#include <QList>

#include <array>
#include <cstdint>
#include <vector>

namespace kestova {
namespace {

constexpr int FirstRow = 0xA7;    // 167: lead bytes A1..A9 are looked up 6 rows on
constexpr int LastRow = 0xFF;     // 255: never filled
constexpr int FirstColumn = 0xA1; // 161
constexpr int LastColumn = 0xFE;  // 254
constexpr int Columns = LastColumn - FirstColumn + 1;
constexpr int Rows = LastRow - FirstRow + 1;

// The conversion table and whether it holds the resource yet. Filled once at
// start-up and read-only afterwards.
struct Table
{
    std::array<std::array<std::uint8_t, 2>, Rows * Columns> cells{};
    bool loaded = false;

    std::array<std::uint8_t, 2> &cell(int row, int column)
    {
        return cells[std::size_t((row - FirstRow) * Columns + (column - FirstColumn))];
    }
};

Table &table()
{
    static Table instance;
    return instance;
}

} // namespace

bool loadGbToBig5Table()
{
    Table &t = table();
    if (t.loaded)
        return true;
    const auto resource = readWholeFile(QString::fromLatin1(GbToBig5ResourcePath));
    if (!resource || resource->size() != GbToBig5ResourceSize)
        return false;
    const QByteArray &bytes = *resource;

    // Rows 167..254 in order, cells 161..254 in each; row 255 stays zero.
    qsizetype j = 0;
    for (int r = FirstRow; r < LastRow; ++r) {
        for (int c = FirstColumn; c <= LastColumn; ++c) {
            t.cell(r, c) = {std::uint8_t(bytes[j]), std::uint8_t(bytes[j + 1])};
            j += 2;
        }
    }
    t.loaded = true;
    return true;
}

bool gbToBig5TableLoaded()
{
    return table().loaded;
}

QByteArray GbToBig5Bytes(QByteArrayView gb2312)
{
    const qsizetype n = gb2312.size();
    QByteArray out(gb2312.data(), n);
    if (n == 0)
        return out;
    const bool haveTable = loadGbToBig5Table();
    Table &t = table();

    qsizetype i = 0;
    while (i < n) {
        if (i == n - 1)
            break; // a last lone byte is already copied
        const int lead = std::uint8_t(gb2312[i]);
        const int trail = std::uint8_t(gb2312[i + 1]);
        if (lead < FirstColumn || trail < FirstColumn) {
            ++i;
            continue;
        }
        // The pair stays as copied when it lies outside the table: lead FF
        // would read the empty row 255, trail FF has no column.
        if (haveTable && lead != 0xFF && trail != 0xFF) {
            const int row = lead <= 0xAF ? lead + 6 : lead;
            const auto &big5 = t.cell(row, trail);
            out[i] = char(big5[0]);
            out[i + 1] = char(big5[1]);
        }
        i += 2;
    }
    return out;
}

namespace {

// Whether a GBK pair is a GB2312 position the table was made for: the symbol
// rows A1..A9 and the character rows B0..F7, trail bytes A1..FE. GBK's
// extensions and user-defined areas are none of them.
bool isGb2312Pair(int lead, int trail)
{
    const bool row = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
    return row && trail >= FirstColumn && trail <= LastColumn;
}

// The full-width space the table holds where Big5 has no counterpart.
constexpr char Big5Space[] = "\xA1\x40";

} // namespace

QString GbToBig5(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (!loadGbToBig5Table())
        return text;

    // GBK gives each character one byte (ASCII, the euro sign, or '?' for a
    // character GBK lacks) or a pair whose lead is 0x81 or above, so the
    // bytes can be walked beside the characters.
    const QList<uint> characters = text.toUcs4();
    const QByteArray gbk = toGbk(text);
    struct Converted
    {
        qsizetype character; // index into characters
        QByteArray big5;
    };
    std::vector<Converted> converted;
    qsizetype at = 0;
    for (qsizetype k = 0; k < characters.size() && at < gbk.size(); ++k) {
        const int lead = std::uint8_t(gbk[at]);
        if (lead < 0x81 || at + 1 >= gbk.size()) {
            ++at;
            continue;
        }
        const int trail = std::uint8_t(gbk[at + 1]);
        if (isGb2312Pair(lead, trail)) {
            QByteArray big5 = GbToBig5Bytes(gbk.sliced(at, 2));
            // A stand-in blank would lose the character; it shows as it is.
            if (big5 != QByteArrayView(Big5Space) || characters[k] == 0x3000)
                converted.push_back({k, std::move(big5)});
        }
        at += 2;
    }

    // One decoding for all pairs; a pair that is no single Big5 character
    // leaves its character as it was.
    QByteArray pairs;
    for (const Converted &c : converted)
        pairs += c.big5;
    const QString decoded = decodeText(pairs, Charset::Big5);
    const bool oneEach = decoded.size() == qsizetype(converted.size());
    QList<uint> out = characters;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const QString one = oneEach ? QString(decoded[qsizetype(i)]) : decodeText(converted[i].big5, Charset::Big5);
        if (one.size() == 1 && one[0] != QChar::ReplacementCharacter && !one[0].isSurrogate())
            out[converted[i].character] = one[0].unicode();
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(out.constData()), out.size());
}

} // namespace kestova
