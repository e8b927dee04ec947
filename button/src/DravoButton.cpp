// DravoButton: construction, the properties through the property table,
// the host side and painting. Pointer and keyboard input are in
// ButtonInput.cpp.
#include "DravoButtonPrivate.h"

#include <quorvel/MessagePresenter.h>
#include <quorvel/PropertyBag.h>

#include "AccessKey.h"
#include "ComponentServer.h"
#include "DravoButtonAccessible.h"
#include "EventCodes.h"
#include "QuorvelLogging.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMetaClassInfo>
#include <QPainter>

namespace quorvel {

using property::row;

namespace {

// These are the ambient values a button starts with when the host passes none. Only the font is
// filled in, from the parent when there is one and otherwise from the application; every other
// field keeps its default.
AmbientProperties ambientFrom(const QWidget *parent)
{
    AmbientProperties ambient;
    ambient.Font = parent ? parent->font() : QApplication::font();
    return ambient;
}

// The mark of a button whose thing is unavailable: a stroke two pixels wide
// from the lower left corner to the upper right one, two pixels in from the
// edges, whole pixels only.
constexpr QColor kMarkColor(210, 30, 30);
constexpr int kMarkInset = 2;

// The painter's state is saved and restored around the stroke, so the pen and render hint set here
// do not reach anything painted after it.
void paintMark(QPainter &painter, const QRect &face)
{
    // QRect's right and bottom are inclusive, so a 75 by 25 face gives a 71 by 21 inner rect and a
    // stroke from (2, 22) to (72, 2). A face too small for a 2 by 2 inner rect gets no mark; for
    // example, 5 by 5 leaves only 1 by 1.
    const QRect inner = face.adjusted(kMarkInset, kMarkInset, -kMarkInset, -kMarkInset);
    if (inner.width() < 2 || inner.height() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kMarkColor, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(inner.bottomLeft(), inner.topRight());
    painter.restore();
}

} // namespace

// Gives code outside the class read access to the stored values. Unlike the Enabled getter, this
// reports the stored Enabled field, not QWidget::isEnabled.
const ButtonProperties &propertiesOf(const DravoButton &button)
{
    return DravoButtonPrivate::get(button)->m_properties;
}

// The ambient values are taken once from the parent, at construction; later font changes on the
// parent do not reach them.
DravoButton::DravoButton(QWidget *parent) : DravoButton(ambientFrom(parent), parent) {}

DravoButton::DravoButton(const AmbientProperties &ambient, QWidget *parent)
    : QWidget(parent), d(std::make_unique<DravoButtonPrivate>(this, ambient))
{
    // The button is counted as a live object first. The first button also installs the
    // accessibility factory.
    server::objectCreated();
    accessibility::buttonCreated();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // DirectConnection runs the handler inside the emit, so whatever it writes to message and
    // Cancel is seen by the hook before the emit returns. The connection is made before the hook
    // is attached, so the first hooked message already has a receiver.
    connect(
            d->mSubClass.get(), &clsSubClass::NewMessage, this,
            [this](QWidget *hWnd, WindowMessage &message, bool &Cancel) {
                d->mSubClass_NewMessage(hWnd, message, Cancel);
            },
            Qt::DirectConnection);
    d->mSubClass->SubClassLiveHwnd(*this, true);
    // Defaults come last, after the widget attributes are set, and reach the widget through
    // applyToSurface.
    InitProperties();
}

// Teardown runs in reverse of construction. The press timer stops before the hook goes, and the
// hook is detached before its object is freed. The counters drop last, so destroying the last
// button removes the accessibility factory.
DravoButton::~DravoButton()
{
    d->m_pressTimer.stop();
    d->mSubClass->SubClassLiveHwnd(*this, false);
    d->mSubClass.reset();
    accessibility::buttonDestroyed();
    server::objectDestroyed();
}

// ---- properties ------------------------------------------------------------

// A put: the row's check, the value, what it sets on the window, the access
// key and repaint where the row asks for them, the change notification.
ControlError DravoButtonPrivate::put(const property::Row &row, const QVariant &value)
{
    using property::Check;
    using property::Show;
    // A row checked CustomPointer takes a value only while MousePointer holds the custom value.
    // Otherwise the put is dropped before any conversion and still returns None, storing nothing
    // and emitting no signal.
    if (row.check == Check::CustomPointer && m_properties.MousePointer != DravoButton::kCustomPointer)
        return ControlError::None;
    // A value the row's field cannot convert gives InvalidValue; a value that converts is then
    // checked against the row's range.
    const std::optional<QVariant> typed = row.field.convert(value);
    ControlError error = typed ? property::rangeError(row, *typed) : ControlError::InvalidValue;
    // The picture check runs only after the range check passes, and it shows the user a message
    // before the put is refused.
    if (error == ControlError::None && row.check == Check::IconOnly && rejectsPicture(typed->value<Picture>()))
        error = ControlError::InvalidPicture;
    if (error != ControlError::None) {
        qCDebug(lcQuorvel).nospace() << "put of " << row.name << " " << value << " refused: " << error;
        return error;
    }
    // The order matters. The value is stored before the surface is updated and before the access
    // key is derived from the caption. A refused put has already returned above, with nothing
    // changed and no propertyChanged.
    row.field.set(m_properties, *typed);
    applyToSurface(row.surface);
    if (row.show == Show::AccessKeyAndRepaint)
        deriveAccessKey();
    if (row.show != Show::Later)
        repaintFace();
    if (row.show == property::Show::AccessKeyAndRepaint && QAccessible::isActive()) {
        // The caption is the button's accessible name.
        QAccessibleEvent event(q, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT q->propertyChanged(QString::fromLatin1(row.name));
    return ControlError::None;
}

// One step of a load: the stored value or the row's default, converted and
// checked; a load takes any picture.
ControlError DravoButtonPrivate::load(const property::Row &row, const PropertyBag &bag)
{
    // The default handed to the bag is resolved against the ambient values. An empty optional
    // means the bag itself failed, not that the property was absent.
    const std::optional<QVariant> stored =
            bag.readProperty(QString::fromLatin1(row.name), property::resolve(row, row.stored, m_ambient));
    if (!stored) {
        qCInfo(lcQuorvel).nospace() << "load stops at " << row.name << ": the property bag cannot be read";
        return ControlError::StoreFailed;
    }
    const std::optional<QVariant> typed = row.field.convert(*stored);
    const ControlError error = typed ? property::rangeError(row, *typed) : ControlError::InvalidValue;
    if (error != ControlError::None) {
        qCInfo(lcQuorvel).nospace() << "load stops at " << row.name << ": the stored " << *stored
                                    << " gives " << error;
        return error;
    }
    // Unlike put, the custom-pointer skip comes after conversion and the range check. A bad stored
    // value for that row therefore still ends the load, even when the value would not be applied.
    if (row.check == property::Check::CustomPointer && m_properties.MousePointer != DravoButton::kCustomPointer)
        return ControlError::None;
    row.field.set(m_properties, *typed);
    applyToSurface(row.surface);
    return ControlError::None;
}

// Pushes one surface's stored value onto the QWidget. The base-class setters are called by name
// because DravoButton's own setEnabled and setFont lead back into put.
void DravoButtonPrivate::applyToSurface(property::Surface surface)
{
    switch (surface) {
    case property::Surface::None:
        return;
    case property::Surface::Enabled:
        q->QWidget::setEnabled(m_properties.Enabled);
        m_properties.Enabled = q->isEnabled(); // a disabled parent keeps it disabled
        return;
    case property::Surface::Font:
        q->QWidget::setFont(m_properties.mFont);
        return;
    case property::Surface::Pointer:
        applyMousePointer();
        return;
    }
}

// Empty pictures and icons pass. Any other type is refused with a message, shown through the
// host's presenter if it set one and otherwise in a modal message box, and the method returns
// true.
bool DravoButtonPrivate::rejectsPicture(const Picture &picture)
{
    if (picture.isEmpty() || picture.type() == Picture::Icon)
        return false;
    const QString text = QStringLiteral("无效属性值，图象必须是ICON！");
    if (m_presenter)
        m_presenter->showInformation(q, text);
    else
        MessageBoxPresenter().showInformation(q, text);
    return true;
}

void DravoButtonPrivate::applyMousePointer()
{
    // With the custom value, a MouseIcon without a handle falls back to the default cursor. A
    // value without a shape, such as 0 or one missing from cursorShapeOf's table, also gets the
    // default cursor.
    const int pointer = m_properties.MousePointer;
    if (pointer == DravoButton::kCustomPointer) {
        if (m_properties.MouseIcon.hasHandle())
            q->setCursor(QCursor(m_properties.MouseIcon.pixmap()));
        else
            q->unsetCursor();
        return;
    }
    if (const auto shape = cursorShapeOf(pointer))
        q->setCursor(*shape);
    else
        q->unsetCursor();
}

void DravoButtonPrivate::deriveAccessKey()
{
    // Nothing changes when the caption yields no key or the same key, so putting the same caption
    // again keeps its shortcut. A new key releases the old grab first, and an empty key leaves no
    // shortcut grabbed.
    const auto key = accessKeyFromCaption(m_properties.Caption);
    if (!key || *key == m_accessKey)
        return;
    if (m_shortcutId != 0) {
        q->releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    m_accessKey = *key;
    if (!m_accessKey.isEmpty()) {
        // This builds the key sequence the same way as the accessible Accelerator text, so both
        // report the same key.
        const QKeySequence sequence = QKeySequence::mnemonic(QLatin1Char('&') + m_accessKey);
        if (!sequence.isEmpty())
            m_shortcutId = q->grabShortcut(sequence);
    }
}

// Gets read the values; puts go through the property table.
AppearenceStyleConsts DravoButton::Appearance() const { return AppearenceStyleConsts(d->m_properties.Appearance); }
// These void setters discard put's ControlError. A refused value leaves the property as it was,
// visible only in the debug log.
void DravoButton::setAppearance(AppearenceStyleConsts value) { d->put(row("Appearance"), int(value)); }
Picture DravoButton::Picture() const { return d->m_properties.mPicture; }
ControlError DravoButton::setPicture(const quorvel::Picture &value)
{
    return d->put(row("Picture"), QVariant::fromValue(value));
}
QString DravoButton::Caption() const { return d->m_properties.Caption; }
void DravoButton::setCaption(const QString &value) { d->put(row("Caption"), value); }
uint DravoButton::BorderColor() const { return d->m_properties.BorderColor; }
void DravoButton::setBorderColor(uint value) { d->put(row("BorderColor"), value); }
int DravoButton::HoverFillStyle() const { return d->m_properties.HoverFillStyle; }
ControlError DravoButton::setHoverFillStyle(int value) { return d->put(row("HoverFillStyle"), value); }
uint DravoButton::HoverColor() const { return d->m_properties.HoverColor; }
void DravoButton::setHoverColor(uint value) { d->put(row("HoverColor"), value); }
uint DravoButton::MouseDownColor() const { return d->m_properties.MouseDownColor; }
void DravoButton::setMouseDownColor(uint value) { d->put(row("MouseDownColor"), value); }
uint DravoButton::EdgeColor() const { return d->m_properties.EdgeColor; }
void DravoButton::setEdgeColor(uint value) { d->put(row("EdgeColor"), value); }
int DravoButton::ShadowOffSet() const { return d->m_properties.ShadowOffSet; }
ControlError DravoButton::setShadowOffSet(int value) { return d->put(row("ShadowOffSet"), value); }
uint DravoButton::ShadowColor() const { return d->m_properties.ShadowColor; }
void DravoButton::setShadowColor(uint value) { d->put(row("ShadowColor"), value); }
uint DravoButton::BackColor() const { return d->m_properties.BackColor; }
void DravoButton::setBackColor(uint value) { d->put(row("BackColor"), value); }
uint DravoButton::ForeColor() const { return d->m_properties.ForeColor; }
void DravoButton::setForeColor(uint value) { d->put(row("ForeColor"), value); }
QFont DravoButton::Font() const { return d->m_properties.mFont; }
void DravoButton::setFont(const QFont &value) { d->put(row("Font"), value); }
bool DravoButton::ShowFocus() const { return d->m_properties.ShowFocus; }
void DravoButton::setShowFocus(bool value) { d->put(row("ShowFocus"), value); }
// Reads the widget's real state, so a button stored as enabled still reports false under a
// disabled parent.
bool DravoButton::Enabled() const { return isEnabled(); }
void DravoButton::setEnabled(bool value) { d->put(row("Enabled"), value); }
AlignmentConsts DravoButton::Alignment() const { return AlignmentConsts(d->m_properties.Alignment); }
void DravoButton::setAlignment(AlignmentConsts value) { d->put(row("Alignment"), int(value)); }
Picture DravoButton::MouseIcon() const { return d->m_properties.MouseIcon; }
void DravoButton::setMouseIcon(const quorvel::Picture &value) { d->put(row("MouseIcon"), QVariant::fromValue(value)); }
int DravoButton::MousePointer() const { return d->m_properties.MousePointer; }
ControlError DravoButton::setMousePointer(int value) { return d->put(row("MousePointer"), value); }
// Tag is held outside the property values. It is therefore not written by WriteProperties, not
// reset by InitProperties, and raises no propertyChanged.
QString DravoButton::Tag() const { return d->m_tag; }
void DravoButton::setTag(const QString &value) { d->m_tag = value; }

QString DravoButton::accessKey() const { return d->m_accessKey; }

bool DravoButton::Marked() const { return d->m_marked; }

// The mark is not a table property, so it is neither saved nor announced. Setting the same value
// again skips the repaint.
void DravoButton::setMarked(bool marked)
{
    if (marked == d->m_marked)
        return;
    d->m_marked = marked;
    update();
}

// Looks up the class info keyed "Description:" plus the name, for example "Description:Caption". A
// property without such an entry gives an empty string.
QString DravoButton::propertyDescription(const char *propertyName)
{
    const QMetaObject &meta = staticMetaObject;
    const int index = meta.indexOfClassInfo(QByteArray("Description:").append(propertyName).constData());
    return index < 0 ? QString() : QString::fromUtf8(meta.classInfo(index).value());
}

QSize DravoButton::sizeHint() const { return {75, 25}; }

// ---- host side -------------------------------------------------------------

AmbientProperties DravoButton::ambientProperties() const { return d->m_ambient; }

// Only stores the values and repaints. The font and the defaults derived from the old ambient
// values are not recomputed until InitProperties runs.
void DravoButton::setAmbientProperties(const AmbientProperties &ambient)
{
    d->m_ambient = ambient;
    d->repaintFace();
}

void DravoButton::setMessagePresenter(std::shared_ptr<MessagePresenter> presenter)
{
    d->m_presenter = std::move(presenter);
}

// Resets every value to its ambient-derived default and applies each row's surface. It neither
// derives the access key nor emits propertyChanged.
void DravoButton::InitProperties()
{
    d->m_properties = initialProperties(d->m_ambient);
    for (const property::Row &r : property::kProperties)
        d->applyToSurface(r.surface);
    d->repaintFace();
}

// The table's load order; the first failure ends the load.
ControlError DravoButton::ReadProperties(const PropertyBag &bag)
{
    ControlError error = ControlError::None;
    for (const property::Row *r : property::kLoadOrder) {
        // A null entry in the load order marks where the access key is derived, after the rows
        // before it have loaded.
        if (!r) {
            d->deriveAccessKey();
            continue;
        }
        error = d->load(*r, bag);
        // Rows loaded before a failure keep their new values. The face is repainted and the first
        // error is returned either way.
        if (error != ControlError::None)
            break;
    }
    d->repaintFace();
    return error;
}

ControlError DravoButton::WriteProperties(PropertyBag &bag) const
{
    // Every row is written in table order together with its resolved default. The first refusal
    // ends the save, with the earlier rows already in the bag.
    for (const property::Row &r : property::kProperties) {
        if (!bag.writeProperty(QString::fromLatin1(r.name), r.field.get(d->m_properties),
                               property::resolve(r, r.stored, d->m_ambient))) {
            qCInfo(lcQuorvel).nospace() << "save stops at " << r.name << ": the property bag refused it";
            return ControlError::StoreFailed;
        }
    }
    return ControlError::None;
}

// ---- painting --------------------------------------------------------------

FaceState DravoButtonPrivate::faceState() const
{
    FaceState s;
    // The face always covers the whole widget, starting from the origin.
    s.mRect = {0, 0, q->width(), q->height()};
    s.mHover = mHover;
    s.mButton = mButton;
    s.mHasFocus = mHasFocus;
    s.userMode = userMode();
    return s;
}

void DravoButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Colours are translated against the widget's palette. The font is QWidget's own, which
    // applyToSurface sets from the stored font.
    DrawingSurface surface{painter, palette(), d->m_properties.ForeColor, QWidget::font()};
    // A face that fails half-way stays as drawn.
    if (!ButtonFace::repaint(surface, d->m_properties, d->faceState()))
        qCInfo(lcQuorvel) << "repaint of" << this
                          << "stopped: a colour does not translate or a coordinate leaves 32 bits";
    // The mark is painted after the face, whether or not the face finished.
    if (d->m_marked)
        paintMark(painter, rect());
}

void DravoButton::changeEvent(QEvent *event)
{
    // Keeps the stored Enabled in step when the enabled state changes outside put, such as when a
    // parent is enabled or disabled.
    if (event->type() == QEvent::EnabledChange)
        d->m_properties.Enabled = isEnabled();
    QWidget::changeEvent(event);
}

} // namespace quorvel
