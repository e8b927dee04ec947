// What assistive technology sees of a DravoButton: a push button with a
// name, a description, its access key and a press action that clicks it.
#pragma once

#include <QAccessibleWidget>

namespace quorvel {

class DravoButton;

class DravoButtonAccessible : public QAccessibleWidget
{
public:
    explicit DravoButtonAccessible(DravoButton *button);

    // The host's accessibleName if it set one; otherwise the caption
    // without its access-key marks, or, for a caption of symbols alone
    // (">>"), the tooltip that says what the button does.
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    DravoButton *button() const;
};

// The interface for every DravoButton while any is alive: the factory is
// registered with the first button and removed with the last, so that a
// host that unloads the library leaves no factory behind.
namespace accessibility {
void buttonCreated();
void buttonDestroyed();
} // namespace accessibility

} // namespace quorvel
