/*
 * Builds the open-media dialog from the twips rectangles of its design and turns its controls into
 * calls on OpenMedia. Confirming, with the OK button or Enter, offers the trimmed text to the
 * playlist handler first. Only when that declines does start run: it maps the checked radio button
 * to a player and hands the text to OpenMedia::confirm, with a callback that hides the dialog.
 * openInput takes the same start path for outside inputs, without the handler. PromptTip also
 * serves as a drag handle: the event filter moves the whole window and emits detached.
 */
#include "mainwindow/OpenFile.h"

#include "platform/FileDialogs.h"
#include "platform/Twips.h"
#include "widgets/PictureBox.h"
#include "widgets/Skin.h"

#include <quorvel/DravoButton.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QShortcut>

namespace kestova {

namespace {

// The dialog's design, in twips.
constexpr float DialogWidth = 5400;
constexpr float DialogHeight = 1800;
constexpr TwipsRect Image1Rect{120, 150, 600, 600};
constexpr TwipsRect PromptTipRect{840, 90, 4440, 420};
constexpr TwipsRect MovieUrlRect{840, 570, 3480, 330};
constexpr TwipsRect BrwFileRect{4440, 570, 840, 330};
constexpr TwipsRect MediaPlayRect{840, 1080, 1260, 300};
constexpr TwipsRect RealOneRect{2160, 1080, 1200, 300};
constexpr TwipsRect FileOKRect{3480, 1290, 840, 330};
constexpr TwipsRect CancelFileRect{4440, 1290, 840, 330};

// The button is parented to the dialog, which owns it; it is styled before its caption is set.
quorvel::DravoButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new quorvel::DravoButton(parent);
    button->setObjectName(QLatin1String(name));
    skin::styleButton(*button, skin::ButtonRole::Dialog);
    button->setCaption(caption);
    return button;
}

} // namespace

