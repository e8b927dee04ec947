/*
 * Shows a modal OK/Cancel question over the parent window with the text as plain text and button
 * labels chosen by the locale rule, and answers whether OK closed it.
 */
#include "platform/MessageBoxQuestion.h"

#include "platform/PlainTextWidgets.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kestova {

bool MessageBoxQuestion::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, m_title, QString(), QMessageBox::Ok | QMessageBox::Cancel, m_parent.data());
    setPlainMessage(box, text);
    // On Chinese systems both labels go through the rule's convert before they are shown.
    const bool chinese = m_rule.isChinese();
    box.button(QMessageBox::Ok)->setText(chinese ? m_rule.convert(QStringLiteral("确定")) : QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(chinese ? m_rule.convert(QStringLiteral("取消")) : QStringLiteral("Cancel"));
    // The question follows what the user just asked for: Enter says yes.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace kestova
