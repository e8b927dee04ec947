#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace kestova {

// Windows locale identifiers the program tells apart.
inline constexpr std::uint32_t LocaleChinesePrc = 0x804;
inline constexpr std::uint32_t LocaleChineseTaiwan = 0x404;
inline constexpr std::uint32_t LocaleChineseHongKong = 0xC04;
inline constexpr std::uint32_t LocaleEnglishUs = 0x409;

// The identifier for a POSIX locale name such as "zh_TW.UTF-8" or "C".
std::uint32_t localeIdFromPosixName(QByteArrayView name);

// The POSIX locale name the program goes by: LC_ALL, then LC_MESSAGES, then
// LANG (the first one set and not empty); "C" when none is.
QByteArray readSystemLocaleName();

// Read once at start: the identifier of readSystemLocaleName().
std::uint32_t readSystemLocale();

} // namespace kestova
