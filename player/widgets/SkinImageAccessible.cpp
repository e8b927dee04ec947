/*
 * Exposes command SkinImages to Qt accessibility as push buttons. A factory, registered once,
 * accepts an object only when its class name matches SkinImage and it is a command, so other
 * images keep Qt's default interface. The name comes from the accessible name or else the tooltip,
 * and the press action calls the image's press() while it is enabled.
 */
#include "widgets/SkinImageAccessible.h"

#include "widgets/SkinImage.h"

namespace kestova {
namespace {

QAccessibleInterface *skinImageInterface(const QString &className, QObject *object)
{
    // The static_cast below relies on this class-name and widget check.
    if (className != QLatin1String(SkinImage::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    auto *image = static_cast<SkinImage *>(object);
    // The command flag is read when Qt asks; nullptr lets Qt fall back to its plain interface.
    return image->isCommand() ? new SkinImageAccessible(image) : nullptr;
}

} // namespace

SkinImageAccessible::SkinImageAccessible(SkinImage *image) : QAccessibleWidget(image, QAccessible::Button) {}

SkinImage *SkinImageAccessible::image() const
{
    return static_cast<SkinImage *>(widget());
}

QString SkinImageAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = image()->accessibleName();
        return name.isEmpty() ? image()->toolTip() : name;
    }
    return QAccessibleWidget::text(t);
}

QStringList SkinImageAccessible::actionNames() const
{
    QStringList names;
    // Press is offered only while enabled, and doAction checks again because the state can change
    // between the two calls.
    if (widget()->isEnabled())
        names << pressAction();
    names << QAccessibleWidget::actionNames();
    return names;
}

void SkinImageAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        if (widget()->isEnabled())
            image()->press();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList SkinImageAccessible::keyBindingsForAction(const QString &actionName) const
{
    return actionName == pressAction() ? QStringList() : QAccessibleWidget::keyBindingsForAction(actionName);
}

void installSkinImageAccessible()
{
    // A function-local static runs the lambda once, even across threads, so repeated
    // setCommand(true) calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&skinImageInterface);
        return true;
    }();
    (void)installed;
}

} // namespace kestova
