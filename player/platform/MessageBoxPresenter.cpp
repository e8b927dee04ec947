#include "platform/MessageBoxPresenter.h"

#include "platform/PlainTextWidgets.h"

#include <QMessageBox>

namespace kestova {

void MessageBoxPresenter::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, m_title, QString(), QMessageBox::Ok, m_parent.data());
    // Messages quote names, paths and lines from lists: never markup.
    setPlainMessage(box, text);
    box.exec();
}

} // namespace kestova
