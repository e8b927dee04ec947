// Saving and loading a DravoButton through property bags: the order and
// defaults of both directions, and round trips through the INI store.
#include <quorvel/IniPropertyBag.h>
#include <quorvel/PropertyBag.h>

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// A memory bag that logs the order of reads and writes.
class LoggingBag : public MemoryPropertyBag
{
public:
    // mutable because lookup is const.
    mutable std::vector<QString> reads;
    std::vector<QString> writes;
    // The qualified call goes to the base store directly, not the override, so setting up a bag
    // adds nothing to writes.
    void put(const QString &name, const QVariant &value) { MemoryPropertyBag::store(name, value); }

protected:
    // Each lookup is logged in order, whether or not the name is present.
    bool lookup(const QString &name, QVariant *out) const override
    {
        reads.push_back(name);
        return MemoryPropertyBag::lookup(name, out);
    }
    bool store(const QString &name, const QVariant &value) override
    {
        writes.push_back(name);
        return MemoryPropertyBag::store(name, value);
    }
    // Removes are logged with stores, so writes names each property in save order whether the bag
    // kept it or dropped it.
    bool remove(const QString &name) override
    {
        writes.push_back(name);
        return MemoryPropertyBag::remove(name);
    }
};

// A bag whose store fails after a number of writes.
class FailingBag : public MemoryPropertyBag
{
public:
    explicit FailingBag(int okWrites) : m_left(okWrites) {}

protected:
    // The post-decrement lets exactly okWrites calls through. With 2, the first two stores or
    // removes pass and every later one fails.
    bool store(const QString &n, const QVariant &v) override { return m_left-- > 0 && MemoryPropertyBag::store(n, v); }
    bool remove(const QString &n) override { return m_left-- > 0 && MemoryPropertyBag::remove(n); }

private:
    int m_left;
};

std::vector<QString> names(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *n : list)
        out.push_back(QString::fromLatin1(n));
    return out;
}

TEST(Persistence, BagStoresOnlyValuesThatDifferFromTheirDefaults)
{
    MemoryPropertyBag bag;
    // A value equal to its default is not stored, yet the call succeeds. Writing the default after
    // a different value removes the entry again.
    EXPECT_TRUE(bag.writeProperty(QStringLiteral("A"), 5, 5));
    EXPECT_FALSE(bag.contains(QStringLiteral("A")));
    EXPECT_TRUE(bag.writeProperty(QStringLiteral("A"), 6, 5));
    EXPECT_EQ(bag.readProperty(QStringLiteral("A"), 5), QVariant(6));
    // 5u and 5 count as equal across integer types.
    EXPECT_TRUE(bag.writeProperty(QStringLiteral("A"), 5u, 5)); // same value, other integer type
    EXPECT_FALSE(bag.contains(QStringLiteral("A")));
    // A missing name reads as the default passed in.
    EXPECT_EQ(bag.readProperty(QStringLiteral("Missing"), QStringLiteral("d")), QVariant(QStringLiteral("d")));
}

TEST(Persistence, SaveOrderAndANewInstanceStoresNoHoverStyleValue)
{
    DravoButton b;
    LoggingBag bag;
    ASSERT_EQ(b.WriteProperties(bag), ControlError::None);
    // Save order differs from load order: Font comes before Picture, and MouseIcon before
    // MousePointer.
    EXPECT_EQ(bag.writes, names({"Font", "Picture", "Caption", "BackColor", "Enabled", "ForeColor",
                                 "MouseIcon", "MousePointer", "Appearance", "ShowFocus", "HoverColor",
                                 "MouseDownColor", "EdgeColor", "ShadowOffSet", "ShadowColor",
                                 "BorderColor", "Alignment", "HoverFillStyle"}));
    // A new instance's ForeColor is the ambient button-text colour, which is
    // also the saved default, so nothing at all is stored.
    EXPECT_TRUE(bag.values().isEmpty()) << bag.values().keys().join(u',').toStdString();
}

TEST(Persistence, ForeColorDefaultOfSaveDiffersFromTheNewInstanceValue)
{
    AmbientProperties ambient;
    ambient.ForeColor = 0x00112233; // the host's ambient foreground
    DravoButton b(ambient);
    EXPECT_EQ(b.ForeColor(), 0x00112233u);
    MemoryPropertyBag bag;
    ASSERT_EQ(b.WriteProperties(bag), ControlError::None);
    // The ambient ForeColor differs from the saved default, so ForeColor is the only key stored.
    EXPECT_EQ(bag.values().keys(), QStringList{QStringLiteral("ForeColor")});

    // Loading a bag without ForeColor gives the system button-text colour,
    // not the ambient colour.
    DravoButton loaded(ambient);
    ASSERT_EQ(loaded.ReadProperties(MemoryPropertyBag()), ControlError::None);
    EXPECT_EQ(loaded.ForeColor(), 0x80000012u);
}

