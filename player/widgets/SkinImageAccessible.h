#pragma once

#include <QAccessibleWidget>

namespace kestova {

class SkinImage;

// A command image as assistive technology sees it: a push button named by
// its accessible name or else its tooltip ("播放", "全屏"), whose press
// action does what a click does.
class SkinImageAccessible : public QAccessibleWidget
{
public:
    explicit SkinImageAccessible(SkinImage *image);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    SkinImage *image() const;
};

// Registers the interface for command images with Qt's accessibility, once
// per process; images that are no commands keep Qt's plain one.
void installSkinImageAccessible();

} // namespace kestova
