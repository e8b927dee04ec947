// The control's own property values, and the one table that describes each
// property: its stored name, its new-instance value, its default in the
// property bag, what a put checks and shows, what else it sets on the
// control's window, and its place in the load order. New instance, save,
// load, every put and the face all work from this table; the rows are in
// save order.
#pragma once

#include <quorvel/ButtonEnums.h>
#include <quorvel/Picture.h>

#include <QFont>
#include <QString>
#include <QVariant>

#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quorvel {

struct AmbientProperties;
class DravoButton;

// Everything starts as zero, empty or false; a new instance and a load set
// the values from the table.
struct ButtonProperties
{
    int Appearance = 0;
    Picture mPicture;
    QString Caption;
    OleColor BorderColor = 0;
    int HoverFillStyle = 0;
    OleColor HoverColor = 0;
    OleColor MouseDownColor = 0;
    OleColor EdgeColor = 0;
    int ShadowOffSet = 0;
    OleColor ShadowColor = 0;
    OleColor BackColor = 0;
    OleColor ForeColor = 0;
    QFont mFont;
    bool ShowFocus = false;
    bool Enabled = false; // mirrors the window's enabled state
    int Alignment = 0;
    Picture MouseIcon;
    int MousePointer = 0;
};

namespace property {

// Where a default comes from: a number (0 is also the empty text, picture
// or font), or one of the host's ambient properties.
enum class Source : quint8 { Number, AmbientBackColor, AmbientForeColor, AmbientFont };
struct Default
{
    Source source = Source::Number;
    qint64 number = 0;
};

// What a put or a load refuses or ignores.
enum class Check : quint8 {
    None,
    Int16,         // Overflow outside -32768..32767
    ShadowOffSet,  // Overflow beyond DravoButton::kMaxShadowOffSet either way
    IconOnly,      // a put takes only the empty picture or an icon; a load takes any
    CustomPointer, // ignored, without an error, while MousePointer is not 99
};

// What a put shows at once. The hover-style values show at the next hover.
enum class Show : quint8 { Later, Repaint, AccessKeyAndRepaint };

// What the value also sets on the control's window, after a put, a load
// or a new instance.
enum class Surface : quint8 { None, Enabled, Font, Pointer };

// Typed access to one member of ButtonProperties through QVariants.
struct Field
{
    QVariant (*get)(const ButtonProperties &);
    // A stored or given value in the field's type; nothing when it does not convert.
    std::optional<QVariant> (*convert)(const QVariant &);
    // Takes a value convert() produced.
    void (*set)(ButtonProperties &, const QVariant &);
    // The field's value for a numeric default.
    QVariant (*fromNumber)(qint64);
};

struct Row
{
    const char *name;
    Default initial; // a new instance
    Default stored;  // save and load
    Check check;
    Show show;
    Surface surface;
    int loadStep;
    Field field;
};

// Conversions of stored values (numbers or texts, as a bag keeps them) to a
// property's type; nothing when the value is not one of that type.
std::optional<OleColor> storedColor(const QVariant &value);
std::optional<int> storedInt(const QVariant &value);
std::optional<bool> storedBool(const QVariant &value);
std::optional<Picture> storedPicture(const QVariant &value);
std::optional<QFont> storedFont(const QVariant &value);

template <typename T>
std::optional<T> fromStored(const QVariant &value)
{
    if constexpr (std::is_same_v<T, OleColor>)
        return storedColor(value);
    else if constexpr (std::is_same_v<T, int>)
        return storedInt(value);
    else if constexpr (std::is_same_v<T, bool>)
        return storedBool(value);
    else if constexpr (std::is_same_v<T, Picture>)
        return storedPicture(value);
    else if constexpr (std::is_same_v<T, QFont>)
        return storedFont(value);
    else
        return value.value<T>();
}

template <auto Member>
struct FieldOf;

template <typename T, T ButtonProperties::*Member>
struct FieldOf<Member>
{
    static QVariant get(const ButtonProperties &p) { return QVariant::fromValue(p.*Member); }
    static std::optional<QVariant> convert(const QVariant &v)
    {
        if (const std::optional<T> typed = fromStored<T>(v))
            return QVariant::fromValue(*typed);
        return std::nullopt;
    }
    static void set(ButtonProperties &p, const QVariant &v) { p.*Member = v.value<T>(); }
    static QVariant fromNumber(qint64 n)
    {
        if constexpr (std::is_arithmetic_v<T>)
            return QVariant::fromValue(T(n));
        else
            return QVariant::fromValue(T());
    }
};

template <auto Member>
constexpr Field field()
{
    using F = FieldOf<Member>;
    return {&F::get, &F::convert, &F::set, &F::fromNumber};
}

constexpr Default number(qint64 n) { return {Source::Number, n}; }
constexpr Default kEmpty{};
constexpr Default kAmbientBackColor{Source::AmbientBackColor};
constexpr Default kAmbientForeColor{Source::AmbientForeColor};
constexpr Default kAmbientFont{Source::AmbientFont};

// Load step 17, between BorderColor and Alignment: the access key is taken
// from the loaded caption.
constexpr int kAccessKeyLoadStep = 17;
constexpr int kLoadSteps = 19;

using P = ButtonProperties;
// clang-format off
inline constexpr std::array kProperties{
//      name              new instance          stored                 check                 show                       surface           load  value
    Row{"Font",           kAmbientFont,         kAmbientFont,          Check::None,          Show::Repaint,             Surface::Font,    2,    field<&P::mFont>()},
    Row{"Picture",        kEmpty,               kEmpty,                Check::IconOnly,      Show::Repaint,             Surface::None,    1,    field<&P::mPicture>()},
    Row{"Caption",        kEmpty,               kEmpty,                Check::None,          Show::AccessKeyAndRepaint, Surface::None,    3,    field<&P::Caption>()},
    Row{"BackColor",      kAmbientBackColor,    kAmbientBackColor,     Check::None,          Show::Repaint,             Surface::None,    4,    field<&P::BackColor>()},
    Row{"Enabled",        number(true),         number(true),          Check::None,          Show::Repaint,             Surface::Enabled, 5,    field<&P::Enabled>()},
    // A new instance takes the host's foreground; the bag's default is the system button text.
    Row{"ForeColor",      kAmbientForeColor,    number(kSysButtonText),Check::None,          Show::Repaint,             Surface::None,    6,    field<&P::ForeColor>()},
    Row{"MouseIcon",      kEmpty,               kEmpty,                Check::CustomPointer, Show::Later,               Surface::Pointer, 8,    field<&P::MouseIcon>()},
    Row{"MousePointer",   number(0),            number(0),             Check::Int16,         Show::Later,               Surface::Pointer, 7,    field<&P::MousePointer>()},
    Row{"Appearance",     number(btXP),         number(btXP),          Check::None,          Show::Repaint,             Surface::None,    9,    field<&P::Appearance>()},
    Row{"ShowFocus",      number(false),        number(false),         Check::None,          Show::Later,               Surface::None,    10,   field<&P::ShowFocus>()},
    Row{"HoverColor",     number(0xD1ADAD),     number(0xD1ADAD),      Check::None,          Show::Later,               Surface::None,    11,   field<&P::HoverColor>()},
    Row{"MouseDownColor", number(0xC08080),     number(0xC08080),      Check::None,          Show::Later,               Surface::None,    12,   field<&P::MouseDownColor>()},
    Row{"EdgeColor",      number(0x800000),     number(0x800000),      Check::None,          Show::Repaint,             Surface::None,    13,   field<&P::EdgeColor>()},
    Row{"ShadowOffSet",   number(2),            number(2),             Check::ShadowOffSet,  Show::Later,               Surface::None,    14,   field<&P::ShadowOffSet>()},
    Row{"ShadowColor",    number(0x800000),     number(0x800000),      Check::None,          Show::Later,               Surface::None,    15,   field<&P::ShadowColor>()},
    Row{"BorderColor",    number(0x9C8181),     number(0x9C8181),      Check::None,          Show::Later,               Surface::None,    16,   field<&P::BorderColor>()},
    Row{"Alignment",      number(alnLeftTop),   number(alnLeftTop),    Check::None,          Show::Later,               Surface::None,    18,   field<&P::Alignment>()},
    Row{"HoverFillStyle", number(hsAlverage),   number(hsAlverage),    Check::Int16,         Show::Later,               Surface::None,    19,   field<&P::HoverFillStyle>()},
};
// clang-format on

// The row of a property, found when compiling: a name that is not in the
// table does not compile.
consteval const Row &row(std::string_view name)
{
    for (const Row &r : kProperties)
        if (name == r.name)
            return r;
    throw "not a property of the table";
}

// The rows in load order; nullptr at the access-key step.
consteval std::array<const Row *, kLoadSteps> loadOrder()
{
    std::array<const Row *, kLoadSteps> order{};
    int used = 0;
    for (const Row &r : kProperties) {
        if (r.loadStep < 1 || r.loadStep > kLoadSteps || r.loadStep == kAccessKeyLoadStep
            || order[r.loadStep - 1])
            throw "every load step is taken once";
        order[r.loadStep - 1] = &r;
        ++used;
    }
    if (used != kLoadSteps - 1)
        throw "every load step is taken once";
    return order;
}
inline constexpr std::array kLoadOrder = loadOrder();

// A default's value for the row's field.
QVariant resolve(const Row &row, const Default &value, const AmbientProperties &ambient);

// Overflow for a converted value outside the row's range (Int16 and
// ShadowOffSet rows), None otherwise.
ControlError rangeError(const Row &row, const QVariant &typed);

} // namespace property

// A new instance's values.
ButtonProperties initialProperties(const AmbientProperties &ambient);

// A control's values, for the gallery and the tests that draw its face.
const ButtonProperties &propertiesOf(const DravoButton &button);

} // namespace quorvel
