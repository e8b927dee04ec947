#pragma once

#include "platform/SystemLocale.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kestova {

using TextConverter = std::function<QString(const QString &)>;

// How a Chinese text of the program reaches the screen: as written on a PRC
// system, through the GB2312-to-Big5 converter on a Taiwan system, and not at
// all elsewhere (the property keeps whatever it showed before). The program
// makes one from the system locale (SystemLocale) at start and hands it to
// every part that sets a text; tests make their own.
struct LocaleRule
{
    std::uint32_t SystemLocale = LocaleChinesePrc;
    TextConverter toBig5;

    // The system's rule: its locale read once, GbToBig5 as the converter.
    static LocaleRule fromSystem();

    bool isPrc() const { return SystemLocale == LocaleChinesePrc; }
    bool isTaiwan() const { return SystemLocale == LocaleChineseTaiwan; }
    bool isChinese() const { return isPrc() || isTaiwan(); }

    // The text converted on a Taiwan system, unchanged otherwise. Used for
    // the Chinese piece of a text whose other pieces stay as they are.
    QString convert(const QString &text) const
    {
        return isTaiwan() && toBig5 ? toBig5(text) : text;
    }

    // The text to set, or nothing when the property is left unchanged.
    std::optional<QString> apply(const QString &text) const
    {
        if (!isChinese())
            return std::nullopt;
        return convert(text);
    }
};

} // namespace kestova
