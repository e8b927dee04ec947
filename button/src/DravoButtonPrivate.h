// The private side of DravoButton: the property values, the pointer and
// focus state, the access key, the press timer and the window hook.
#pragma once

#include <quorvel/DravoButton.h>

#include "ButtonFace.h"
#include "ButtonProperties.h"
#include "SubClass.h"

#include <QBasicTimer>
#include <QPoint>

#include <memory>
#include <optional>

class QEnterEvent;
class QMouseEvent;

namespace quorvel {

class DravoButtonPrivate
{
public:
    DravoButtonPrivate(DravoButton *q, const AmbientProperties &ambient)
        : q(q), m_ambient(ambient), mSubClass(std::make_unique<clsSubClass>())
    {
    }

    static const DravoButtonPrivate *get(const DravoButton &button) { return button.d.get(); }

    // Properties, all through the property table.
    ControlError put(const property::Row &row, const QVariant &value);
    ControlError load(const property::Row &row, const PropertyBag &bag);
    void applyToSurface(property::Surface surface);
    bool rejectsPicture(const Picture &picture);
    void deriveAccessKey();
    void applyMousePointer();
    void repaintFace() { q->update(); }
    FaceState faceState() const;
    bool userMode() const { return m_ambient.UserMode; }

    // Pointer state.
    void pointerMoved(int button, int shift, float x, float y);
    void buttonPressed(int button, int shift, float x, float y);
    void buttonReleased(int button, int shift, float x, float y);
    void captureReleased();
    void pointerArrived(const QEnterEvent &event);
    bool isArrivalRepeat(const QMouseEvent &move);
    void mSubClass_NewMessage(QWidget *hWnd, WindowMessage &message, bool &Cancel);

    DravoButton *const q;
    AmbientProperties m_ambient;
    ButtonProperties m_properties;
    QString m_tag;
    bool m_marked = false;

    bool mHover = false;
    int mButton = 0; // 0 none, 1 left, 2 right, 4 middle
    bool mRepeat = false;
    bool mHasFocus = false;
    bool mLeaveSeen = false;
    // Where a pointer that arrived without moving was handed on as a move:
    // the window system's own move to that same point, if one follows, is
    // the same move and is not reported twice.
    std::optional<QPoint> m_arrival;

    QString m_accessKey;
    int m_shortcutId = 0;
    QBasicTimer m_pressTimer;
    std::unique_ptr<clsSubClass> mSubClass;
    std::shared_ptr<MessagePresenter> m_presenter;
};

} // namespace quorvel