TEST(Persistence, LoadOrderAndDefaults)
{
    LoggingBag bag;
    AmbientProperties ambient;
    ambient.BackColor = 0x00ABCDEF;
    DravoButton b(ambient);
    // Each value set here differs from its load default. After loading an empty bag every one is
    // reset, not kept.
    b.setCaption(QStringLiteral("&Old"));
    b.setAppearance(bt3D);
    b.setShadowOffSet(9);
    b.setHoverFillStyle(4);
    ASSERT_EQ(b.ReadProperties(bag), ControlError::None);
    EXPECT_EQ(bag.reads, names({"Picture", "Font", "Caption", "BackColor", "Enabled", "ForeColor",
                                "MousePointer", "MouseIcon", "Appearance", "ShowFocus", "HoverColor",
                                "MouseDownColor", "EdgeColor", "ShadowOffSet", "ShadowColor",
                                "BorderColor", "Alignment", "HoverFillStyle"}));
    EXPECT_EQ(b.Caption(), QString());
    // The key stays "o" from "&Old".
    EXPECT_EQ(b.accessKey(), QStringLiteral("o")); // an empty caption marks no key
    EXPECT_EQ(b.Appearance(), btXP);
    EXPECT_EQ(b.ShadowOffSet(), 2);
    EXPECT_EQ(b.HoverFillStyle(), 0);
    // The BackColor default comes from the ambient value.
    EXPECT_EQ(b.BackColor(), 0x00ABCDEFu);
    EXPECT_EQ(b.BorderColor(), 0x9C8181u);
}

TEST(Persistence, MouseIconIsLoadedOnlyWithCustomPointer)
{
    const Picture icon = Picture::fromIcon(testIconPixmap());
    // The stored icon is taken only when the pointer is kCustomPointer. That is also why the load
    // reads MousePointer before MouseIcon.
    for (const int pointer : {0, 2, DravoButton::kCustomPointer}) {
        LoggingBag bag;
        bag.put(QStringLiteral("MousePointer"), pointer);
        bag.put(QStringLiteral("MouseIcon"), QVariant::fromValue(icon));
        DravoButton b;
        ASSERT_EQ(b.ReadProperties(bag), ControlError::None);
        EXPECT_EQ(b.MousePointer(), pointer);
        EXPECT_EQ(b.MouseIcon() == icon, pointer == DravoButton::kCustomPointer) << pointer;
    }
}

TEST(Persistence, LoadSkipsThePictureCheckAndReportsBadValues)
{
    DravoButton b;
    auto presenter = std::make_shared<RecordingPresenter>();
    b.setMessagePresenter(presenter);
    MemoryPropertyBag bitmapBag;
    bitmapBag.writeProperty(QStringLiteral("Picture"), QVariant::fromValue(Picture::fromBitmap(testIconPixmap())),
                            QVariant::fromValue(Picture()));
    // A bitmap picture loads with no error, and no message goes through the presenter.
    ASSERT_EQ(b.ReadProperties(bitmapBag), ControlError::None);
    EXPECT_EQ(b.Picture().type(), Picture::Bitmap);
    EXPECT_TRUE(presenter->messages.empty());

    const struct
    {
        const char *name;
        QVariant value;
        ControlError error;
    } bad[] = {
        {"Appearance", QStringLiteral("wide"), ControlError::InvalidValue},
        {"Enabled", QStringLiteral("perhaps"), ControlError::InvalidValue},
        {"HoverFillStyle", 40000, ControlError::Overflow},
        {"MousePointer", -40000, ControlError::Overflow},
        {"Picture", 12, ControlError::InvalidValue},
    };
    for (const auto &c : bad) {
        MemoryPropertyBag bag;
        // A null QVariant default makes writeProperty store the bad value whatever it is. A fresh
        // control then loads just that one property.
        bag.writeProperty(QString::fromLatin1(c.name), c.value, QVariant());
        DravoButton fresh;
        EXPECT_EQ(fresh.ReadProperties(bag), c.error) << c.name;
    }
}

TEST(Persistence, SaveReportsAStoreThatFails)
{
    DravoButton b;
    b.setCaption(QStringLiteral("x"));
    // Caption is third in save order. With two writes allowed, the Font and Picture writes use
    // them up, the Caption store fails, and WriteProperties reports StoreFailed.
    FailingBag bag(2);
    EXPECT_EQ(b.WriteProperties(bag), ControlError::StoreFailed);
}