// A tool window with the stay-on-top hint, so it stays above the main window.
OpenFile::OpenFile(OpenMedia &openMedia, FileDialogs &fileDialogs, const LocaleRule &localeRule, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_openMedia(openMedia)
    , m_fileDialogs(fileDialogs)
    , m_rule(localeRule)
    , m_messages(this)
{
    setObjectName(QStringLiteral("OpenFile"));
    setWindowTitle(QStringLiteral("Kestova"));
    setFixedSize(twipsToPixels(DialogWidth), twipsToPixels(DialogHeight));
    // Families are tried in order, with sans-serif last; a fixed pixel size fits the text to the
    // pixel rectangles converted from twips.
    QFont font(QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, skin::Text);
    setPalette(palette);

    // Texts of the design; a Taiwan system shows their traditional forms.
    const auto text = [this](const char *utf8) { return m_rule.convert(QString::fromUtf8(utf8)); };

    m_Image1 = new PictureBox(QString(), this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setEmblem(QStringLiteral("tv_open"), 1.0);
    m_Image1->setGeometry(edgesToPixels(Image1Rect));

    m_PromptTip = new QLabel(text("请输入您所要播放计算机或者网络上的媒体文件的路径"), this);
    m_PromptTip->setObjectName(QStringLiteral("PromptTip"));
    m_PromptTip->setWordWrap(true);
    // The size-all cursor shows that the label moves the dialog; the event filter does the
    // dragging.
    m_PromptTip->setCursor(Qt::SizeAllCursor);
    m_PromptTip->setGeometry(edgesToPixels(PromptTipRect));
    m_PromptTip->installEventFilter(this);

    m_MovieUrl = new QLineEdit(this);
    m_MovieUrl->setObjectName(QStringLiteral("MovieUrl"));
    m_MovieUrl->setGeometry(edgesToPixels(MovieUrlRect));
    m_MovieUrl->setStyleSheet(QStringLiteral("QLineEdit { color: #e8eef6; background: #10151d;"
                                             " border: 1px solid #3a4658; padding: 0 3px; }"));

    m_BrwFile = makeButton(this, "BrwFile", text("浏览"));
    m_BrwFile->setToolTip(text("选择文件进行播放"));
    m_BrwFile->setGeometry(edgesToPixels(BrwFileRect));
    m_FileOK = makeButton(this, "FileOK", text("确定"));
    m_FileOK->setGeometry(edgesToPixels(FileOKRect));
    m_CancelFile = makeButton(this, "CancelFile", text("取消"));
    m_CancelFile->setGeometry(edgesToPixels(CancelFileRect));

    const struct {
        const char *caption;
        const char *toolTip;
        TwipsRect rect;
    } options[] = {
        {"MediaPlay", "播放wmv、asf、asx、avi、mpg、mpeg、mp3、swf", MediaPlayRect},
        {"RealOne", "播放rmvb、rm", RealOneRect},
    };
    // The loop runs over m_MediaSelect's two slots, which must match the entries of options: index
    // 0 is MediaPlay and index 1 RealOne, as start reads it. Captions stay as written, while
    // tooltips go through the locale rule.
    for (std::size_t i = 0; i < m_MediaSelect.size(); ++i) {
        auto *option = new QRadioButton(QLatin1String(options[i].caption), this);
        option->setObjectName(QStringLiteral("MediaSelect%1").arg(i));
        option->setToolTip(text(options[i].toolTip));
        option->setGeometry(edgesToPixels(options[i].rect));
        option->setStyleSheet(QStringLiteral("QRadioButton { color: #d3dbe6; }"));
        m_MediaSelect[i] = option;
    }
    // One option starts checked, and radio buttons sharing a parent exclude each other, so exactly
    // one is checked.
    m_MediaSelect[0]->setChecked(true);

    connect(m_BrwFile, &quorvel::DravoButton::Click, this, &OpenFile::browse);
    connect(m_FileOK, &quorvel::DravoButton::Click, this, &OpenFile::confirm);
    // Cancel only hides; the dialog lives on, so MovieUrl keeps its text for the next showing.
    connect(m_CancelFile, &quorvel::DravoButton::Click, this, &QWidget::hide);
    // Enter in the text field confirms, as the OK button would; Esc
    // anywhere in the dialog cancels, as its cancel button would.
    connect(m_MovieUrl, &QLineEdit::returnPressed, this, &OpenFile::confirm);
    // A window-context shortcut, so Esc fires whichever child of the dialog has focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
}

void OpenFile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened by a key or a click, the dialog takes what is typed next: the
    // cursor is in the field, the kept input selected so that typing
    // replaces it.
    activateWindow();
    // The window is activated first, since focus set in an inactive window would not take
    // keystrokes.
    m_MovieUrl->setFocus(Qt::ActiveWindowFocusReason);
    m_MovieUrl->selectAll();
}

OpenFile::~OpenFile() = default;

QString OpenFile::browseTitle()
{
    return QStringLiteral("打开影音文件");
}

QString OpenFile::browseFilters()
{
    // Label and pattern pairs, each separated by '|', with a trailing '|'.
    return QStringLiteral("视频文件(*.avi;*.mpg;*.mpeg)|*.avi;*.mpg;*.mpeg|Media文件(*.wmv;*.asf;*.asx)|"
                          "*.wmv;*.asf;*.asx|RealOne文件(*.rmvb;*.rm;*.ram)|*.rmvb;*.rm;*.ram|"
                          "MP3音乐(*.mp3;*.m3u)|*.mp3;*.m3u|Flash动画(*.swf)|*.swf|所有文件(*.*)|*.*|");
}

void OpenFile::browse()
{
    // A cancelled dialog leaves the text as it was.
    if (const auto chosen = m_fileDialogs.openFile(this, m_rule.convert(browseTitle()), browseFilters()))
        m_MovieUrl->setText(*chosen);
}

void OpenFile::confirm()
{
    // The handler sees the trimmed text. With no handler, or when it returns false, start gets the
    // text untrimmed as typed, while mediaOpened reports it trimmed.
    if (m_playlistHandler && m_playlistHandler(m_MovieUrl->text().trimmed())) {
        hide();
        return;
    }
    start(m_MovieUrl->text());
}

void OpenFile::start(const QString &input)
{
    // Anything but RealOne checked chooses MediaPlay.
    const auto option = m_MediaSelect[1]->isChecked() ? OpenMedia::MediaSelect::RealOne
                                                      : OpenMedia::MediaSelect::MediaPlay;
    // OpenMedia decides whether to hide the dialog through the callback. Outcomes other than
    // EmptyInput and Started show nothing here.
    const auto outcome = m_openMedia.confirm(input, option, [this] { hide(); });
    // The box is the dialog's own, so it stands above the top-most dialog.
    if (outcome == OpenMedia::Outcome::EmptyInput)
        m_messages.showMessage(emptyOpenMediaMessage(m_rule));
    else if (outcome == OpenMedia::Outcome::Started)
        Q_EMIT mediaOpened(input.trimmed());
}

void OpenFile::openInput(const QString &input)
{
    // The field shows the input as if typed, so a later confirm repeats it; the playlist handler
    // is not asked.
    m_MovieUrl->setText(input);
    start(input);
}

bool OpenFile::eventFilter(QObject *watched, QEvent *event)
{
    // Only PromptTip's events are taken; every other watched object goes to the base filter.
    if (watched != m_PromptTip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The left button alone starts a drag.
        if (mouse->buttons() == Qt::LeftButton) {
            m_tipDragging = true;
            m_tipGrab = mouse->position().toPoint();
            Q_EMIT detached();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_tipDragging) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // m_tipGrab and at are both in the label's pixels, and the label moves with the
            // window, so at - grab is the pointer's movement since the last event. With grab
            // (10,5) and the pointer now at (14,7), the window moves 4 right and 2 down, which
            // puts the label back under the pointer at (10,5).
            move(pos() - m_tipGrab + at);
        }
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing any button ends the drag.
        m_tipDragging = false;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void OpenFile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The skin panel is painted as the dialog's background, under its child widgets.
    skin::paintPanel(painter, rect(), QStringLiteral("update_box"));
}

} // namespace kestova
