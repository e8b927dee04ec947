/*
 * Builds a window that shows each sample DravoButton style as a live button beside four still
 * pictures of its face: away, hover, pressed and disabled. For each entry of kSamples, configure
 * sets up the live button, and faceOf renders its face through ButtonFace::repaint from a copy of
 * the button's properties with the pointer state forced. A click on a live button writes its
 * sample title to the event line below the grid.
 */
#include "GalleryWindow.h"

#include <quorvel/DravoButton.h>
#include <quorvel/OleColor.h>

#include "ButtonFace.h"
#include "SampleIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel::gallery {

namespace {

// Used both for the live buttons' fixed size and for the rendered faces, so the previews match the
// live buttons pixel for pixel.
constexpr QSize kFaceSize(150, 40);

struct Sample
{
    const char *title;
    int appearance;
    int fill;
    bool withIcon;
};

// fill is a plain int passed to setHoverFillStyle, so entries may use bare numbers beside the
// named constants.
const Sample kSamples[] = {
    {"bt3D", bt3D, hsAlverage, true},
    {"btXP, hsAlverage", btXP, hsAlverage, true},
    {"btXP, hsLtlByLtl", btXP, hsLtlByLtl, true},
    {"btXP, hsColumn", btXP, hsColumn, true},
    {"btXP, sine rows (3)", btXP, 3, true},
    {"btXP, sine columns (4)", btXP, 4, true},
    {"btXPplus", btXPplus, hsAlverage, true},
    {"btLabel, alnCenterMiddle", btLabel, hsAlverage, false},
};

enum class Look { Away, Hover, Pressed, Disabled };

void configure(DravoButton *button, const Sample &sample)
{
    button->setAppearance(AppearenceStyleConsts(sample.appearance));
    button->setHoverFillStyle(sample.fill);
    // The & makes O the access key, which the event line's hint names as Alt+O.
    button->setCaption(QStringLiteral("&Open 打开"));
    if (sample.withIcon)
        button->setPicture(sampleIcon());
    button->setAlignment(alnCenterMiddle);
    button->setFixedSize(kFaceSize);
}

// The face of a button as it looks in one pointer state, drawn by the
// button's own painting routines.
QPixmap faceOf(const DravoButton &button, Look look)
{
    // properties is a local value, so forcing Enabled off here leaves the live button enabled.
    ButtonProperties properties = propertiesOf(button);
    properties.Enabled = look != Look::Disabled;
    FaceState s;
    s.mRect = {0, 0, kFaceSize.width(), kFaceSize.height()};
    // Pressed needs hover as well: it sets mHover and mButton 1, while Away clears both.
    s.mHover = look == Look::Hover || look == Look::Pressed;
    s.mButton = look == Look::Pressed ? 1 : 0;

    QPixmap pixmap(kFaceSize);
    QPainter painter(&pixmap);
    // The live button's palette, fore colour and font are used so each preview is drawn as the
    // live button would be.
    DrawingSurface surface{painter, button.palette(), button.ForeColor(), button.font()};
    ButtonFace::repaint(surface, properties, s);
    return pixmap;
}

QLabel *header(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

GalleryWindow::GalleryWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("DravoButton gallery"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);

    const QStringList columns{QStringLiteral("Style"), QStringLiteral("Live"), QStringLiteral("Away"),
                              QStringLiteral("Hover"), QStringLiteral("Pressed"), QStringLiteral("Disabled")};
    for (int c = 0; c < columns.size(); ++c)
        grid->addWidget(header(columns[c]), 0, c);

    // Created before the loop because every click handler writes to it; it is added to the layout
    // after the grid, so it sits below it.
    m_eventLine = new QLabel(QStringLiteral("Move over a live button, press it, or use Alt+O."));
    int row = 1;
    for (const Sample &sample : kSamples) {
        grid->addWidget(new QLabel(QString::fromLatin1(sample.title)), row, 0);
        auto *live = new DravoButton(this);
        configure(live, sample);
        grid->addWidget(live, row, 1);
        connect(live, &DravoButton::Click, this, [this, title = QString::fromLatin1(sample.title)] {
            m_eventLine->setText(QStringLiteral("Click: ") + title);
        });
        const Look looks[] = {Look::Away, Look::Hover, Look::Pressed, Look::Disabled};
        // Columns 2 to 5 take the looks in the same order as the Away, Hover, Pressed and Disabled
        // headers.
        for (int i = 0; i < 4; ++i) {
            auto *preview = new QLabel;
            preview->setPixmap(faceOf(*live, looks[i]));
            grid->addWidget(preview, row, 2 + i);
        }
        ++row;
    }
    outer->addWidget(m_eventLine);
}

} // namespace quorvel::gallery
