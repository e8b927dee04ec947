/*
 * Gives assistive technology a push-button view of each DravoButton. The name comes from the
 * caption or the tooltip, the pressed and hot-tracked state from the button's pointer state, a
 * press action emits Click, and the access key is that action's key binding. The factory that
 * creates these views is installed when the first button is built and removed when the last one is
 * destroyed, counted in liveButtons.
 */
#include "DravoButtonAccessible.h"

#include <quorvel/DravoButton.h>

#include <QKeySequence>

namespace quorvel {
namespace {

// The caption as read aloud: "&&" is an ampersand, a single '&' marks the
// access key and is not read.
QString withoutAccessMarks(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    // For example, "Save && E&xit" reads as "Save & Exit", and a lone '&' at the very end is
    // dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                text += caption[++i];
            continue;
        }
        text += caption[i];
    }
    return text;
}

bool hasLetterOrDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

QAccessibleInterface *dravoButtonInterface(const QString &className, QObject *object)
{
    // Returning null leaves the object to other factories and to Qt's own interfaces.
    if (className != QLatin1String(DravoButton::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new DravoButtonAccessible(static_cast<DravoButton *>(object));
}

int liveButtons = 0;

} // namespace

DravoButtonAccessible::DravoButtonAccessible(DravoButton *button) : QAccessibleWidget(button, QAccessible::Button)
{
}

DravoButton *DravoButtonAccessible::button() const
{
    return static_cast<DravoButton *>(widget());
}

QString DravoButtonAccessible::text(QAccessible::Text t) const
{
    const DravoButton *b = button();
    switch (t) {
    case QAccessible::Name: {
        if (!b->accessibleName().isEmpty())
            return b->accessibleName();
        const QString caption = withoutAccessMarks(b->Caption());
        if (hasLetterOrDigit(caption) || b->toolTip().isEmpty())
            return caption;
        return b->toolTip();
    }
    case QAccessible::Accelerator:
        return b->accessKey().isEmpty()
            ? QString()
            : QKeySequence(QKeySequence::mnemonic(QLatin1Char('&') + b->accessKey())).toString(QKeySequence::NativeText);
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State DravoButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Only the left button, code 1, counts as pressed.
    s.pressed = button()->pressedButton() == 1;
    s.hotTracked = button()->hoverState();
    return s;
}

QStringList DravoButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers no press action, and doAction ignores one that is sent anyway.
    if (widget()->isEnabled())
        names << pressAction();
    names << QAccessibleWidget::actionNames();
    return names;
}

void DravoButtonAccessible::doAction(const QString &actionName)
{
    // Pressing it does what a click does: the button raises Click.
    if (actionName == pressAction()) {
        if (widget()->isEnabled())
            Q_EMIT button()->Click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList DravoButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction()) {
        const QString key = text(QAccessible::Accelerator);
        return key.isEmpty() ? QStringList() : QStringList{key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

namespace accessibility {

void buttonCreated()
{
    // One counter drives both install and removal, so the factory stays while any button lives and
    // is removed exactly once.
    if (liveButtons++ == 0)
        QAccessible::installFactory(&dravoButtonInterface);
}

void buttonDestroyed()
{
    if (--liveButtons == 0)
        QAccessible::removeFactory(&dravoButtonInterface);
}

} // namespace accessibility

} // namespace quorvel
