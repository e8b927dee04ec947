#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace kestova::test {

// Answers every message box that opens while it lives, as a user does: a
// click on the button with the given text (or the Escape key when it is
// empty). Records what each box showed: its title, its text (and whether it
// takes it as plain or rich text) and its button texts.
class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(QString buttonText) : m_buttonText(std::move(buttonText))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(20);
    }

    struct Seen
    {
        QString title;
        QString text;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText; // how the box takes its text
    };
    QList<Seen> seen;
    // Where to save a picture of the first box before it is answered (none
    // when empty).
    QString screenshot;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        Seen s{box->windowTitle(), box->text(), {}, box->textFormat()};
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            s.buttons << button->text();
            if (button->text() == m_buttonText)
                chosen = button;
        }
        seen << s;
        m_answered = box;
        if (!screenshot.isEmpty() && seen.size() == 1)
            box->grab().save(screenshot);
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    }

    QString m_buttonText;
    QTimer m_poll;
    QPointer<QMessageBox> m_answered;
};

} // namespace kestova::test