TEST(Persistence, IniRoundTripKeepsEveryValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("form.ini"));
    const Picture icon = Picture::fromIcon(testIconPixmap());
    const QFont font(QStringLiteral("Serif"), 15, QFont::Bold);

    // Every property gets a value other than its default, including system colours and negative
    // numbers, so the round trip covers each of them.
    DravoButton saved;
    saved.setFont(font);
    ASSERT_EQ(saved.setPicture(icon), ControlError::None);
    saved.setCaption(QStringLiteral("频道 &1"));
    saved.setBackColor(0x00102030);
    saved.setEnabled(false);
    saved.setForeColor(0x80000008);
    ASSERT_EQ(saved.setMousePointer(DravoButton::kCustomPointer), ControlError::None);
    saved.setMouseIcon(icon);
    saved.setAppearance(btXPplus);
    saved.setShowFocus(true);
    saved.setHoverColor(1);
    saved.setMouseDownColor(2);
    saved.setEdgeColor(3);
    saved.setShadowOffSet(-4);
    saved.setShadowColor(5);
    saved.setBorderColor(0x80000010);
    saved.setAlignment(alnRightBottom);
    ASSERT_EQ(saved.setHoverFillStyle(-7), ControlError::None);
    {
        IniPropertyBag bag(file, QStringLiteral("ChangeChannel_1"));
        ASSERT_EQ(saved.WriteProperties(bag), ControlError::None);
        // sync writes the section to the file before a second bag reads it back.
        ASSERT_TRUE(bag.sync());
    }

    IniPropertyBag bag(file, QStringLiteral("ChangeChannel_1"));
    DravoButton loaded;
    ASSERT_EQ(loaded.ReadProperties(bag), ControlError::None);
    EXPECT_EQ(loaded.Font(), font);
    // The loaded Font is also applied as the widget's own font.
    EXPECT_EQ(loaded.font(), font);
    EXPECT_EQ(loaded.Picture(), icon);
    EXPECT_EQ(loaded.Picture().type(), Picture::Icon);
    EXPECT_EQ(loaded.Caption(), QStringLiteral("频道 &1"));
    EXPECT_EQ(loaded.accessKey(), QStringLiteral("1"));
    EXPECT_EQ(loaded.BackColor(), 0x00102030u);
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.ForeColor(), 0x80000008u);
    EXPECT_EQ(loaded.MousePointer(), DravoButton::kCustomPointer);
    EXPECT_EQ(loaded.MouseIcon(), icon);
    // The custom pointer with its icon gives the widget a bitmap cursor.
    EXPECT_EQ(loaded.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(loaded.Appearance(), btXPplus);
    EXPECT_TRUE(loaded.ShowFocus());
    EXPECT_EQ(loaded.HoverColor(), 1u);
    EXPECT_EQ(loaded.MouseDownColor(), 2u);
    EXPECT_EQ(loaded.EdgeColor(), 3u);
    EXPECT_EQ(loaded.ShadowOffSet(), -4);
    EXPECT_EQ(loaded.ShadowColor(), 5u);
    EXPECT_EQ(loaded.BorderColor(), 0x80000010u);
    EXPECT_EQ(loaded.Alignment(), alnRightBottom);
    EXPECT_EQ(loaded.HoverFillStyle(), -7);

    // Saving the loaded control again gives the same file section.
    MemoryPropertyBag first, second;
    saved.WriteProperties(first);
    loaded.WriteProperties(second);
    // Only the sets of stored keys are compared, not their values.
    EXPECT_EQ(first.values().keys(), second.values().keys());
}

} // namespace

// A stored shadow offset that would carry the icon's shadow past 32-bit
// coordinates is refused like any other overflow, and the control keeps
// its offset; the largest one the control takes loads.
TEST(Persistence, IniShadowOffSetBeyondTheCoordinateRangeOverflows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("form.ini"));
    // The cases sit just inside and just outside plus and minus kMax.
    constexpr qint64 kMax = DravoButton::kMaxShadowOffSet;
    const struct
    {
        qint64 stored;
        ControlError error;
    } cases[] = {
        {2000000000, ControlError::Overflow}, {-2000000000, ControlError::Overflow},
        {kMax + 1, ControlError::Overflow},   {-kMax - 1, ControlError::Overflow},
        {kMax, ControlError::None},           {-kMax, ControlError::None},
    };
    for (const auto &c : cases) {
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("b/ShadowOffSet"), QString::number(c.stored));
        }
        IniPropertyBag bag(file, QStringLiteral("b"));
        DravoButton loaded;
        // A picture and a size are set so that the final grab draws the icon's shadow at the held
        // offset.
        loaded.setPicture(Picture::fromIcon(testIconPixmap()));
        loaded.resize(100, 30);
        EXPECT_EQ(loaded.ReadProperties(bag), c.error) << c.stored;
        // A refused load leaves the offset at 2, the new instance's value.
        EXPECT_EQ(loaded.ShadowOffSet(), c.error == ControlError::None ? int(c.stored) : 2) << c.stored;
        loaded.grab(); // the face is drawn with whatever offset it holds
    }
}

// Stored texts are read as what the property is, so a caption that looks like
// a stored picture or font comes back as written.
TEST(Persistence, IniCaptionsThatLookLikeStoredValuesStayText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("form.ini"));
    // Both captions are written to the same file section, so the second run replaces the first.
    for (const QString &caption : {QStringLiteral("font:Arial"), QStringLiteral("picture:xyz")}) {
        SCOPED_TRACE(caption.toStdString());
        DravoButton saved;
        saved.setCaption(caption);
        {
            // The writing bag goes out of scope before the reading bag opens the same section.
            IniPropertyBag bag(file, QStringLiteral("b"));
            ASSERT_EQ(saved.WriteProperties(bag), ControlError::None);
        }
        IniPropertyBag bag(file, QStringLiteral("b"));
        DravoButton loaded;
        ASSERT_EQ(loaded.ReadProperties(bag), ControlError::None);
        EXPECT_EQ(loaded.Caption(), caption);
    }
}
