#pragma once

#include "platform/LocaleRule.h"
#include "platform/QuestionPresenter.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kestova {

// A modal question box with OK and Cancel and the program's title over the
// given window. Its buttons read "确定" and "取消" on Chinese systems (by the
// locale rule) and "OK" and "Cancel" elsewhere. OK is the default (Enter
// confirms what the user just asked for); Escape and closing cancel.
class MessageBoxQuestion final : public QuestionPresenter
{
public:
    MessageBoxQuestion(QWidget *parent, LocaleRule rule, QString title = QStringLiteral("Kestova"))
        : m_parent(parent), m_rule(std::move(rule)), m_title(std::move(title))
    {
    }
    bool confirm(const QString &text) override;

private:
    QPointer<QWidget> m_parent;
    LocaleRule m_rule;
    QString m_title;
};

} // namespace kestova
