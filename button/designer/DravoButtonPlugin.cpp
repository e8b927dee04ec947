/*
 * Describes the DravoButton control to Qt Designer: its class name, widget-box group, tooltip,
 * header, a drawn icon and the XML a new instance is dropped with. createWidget builds each
 * instance with ambient properties that mark design mode. domXml walks the button's meta-object
 * and turns each property description it finds into a Designer tooltip entry. initialize only sets
 * the flag that isInitialized reports.
 */
#include "DravoButtonPlugin.h"

#include <quorvel/DravoButton.h>

#include <QIcon>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>

DravoButtonPlugin::DravoButtonPlugin(QObject *parent) : QObject(parent) {}

QString DravoButtonPlugin::name() const
{
    return QStringLiteral("quorvel::DravoButton");
}

QString DravoButtonPlugin::group() const
{
    return QStringLiteral("Quorvel");
}

QString DravoButtonPlugin::toolTip() const
{
    return QString::fromUtf8("DravoButton多风格按钮控件");
}

QString DravoButtonPlugin::whatsThis() const
{
    return QStringLiteral("A custom-drawn push button with four styles, hover and pressed fills, "
                          "an icon with a shadow and an access key taken from its caption.");
}

QString DravoButtonPlugin::includeFile() const
{
    // Angle brackets: forms include it as a header of an installed library.
    return QStringLiteral("<quorvel/DravoButton.h>");
}

QIcon DravoButtonPlugin::icon() const
{
    // A 22 by 22 transparent pixmap with one outlined rectangle; the pen's extra pixel still keeps
    // it inside the pixmap.
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x00, 0x00, 0x80));
    p.setBrush(QColor(0xAD, 0xAD, 0xD1));
    p.drawRect(1, 5, 19, 11);
    return QIcon(pixmap);
}

bool DravoButtonPlugin::isContainer() const
{
    return false;
}

QWidget *DravoButtonPlugin::createWidget(QWidget *parent)
{
    // On a form the control is in design mode: it never takes the hover look.
    quorvel::AmbientProperties ambient;
    // The new control starts with the form's font; with no parent it gets a default QFont.
    ambient.Font = parent ? parent->font() : QFont();
    ambient.UserMode = false;
    return new quorvel::DravoButton(ambient, parent);
}

bool DravoButtonPlugin::isInitialized() const
{
    return m_initialized;
}

void DravoButtonPlugin::initialize(QDesignerFormEditorInterface *)
{
    m_initialized = true;
}

QString DravoButtonPlugin::domXml() const
{
    QString toolTips;
    const QMetaObject &meta = quorvel::DravoButton::staticMetaObject;
    // Starting at propertyOffset lists only the button's own properties and skips those inherited
    // from QWidget and QObject.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const char *property = meta.property(i).name();
        const QString description = quorvel::DravoButton::propertyDescription(property);
        // Properties with no description get no tooltip entry.
        if (description.isEmpty())
            continue;
        QString value = description.toHtmlEscaped();
        // The description is HTML-escaped first, then CR and LF become character references so a
        // multi-line text survives inside the XML attribute, e.g. "a\nb" becomes "a&#10;b".
        value.replace(QLatin1Char('\r'), QStringLiteral("&#13;")).replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
        toolTips += QStringLiteral("    <tooltip name=\"%1\" value=\"%2\"/>\n").arg(QLatin1String(property), value);
    }
    // A dropped button gets a 75 by 25 geometry and the caption "DravoButton"; %1 takes the
    // collected tooltip lines.
    return QStringLiteral(
                   "<ui language=\"c++\">\n"
                   " <widget class=\"quorvel::DravoButton\" name=\"dravoButton\">\n"
                   "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>75</width><height>25</height></rect></property>\n"
                   "  <property name=\"Caption\"><string>DravoButton</string></property>\n"
                   " </widget>\n"
                   " <customwidgets>\n"
                   "  <customwidget>\n"
                   "   <class>quorvel::DravoButton</class>\n"
                   "   <propertyspecifications>\n"
                   "%1"
                   "   </propertyspecifications>\n"
                   "  </customwidget>\n"
                   " </customwidgets>\n"
                   "</ui>\n")
            .arg(toolTips);
}
