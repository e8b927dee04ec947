#include "online/GuideLanguage.h"

#include <array>
#include <string_view>

namespace kestova {
namespace {

enum Variant { Cn, Hans, Sg, Zh, Tw, Hant, Hk, OtherChinese, Other, VariantCount };

// "zh-Hans-CN" is Hans, "zh_TW" is Tw; ISO 639-2's "chi" and "zho" are zh.
// Runs for every title of a guide, so it compares in place.
Variant variantOf(QStringView lang)
{
    lang = lang.trimmed();
    // Lower case, '_' as '-'; tags longer than this are no variant named here.
    char tag[16] = {};
    if (lang.size() >= qsizetype(sizeof tag))
        return lang.startsWith(u"zh", Qt::CaseInsensitive) ? OtherChinese : Other;
    for (qsizetype i = 0; i < lang.size(); ++i) {
        const char16_t c = lang[i].unicode();
        if (c > 0x7f)
            return Other;
        tag[i] = c == u'_' ? '-' : char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    const std::string_view t(tag, std::size_t(lang.size()));
    if (t == "zh" || t == "chi" || t == "zho" || t == "cmn")
        return Zh;
    if (!t.starts_with("zh-"))
        return Other;
    const std::string_view rest = t.substr(3);
    const auto is = [&](std::string_view code) {
        return rest == code || (rest.starts_with(code) && rest.size() > code.size() && rest[code.size()] == '-');
    };
    if (is("hans"))
        return Hans;
    if (is("hant"))
        return Hant;
    if (is("cn"))
        return Cn;
    if (is("sg"))
        return Sg;
    if (is("tw"))
        return Tw;
    if (is("hk") || is("mo"))
        return Hk;
    return OtherChinese;
}

} // namespace

int languageRank(QStringView lang, GuideScript script)
{
    static constexpr std::array<int, VariantCount> simplified = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    //                                                Cn Hans Sg Zh Tw Hant Hk Other Other
    static constexpr std::array<int, VariantCount> traditional = {4, 5, 6, 3, 0, 1, 2, 7, 8};
    const Variant v = variantOf(lang);
    return script == GuideScript::Traditional ? traditional[v] : simplified[v];
}

} // namespace kestova
