#pragma once

// The user's choice of the language the program's texts and channel names
// are shown in, from the video menu's "界面语言": "跟随系统" (the system
// locale decides, the default), "简体中文" or "繁體中文" (the program then
// acts as on a PRC or a Taiwan system, whatever the system is). Kept in the
// settings store.

#include "platform/LocaleRule.h"

#include <QString>

namespace kestova {

class SettingsStore;

enum class InterfaceLanguage { FollowSystem, SimplifiedChinese, TraditionalChinese };

inline const QString InterfaceLanguageKey = QStringLiteral("Interface/Language");

// The menu's texts. "繁體中文" is written in its traditional form already;
// the menu shows these on every system, since a user whose system shows no
// Chinese texts is the one who needs the choice.
inline const QString InterfaceLanguageTitle = QStringLiteral("界面语言");
inline const QString FollowSystemText = QStringLiteral("跟随系统");
inline const QString SimplifiedChineseText = QStringLiteral("简体中文");
inline const QString TraditionalChineseText = QStringLiteral("繁體中文");

// The rule the program follows: the system's for FollowSystem; otherwise
// the rule of a PRC or Taiwan system, with the system rule's converter (or
// GbToBig5 when it has none: a traditional choice always converts).
LocaleRule effectiveLocaleRule(const LocaleRule &system, InterfaceLanguage choice);

// Stored as "system", "zh_CN" or "zh_TW"; anything else, or nothing, reads
// as FollowSystem.
InterfaceLanguage readInterfaceLanguage(const SettingsStore &store);
// Writes the choice and pushes it out; false when the store could not.
bool writeInterfaceLanguage(SettingsStore &store, InterfaceLanguage choice);

} // namespace kestova
