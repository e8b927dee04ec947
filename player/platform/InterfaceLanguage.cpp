/*
 * Maps the stored language choice to and from its settings text and turns a choice into the locale
 * rule the program follows.
 */
#include "platform/InterfaceLanguage.h"

#include "platform/GB2BIG5.h"
#include "platform/SettingsStore.h"

#include <array>
#include <utility>

namespace kestova {

namespace {

constexpr std::array<std::pair<InterfaceLanguage, const char *>, 3> StoredNames{{
    {InterfaceLanguage::FollowSystem, "system"},
    {InterfaceLanguage::SimplifiedChinese, "zh_CN"},
    {InterfaceLanguage::TraditionalChinese, "zh_TW"},
}};

} // namespace

LocaleRule effectiveLocaleRule(const LocaleRule &system, InterfaceLanguage choice)
{
    // Starts from a copy of the system rule, so its converter is kept whatever the choice.
    LocaleRule rule = system;
    switch (choice) {
    case InterfaceLanguage::FollowSystem:
        return rule;
    case InterfaceLanguage::SimplifiedChinese:
        rule.SystemLocale = LocaleChinesePrc;
        return rule;
    case InterfaceLanguage::TraditionalChinese:
        rule.SystemLocale = LocaleChineseTaiwan;
        if (!rule.toBig5)
            rule.toBig5 = [](const QString &text) { return GbToBig5(text); };
        return rule;
    }
    // Reached only for a value outside the enum's three choices, which gets the system rule
    // unchanged.
    return rule;
}

InterfaceLanguage readInterfaceLanguage(const SettingsStore &store)
{
    const std::optional<QVariant> value = store.value(InterfaceLanguageKey);
    if (!value)
        return InterfaceLanguage::FollowSystem;
    // Compared trimmed and without case: " ZH_tw " reads as TraditionalChinese.
    const QString text = value->toString().trimmed();
    for (const auto &[choice, name] : StoredNames) {
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return choice;
    }
    return InterfaceLanguage::FollowSystem;
}

bool writeInterfaceLanguage(SettingsStore &store, InterfaceLanguage choice)
{
    for (const auto &[c, name] : StoredNames) {
        // A choice outside the table writes nothing, yet the store is still synced and its result
        // returned.
        if (c == choice)
            store.setString(InterfaceLanguageKey, QString::fromLatin1(name));
    }
    return store.sync();
}

} // namespace kestova
