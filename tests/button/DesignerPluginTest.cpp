// The Designer plugin, loaded as Designer loads it: it makes design-mode
// buttons and hands Designer the description strings as property tool tips.
#include <quorvel/DravoButton.h>

#include <gtest/gtest.h>

#include <QPluginLoader>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <map>

namespace {

TEST(DesignerPlugin, CreatesDesignModeButtonsWithDescribedProperties)
{
    // QUORVEL_DESIGNER_PLUGIN_PATH comes from the build. A null instance means the library or its
    // plugin metadata did not load, and errorString carries the reason.
    QPluginLoader loader(QStringLiteral(QUORVEL_DESIGNER_PLUGIN_PATH));
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), QStringLiteral("quorvel::DravoButton"));
    EXPECT_EQ(plugin->includeFile(), QStringLiteral("<quorvel/DravoButton.h>"));
    EXPECT_FALSE(plugin->isContainer());

    QWidget form;
    // The unique_ptr is declared after form, so it deletes the widget before form ends. The widget
    // leaves its parent as it goes, so form does not delete it a second time.
    std::unique_ptr<QWidget> widget(plugin->createWidget(&form));
    auto *button = qobject_cast<quorvel::DravoButton *>(widget.get());
    ASSERT_NE(button, nullptr);
    // A widget made for a Designer form reports design mode, so its UserMode is false.
    EXPECT_FALSE(button->ambientProperties().UserMode);
    EXPECT_EQ(button->parentWidget(), &form);

    std::map<QString, QString> tooltips;
    QString widgetClass;
    QXmlStreamReader xml(plugin->domXml());
    // Only start elements matter. A widget element gives the class, and each tooltip element maps
    // a property name to its description text.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("widget"))
            widgetClass = xml.attributes().value(QLatin1String("class")).toString();
        if (xml.name() == QLatin1String("tooltip"))
            tooltips[xml.attributes().value(QLatin1String("name")).toString()] =
                    xml.attributes().value(QLatin1String("value")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(widgetClass, QStringLiteral("quorvel::DravoButton"));
    // Fourteen properties carry a description. BackColor is absent from the map, so a property
    // without one gets no tooltip element.
    EXPECT_EQ(tooltips.size(), 14u);
    EXPECT_EQ(tooltips[QStringLiteral("Appearance")], QString::fromUtf8("Appearance返回/设置按钮风格"));
    EXPECT_EQ(tooltips[QStringLiteral("ShowFocus")],
              QString::fromUtf8("'ShowFocus返回/设置按钮是否在获得焦点时显示焦点（风格须设置为XPplus)\r\n"));
    EXPECT_EQ(tooltips.count(QStringLiteral("BackColor")), 0u);
}

} // namespace
