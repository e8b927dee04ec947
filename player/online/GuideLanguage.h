#pragma once

// Which of a guide element's language variants to keep. Titles, sub-titles
// and descriptions may come several times with a lang attribute; a Chinese
// user reads the Chinese one, in the script of the system's locale first.

#include <QString>
#include <QStringView>

#include <climits>

namespace kestova {

// The Chinese script the user reads: traditional on a Taiwan system.
enum class GuideScript { Simplified, Traditional };

// How well a lang attribute ("zh-CN", "zh_CN", "zh-Hans", "zh", "zh-TW",
// "zh-Hant", "en", none) suits script: lower is better. Simplified: zh-CN,
// zh-Hans, zh-SG, zh, then zh-TW, zh-Hant, zh-HK, other Chinese, anything
// else. Traditional: zh-TW, zh-Hant, zh-HK, zh, then zh-CN, zh-Hans, zh-SG,
// other Chinese, anything else.
int languageRank(QStringView lang, GuideScript script);

// The best-suited of the variants offered so far: the lowest rank, the
// first offered among equals.
class LanguageChoice
{
public:
    explicit LanguageChoice(GuideScript script = GuideScript::Simplified) : m_script(script) {}

    void offer(QStringView lang, QString text) { offer(languageRank(lang, m_script), std::move(text)); }
    // A variant whose rank is known already.
    void offer(int rank, QString text)
    {
        if (rank < m_rank) {
            m_rank = rank;
            m_text = std::move(text);
        }
    }
    void clear()
    {
        m_text.clear();
        m_rank = INT_MAX;
    }
    bool isEmpty() const { return m_rank == INT_MAX; }
    QString &text() { return m_text; }

private:
    GuideScript m_script;
    QString m_text;
    int m_rank = INT_MAX;
};

} // namespace kestova
