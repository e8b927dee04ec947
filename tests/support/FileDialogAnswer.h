#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace kestova::test {

// Answers the file dialog that opens next as a user does: types the file's
// full path into its name field and confirms, or cancels when there is no
// file. Polls, since the dialog opens inside the call under test, and goes
// on until the dialog has closed.
class FileDialogAnswer
{
public:
    explicit FileDialogAnswer(QString file) : m_file(std::move(file))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(20);
    }
    QStringList filtersSeen;

private:
    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            filtersSeen = dialog->nameFilters();
            if (m_file.isEmpty()) {
                dialog->reject();
            } else {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(m_file);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
            return;
        }
    }

    QString m_file;
    QTimer m_poll;
};


} // namespace kestova::test
