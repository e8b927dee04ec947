/*
 * Maps a POSIX locale name to a Windows locale identifier and reads that name from the
 * environment. An exact match on language and country is tried first, then the language alone,
 * then 0x409.
 */
#include "platform/SystemLocale.h"

#include <QByteArray>

#include <cstdlib>
#include <utility>

namespace kestova {

std::uint32_t localeIdFromPosixName(QByteArrayView name)
{
    // Strip ".codeset" and "@modifier": "zh_TW.UTF-8@foo" -> "zh_TW".
    QByteArray base(name.data(), name.size());
    // '@' is cut before '.', so "zh_TW.UTF-8@foo" becomes "zh_TW.UTF-8" and then "zh_TW".
    if (const auto at = base.indexOf('@'); at >= 0)
        base.truncate(at);
    if (const auto dot = base.indexOf('.'); dot >= 0)
        base.truncate(dot);
    base.replace('-', '_');

    // Exact names win: "pt_BR" gives 0x416, but "pt_PT" misses here and takes "pt", giving 0x816.
    static constexpr std::pair<const char *, std::uint32_t> exact[] = {
        {"zh_CN", 0x804}, {"zh_SG", 0x804}, {"zh_TW", 0x404}, {"zh_HK", 0xC04},
        {"zh_MO", 0x1404}, {"en_US", 0x409}, {"en_GB", 0x809}, {"C", 0x409},
        {"POSIX", 0x409}, {"ja_JP", 0x411}, {"ko_KR", 0x412}, {"de_DE", 0x407},
        {"fr_FR", 0x40C}, {"es_ES", 0xC0A}, {"it_IT", 0x410}, {"ru_RU", 0x419},
        {"pt_BR", 0x416}, {"nl_NL", 0x413},
    };
    for (const auto &[posix, lcid] : exact) {
        if (base == posix)
            return lcid;
    }
    // Other countries of a known language take the language's main locale.
    static constexpr std::pair<const char *, std::uint32_t> language[] = {
        {"zh", 0x804}, {"en", 0x409}, {"ja", 0x411}, {"ko", 0x412}, {"de", 0x407},
        {"fr", 0x40C}, {"es", 0xC0A}, {"it", 0x410}, {"ru", 0x419}, {"pt", 0x816},
        {"nl", 0x413},
    };
    // The part before the first '_', or the whole name without one: "de_AT" gives "de", so 0x407.
    const QByteArray lang = base.left(base.indexOf('_') < 0 ? base.size() : base.indexOf('_'));
    for (const auto &[code, lcid] : language) {
        if (lang == code)
            return lcid;
    }
    // An unknown language or an empty name ends here; "sv_SE" gives 0x409.
    return 0x409;
}

QByteArray readSystemLocaleName()
{
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(var);
        // A variable that is set but empty is skipped, so LANG can still decide when LC_ALL is "".
        if (value && *value)
            return QByteArray(value);
    }
    return QByteArrayLiteral("C");
}

std::uint32_t readSystemLocale()
{
    return localeIdFromPosixName(readSystemLocaleName());
}

} // namespace kestova
