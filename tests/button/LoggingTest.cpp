// The library's diagnostics in the logging category "quorvel": nothing by
// default, and with the category switched on, the refused load, the loads
// that fall back to a default and the failing hooks.
#include <quorvel/IniPropertyBag.h>
#include <quorvel/PropertyBag.h>

#include "ButtonTestSupport.h"
#include "SubClass.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <vector>

using namespace quorvel;

namespace {

struct Logged
{
    QtMsgType type;
    QString message;
};

// Collects what the library logs while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        captured().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    const std::vector<Logged> &messages() const { return captured(); }
    bool has(QtMsgType type, std::initializer_list<const char *> parts) const
    {
        for (const Logged &m : captured()) {
            bool all = m.type == type;
            for (const char *part : parts)
                all = all && m.message.contains(QLatin1String(part));
            if (all)
                return true;
        }
        return false;
    }

private:
    static std::vector<Logged> &captured()
    {
        static std::vector<Logged> messages;
        return messages;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && qstrcmp(context.category, "quorvel") == 0)
            captured().push_back({type, message});
    }
    QtMessageHandler m_previous = nullptr;
};

// What the library has to say something about: a load that falls back to
// its defaults and stops at an offset out of range, a second hook of one
// widget, and an unhook of a widget that has ended.
void provokeDiagnostics(const QString &iniFile)
{
    {
        QSettings ini(iniFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("b/ShadowOffSet"), QStringLiteral("2000000000"));
    }
    IniPropertyBag bag(iniFile, QStringLiteral("b"));
    DravoButton button;
    EXPECT_EQ(button.ReadProperties(bag), ControlError::Overflow);

    clsSubClass hook;
    QWidget widget;
    auto ended = std::make_unique<QWidget>();
    QWidget *const dead = ended.get();
    EXPECT_TRUE(hook.SubClassHwnd(&widget, true));
    EXPECT_FALSE(hook.SubClassHwnd(&widget, true));
    EXPECT_TRUE(hook.SubClassHwnd(dead, true));
    ended.reset();
    EXPECT_FALSE(hook.SubClassHwnd(dead, false));
}

class Logging : public ::testing::Test
{
protected:
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
    QTemporaryDir dir;
};

TEST_F(Logging, SilentByDefault)
{
    ASSERT_TRUE(dir.isValid());
    LogCapture log;
    provokeDiagnostics(dir.filePath(QStringLiteral("form.ini")));
    EXPECT_TRUE(log.messages().empty()) << log.messages().front().message.toStdString();
}

TEST_F(Logging, TellsWhatFailedWhenSwitchedOn)
{
    ASSERT_TRUE(dir.isValid());
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.info=true"));
    {
        LogCapture log;
        provokeDiagnostics(dir.filePath(QStringLiteral("info.ini")));
        EXPECT_TRUE(log.has(QtInfoMsg, {"load stops at", "ShadowOffSet", "2000000000", "Overflow"}));
        EXPECT_TRUE(log.has(QtInfoMsg, {"hooked already"}));
        EXPECT_TRUE(log.has(QtInfoMsg, {"not a live widget"}));
        EXPECT_FALSE(log.has(QtDebugMsg, {"is not stored"})); // fallbacks are debug messages
    }
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.debug=true"));
    {
        LogCapture log;
        provokeDiagnostics(dir.filePath(QStringLiteral("debug.ini")));
        EXPECT_TRUE(log.has(QtDebugMsg, {"Picture", "is not stored and reads as its default"}));
        EXPECT_TRUE(log.has(QtDebugMsg, {"Caption", "is not stored and reads as its default"}));
    }
}

} // namespace
