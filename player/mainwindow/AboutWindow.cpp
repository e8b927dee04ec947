/*
 * Builds the About window at a fixed size from twips design rectangles converted to pixels, with
 * its labels, two links and a button stacked over a background picture. The version line and the
 * home-page link are refilled by activate() from the values callback at construction, on every
 * show and whenever the window becomes active, so they follow a list update made while it stays
 * open. The mail link always opens the fixed contact address. Every way of closing it deletes it,
 * since WA_DeleteOnClose is set.
 */
#include "mainwindow/AboutWindow.h"

#include "mainwindow/AboutTexts.h"
#include "platform/PlainTextWidgets.h"
#include "platform/Twips.h"
#include "platform/UrlOpener.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/Skin.h"
#include "widgets/SkinImage.h"

#include <quorvel/DravoButton.h>

#include <QEvent>
#include <QLabel>
#include <QShortcut>

namespace kestova {
namespace {

// The window's design, in twips.
constexpr float WindowWidth = 5400;
constexpr float WindowHeight = 3300;
constexpr TwipsRect Image1Rect{300, 360, 1200, 1200};
constexpr TwipsRect Label1Rect{1800, 300, 3300, 480};
constexpr TwipsRect Label5Rect{1800, 840, 3450, 285};
constexpr TwipsRect Label7Rect{1800, 1290, 690, 285};
constexpr TwipsRect Label4Rect{2490, 1290, 2760, 285};
constexpr TwipsRect Label6Rect{1800, 1650, 690, 285};
constexpr TwipsRect Label3Rect{2490, 1650, 2760, 285};
constexpr TwipsRect Command1Rect{2100, 2520, 1200, 360};

// A plain-text label: the colour goes in the WindowText palette role, and the size replaces the
// pixel size of the font inherited from the window, keeping that font's family list.
QLabel *makeLabel(QWidget *parent, const TwipsRect &rect, const QColor &colour, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setGeometry(edgesToPixels(rect));
    return label;
}

// A link at 12 pixels; its text and colour are left to the caller and to LinkLabel.
LinkLabel *makeLink(QWidget *parent, const TwipsRect &rect)
{
    auto *label = new LinkLabel(parent);
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    label->setGeometry(edgesToPixels(rect));
    return label;
}

} // namespace

About::About(std::function<AboutValues()> values, UrlOpener &opener, LocaleRule localeRule, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_values(std::move(values)), m_opener(opener), m_rule(std::move(localeRule))
{
    setObjectName(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose); // 确定 unloads the window
    setWindowTitle(m_rule.convert(AboutCaption));
    setFixedSize(twipsToPixels(WindowWidth), twipsToPixels(WindowHeight));
    // Families in order of preference: the first one installed is used, with sans-serif as the
    // last resort, and the child labels inherit this list.
    QFont font(QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    setFont(font);

    // Created first, so every later child is stacked above it; it fills the whole fixed-size
    // window.
    m_background = new PictureBox(QStringLiteral("update_box"), this);
    m_background->setGeometry(rect());
    m_image1 = new SkinImage(QStringLiteral("about"), this);
    m_image1->setGeometry(edgesToPixels(Image1Rect));

    m_label1 = makeLabel(this, Label1Rect, skin::Accent, 24);
    QFont title = m_label1->font();
    title.setBold(true);
    m_label1->setFont(title);
    // The product name is set as it stands, without the locale conversion the other texts get.
    m_label1->setText(AboutProductName);
    m_label5 = makeLabel(this, Label5Rect, skin::Text, 12);
    m_label7 = makeLabel(this, Label7Rect, skin::DimText, 12);
    m_label7->setText(m_rule.convert(AboutHomePageLabel));
    m_label4 = makeLink(this, Label4Rect);
    m_label6 = makeLabel(this, Label6Rect, skin::DimText, 12);
    m_label6->setText(m_rule.convert(AboutMailboxLabel));
    m_label3 = makeLink(this, Label3Rect);
    // Shows the same constant that contactMailUrl() uses by default, so the text and the link it
    // opens agree.
    m_label3->setText(ContactMailAddress);

    m_command1 = new quorvel::DravoButton(this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    skin::styleButton(*m_command1, skin::ButtonRole::Dialog);
    m_command1->setCaption(m_rule.convert(AboutOkCaption));
    m_command1->setGeometry(edgesToPixels(Command1Rect));

    // Opens the address activate() last stored, which is the one Label4 shows, not one read at
    // click time.
    connect(m_label4, &LinkLabel::Click, this, [this] { m_opener.openUrl(QUrl(m_siteAddress)); });
    connect(m_label3, &LinkLabel::Click, this, [this] { m_opener.openUrl(contactMailUrl()); });
    connect(m_command1, &quorvel::DravoButton::Click, this, &QWidget::close);
    // Esc and Enter close the window as 确定 does, wherever the focus is.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                                   QKeySequence(Qt::Key_Enter)}) {
        // Each shortcut belongs to this window, so it fires while this window is active.
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    // Fills Label5 and Label4 before the first show, so they already hold values when the window
    // appears.
    activate();
}

About::~About() = default;

void About::activate()
{
    // Without a callback every value is empty: the version line keeps its fixed text around empty
    // versions, and the link is blank.
    const AboutValues values = m_values ? m_values() : AboutValues{};
    // The version tag and the address come from the list file an update
    // wrote: shown as written, never as markup, and bounded.
    showPlainText(*m_label5,
                  m_rule.convert(aboutVersionLine(values.programVersion, displayText(values.listVersion))));
    m_siteAddress = values.siteAddress;
    showPlainText(*m_label4, values.siteAddress);
}

void About::showEvent(QShowEvent *event)
{
    // A window manager may not activate a window shown beside the main
    // one, so showing counts as an activation too.
    activate();
    QWidget::showEvent(event);
}

void About::changeEvent(QEvent *event)
{
    // ActivationChange arrives both when the window gains activation and when it loses it; only
    // gaining it refreshes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
    QWidget::changeEvent(event);
}

} // namespace kestova
