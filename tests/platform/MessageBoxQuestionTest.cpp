// The OK/Cancel question box, opened for real and answered by clicks.

#include "platform/MessageBoxQuestion.h"
#include "platform/SystemLocale.h"
#include "support/MessageBoxAnswer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestova;
using kestova::test::MessageBoxAnswer;

// confirm() opens a real box and blocks until MessageBoxAnswer clicks the button with the given
// text, or presses Escape when that text is empty. The answer also records every box it saw, so
// exactly one box with this title and text must appear.
TEST(MessageBoxQuestion, OkConfirmsAndCancelOrEscapeDoNot)
{
    const LocaleRule prc{LocaleChinesePrc, {}};
    // The Taiwan rule's function is applied to the button labels, which is why its expected labels
    // come back in brackets; the other rules pass no function and keep the plain labels.
    const LocaleRule taiwan{LocaleChineseTaiwan, [](const QString &s) { return QStringLiteral("[") + s + "]"; }};
    const LocaleRule english{LocaleEnglishUs, {}};
    const struct {
        const char *what;
        LocaleRule rule;
        QString click; // empty: Escape
        bool answer;
        QStringList buttons;
    } cases[] = {
        {"OK on a PRC system", prc, "确定", true, {"确定", "取消"}},
        {"Cancel on a PRC system", prc, "取消", false, {"确定", "取消"}},
        {"Escape", prc, {}, false, {"确定", "取消"}},
        {"OK on a Taiwan system", taiwan, "[确定]", true, {"[确定]", "[取消]"}},
        {"OK elsewhere", english, "OK", true, {"OK", "Cancel"}},
        {"Cancel elsewhere", english, "Cancel", false, {"OK", "Cancel"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxAnswer answer(c.click);
        MessageBoxQuestion question(nullptr, c.rule, "Kestova");
        EXPECT_EQ(question.confirm("Import?"), c.answer);
        ASSERT_EQ(answer.seen.size(), 1);
        EXPECT_EQ(answer.seen[0].title, "Kestova");
        EXPECT_EQ(answer.seen[0].text, "Import?");
        // Both lists are sorted before comparing, so only the set of labels is checked, not their
        // order in the box.
        QStringList buttons = answer.seen[0].buttons;
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }
}

TEST(MessageBoxQuestion, EnterConfirms)
{
    // Both Return and the keypad's Enter must confirm.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        bool sawBox = false;
        // confirm() runs the box's modal loop, during which this 20 ms timer keeps firing. The
        // first time it finds a visible QMessageBox as the active modal widget it presses the key,
        // and sawBox stops a second press.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || sawBox)
                return;
            sawBox = true;
            QTest::keyClick(box, key);
        });
        poll.start(20);
        MessageBoxQuestion question(nullptr, LocaleRule{LocaleChinesePrc, {}}, "Kestova");
        EXPECT_TRUE(question.confirm("Import?")) << key;
        EXPECT_TRUE(sawBox);
    }
}
