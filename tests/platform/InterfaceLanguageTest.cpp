// The interface language choice: the rule the program follows for each
// system and choice, and the choice kept in the settings.

#include "platform/InterfaceLanguage.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestova;

namespace {

// Marks what a converter touched, so the test sees which one ran.
QString marked(const QString &text)
{
    // The brackets make the output differ from the input, so a bracketed result shows that the
    // converter passed into the rule did the work.
    return QStringLiteral("[") + text + QStringLiteral("]");
}

} // namespace

// Each case pairs a system locale and a choice with the locale the rule ends up with and what
// apply() returns; an empty optional means apply() gives nothing for the text.
TEST(InterfaceLanguage, TheChoiceDecidesTheRuleOnEverySystem)
{
    using L = InterfaceLanguage;
    const QString fish = QStringLiteral("鱼");
    const struct
    {
        std::uint32_t system;
        L choice;
        std::uint32_t effective;
        std::optional<QString> shown; // what apply() sets for "鱼"
    } cases[] = {
        {LocaleChinesePrc, L::FollowSystem, LocaleChinesePrc, fish},
        {LocaleChineseTaiwan, L::FollowSystem, LocaleChineseTaiwan, marked(fish)},
        {LocaleEnglishUs, L::FollowSystem, LocaleEnglishUs, std::nullopt},
        {LocaleChineseHongKong, L::FollowSystem, LocaleChineseHongKong, std::nullopt},
        {LocaleChinesePrc, L::SimplifiedChinese, LocaleChinesePrc, fish},
        {LocaleChineseTaiwan, L::SimplifiedChinese, LocaleChinesePrc, fish},
        {LocaleEnglishUs, L::SimplifiedChinese, LocaleChinesePrc, fish},
        {LocaleChineseHongKong, L::SimplifiedChinese, LocaleChinesePrc, fish},
        {LocaleChinesePrc, L::TraditionalChinese, LocaleChineseTaiwan, marked(fish)},
        {LocaleChineseTaiwan, L::TraditionalChinese, LocaleChineseTaiwan, marked(fish)},
        {LocaleEnglishUs, L::TraditionalChinese, LocaleChineseTaiwan, marked(fish)},
        {0x411, L::TraditionalChinese, LocaleChineseTaiwan, marked(fish)},
    };
    // Every system rule carries the marking converter, so a bracketed result shows the system's
    // converter ran and a plain one shows the text was left as it was.
    for (const auto &c : cases) {
        const LocaleRule system{c.system, marked};
        const LocaleRule rule = effectiveLocaleRule(system, c.choice);
        EXPECT_EQ(rule.SystemLocale, c.effective) << std::hex << c.system << " choice " << int(c.choice);
        EXPECT_EQ(rule.apply(fish), c.shown) << std::hex << c.system << " choice " << int(c.choice);
    }
}

TEST(InterfaceLanguage, TraditionalConvertsEvenWithoutTheSystemsConverter)
{
    // A rule made without a converter (as on a system that never needed
    // one) still shows traditional forms when they are chosen.
    const LocaleRule system{LocaleEnglishUs, {}};
    const LocaleRule rule = effectiveLocaleRule(system, InterfaceLanguage::TraditionalChinese);
    // Even with no converter from the system, the chosen traditional rule still converts, while
    // the simplified one returns the text unchanged.
    EXPECT_EQ(rule.apply(QStringLiteral("鱼")), QStringLiteral("魚"));
    EXPECT_EQ(effectiveLocaleRule(system, InterfaceLanguage::SimplifiedChinese).apply(QStringLiteral("鱼")),
              QStringLiteral("鱼"));
}

// Per the cases, a stored string is trimmed and matched without regard to case; unknown strings,
// an empty string, a non-string value and no value at all all give FollowSystem.
TEST(InterfaceLanguage, ReadFromTheSettings)
{
    using L = InterfaceLanguage;
    const struct
    {
        std::optional<QVariant> stored;
        L choice;
    } cases[] = {
        {std::nullopt, L::FollowSystem},
        {QStringLiteral("system"), L::FollowSystem},
        {QStringLiteral("zh_CN"), L::SimplifiedChinese},
        {QStringLiteral(" ZH_tw "), L::TraditionalChinese},
        {QStringLiteral("en_US"), L::FollowSystem},
        {QStringLiteral(""), L::FollowSystem},
        {QVariant(2), L::FollowSystem},
    };
    for (const auto &c : cases) {
        MemorySettingsStore store;
        if (c.stored)
            store.values[InterfaceLanguageKey] = *c.stored;
        EXPECT_EQ(readInterfaceLanguage(store), c.choice) << (c.stored ? c.stored->toString().toStdString() : "none");
    }
}

// Each choice is written through one store, closed at the end of its block, then read back through
// a fresh store on the same file; the stored value must be a string, FollowSystem included.
TEST(InterfaceLanguage, SurvivesAStoreOpenedAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("Kestova.ini");
    for (const InterfaceLanguage choice : {InterfaceLanguage::TraditionalChinese, InterfaceLanguage::SimplifiedChinese,
                                           InterfaceLanguage::FollowSystem}) {
        {
            QtSettingsStore store(ini);
            ASSERT_TRUE(writeInterfaceLanguage(store, choice));
        }
        QtSettingsStore again(ini);
        EXPECT_EQ(readInterfaceLanguage(again), choice);
        EXPECT_TRUE(SettingsStore::isString(again.value(InterfaceLanguageKey)));
    }
}
