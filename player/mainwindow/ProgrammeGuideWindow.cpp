/*
 * Shows one channel's programme guide, one day at a time, as a list with day-stepping buttons
 * above it and the sources label below it. setChannel stores the guide and the allowed range of
 * days and calls showDay. showDay clamps the day and rebuilds the list through fill. fill marks
 * the running programme and records its row in m_currentRow, which scrollToCurrent and followClock
 * rely on. Every "today" and "running now" decision comes from the injected GuideClock's time and
 * zone.
 */
#include "mainwindow/ProgrammeGuideWindow.h"

#include "online/GuideTexts.h"

#include "platform/PlainTextWidgets.h"

#include <quorvel/DisplayText.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestova {

ProgrammeGuideWindow::ProgrammeGuideWindow(LocaleRule rule, GuideClock clock, QWidget *parent)
    : QWidget(parent, Qt::Window), m_rule(std::move(rule)), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("ProgrammeGuideWindow"));
    m_previous = new QToolButton(this);
    m_previous->setArrowType(Qt::LeftArrow);
    m_next = new QToolButton(this);
    m_next->setArrowType(Qt::RightArrow);
    m_heading = new QLabel(this);
    // Plain-text formats keep channel and guide strings from being read as markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAlignment(Qt::AlignCenter);
    m_list = new QListWidget(this);
    // Rows cannot be selected; the running row's highlight is painted by fill instead.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_sources = new QLabel(this);
    m_sources->setTextFormat(Qt::PlainText);
    m_sources->setWordWrap(true);
    m_sources->setForegroundRole(QPalette::PlaceholderText);

    auto *days = new QHBoxLayout;
    days->addWidget(m_previous);
    days->addWidget(m_heading, 1);
    days->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_sources);

    connect(m_previous, &QToolButton::clicked, this, &ProgrammeGuideWindow::showPreviousDay);
    connect(m_next, &QToolButton::clicked, this, &ProgrammeGuideWindow::showNextDay);
    // The shortcuts are children of the window and fire while it is active; Escape only closes it.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this, [this] { showPreviousDay(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, [this] { showNextDay(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    resize(360, 480);
}

ProgrammeGuideWindow::~ProgrammeGuideWindow() = default;

void ProgrammeGuideWindow::setChannel(const QString &channelName, std::shared_ptr<const GuideIndex> guide,
                             const QString &guideChannelId, QDate firstDay, QDate lastDay)
{
    // The comparison runs before the members are overwritten: on the same channel, the day the
    // user stepped to is kept, provided one was shown before.
    const bool sameChannel = channelName == m_channelName && guideChannelId == m_guideChannelId;
    m_channelName = channelName;
    m_guide = std::move(guide);
    m_guideChannelId = guideChannelId;
    m_firstDay = firstDay;
    m_lastDay = lastDay;
    setPlainWindowTitle(*this, guideWindowTitle(channelName, m_rule));
    // "Today" is taken in the guide's zone: 23:30 UTC with a zone eight hours ahead already falls
    // on the next day.
    const QDate today = m_clock.now().toTimeZone(m_clock.zone).date();
    showDay(sameChannel && m_day.isValid() ? m_day : today);
}

void ProgrammeGuideWindow::setSourceLines(const QStringList &lines)
{
    QStringList shown;
    for (const QString &line : lines)
        shown << quorvel::displayText(line);
    m_sources->setText(shown.join(QLatin1Char('\n')));
}

void ProgrammeGuideWindow::showDay(QDate day)
{
    // An invalid bound means no limit on that side; a day before m_firstDay becomes m_firstDay.
    if (m_firstDay.isValid() && day < m_firstDay)
        day = m_firstDay;
    if (m_lastDay.isValid() && day > m_lastDay)
        day = m_lastDay;
    m_day = day;
    fill();
}

void ProgrammeGuideWindow::followClock()
{
    // If the running programme's row is unchanged, the user's scroll position is restored after
    // the rebuild; otherwise the new running row is centred.
    const int marked = m_currentRow;
    const int scrolled = m_list->verticalScrollBar()->value();
    fill(false);
    if (m_currentRow == marked)
        m_list->verticalScrollBar()->setValue(scrolled);
    else
        scrollToCurrent();
}

void ProgrammeGuideWindow::fill(bool scroll)
{
    const QDateTime now = m_clock.now();
    m_heading->setText(guideDayHeading(m_day, now.toTimeZone(m_clock.zone).date(), m_rule));
    // Each button is disabled once the shown day reaches that end of the range.
    m_previous->setEnabled(!m_firstDay.isValid() || m_day > m_firstDay);
    m_next->setEnabled(!m_lastDay.isValid() || m_day < m_lastDay);

    m_list->clear();
    m_currentRow = -1;
    // Rows are built only with a guide, a non-empty id, and that id found in the guide.
    const bool known = m_guide && !m_guideChannelId.isEmpty() && m_guide->channel(m_guideChannelId);
    const std::vector<GuideDayRow> rows =
        known ? guideDayRows(m_guide->programmesOfDay(m_guideChannelId, m_day, m_clock.zone), now.toSecsSinceEpoch(),
                             m_clock.zone)
              : std::vector<GuideDayRow>{};
    // A single disabled row explains the gap, and m_currentRow stays -1.
    if (rows.empty()) {
        auto *item = new QListWidgetItem(guideNothingText(known, m_rule), m_list);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const GuideDayRow &row : rows) {
        // The running programme: a mark before it, bold, on the list's
        // highlight colours.
        const QString mark = row.current ? QStringLiteral("▶ ") : QStringLiteral("    ");
        // The non-current mark is spaces, so times line up with the marked row's.
        auto *item = new QListWidgetItem(mark + row.time + QStringLiteral("  ") + row.title, m_list);
        item->setFlags(Qt::ItemIsEnabled);
        if (!row.description.isEmpty())
            item->setToolTip(quorvel::plainToolTip(row.description));
        if (row.current) {
            // The item was just appended, so its row is count - 1.
            m_currentRow = m_list->count() - 1;
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setBackground(palette().brush(QPalette::Highlight));
            item->setForeground(palette().brush(QPalette::HighlightedText));
        }
    }
    if (scroll)
        scrollToCurrent();
}

void ProgrammeGuideWindow::scrollToCurrent()
{
    // Nothing happens when no row is running.
    if (m_currentRow >= 0)
        m_list->scrollToItem(m_list->item(m_currentRow), QAbstractItemView::PositionAtCenter);
}

void ProgrammeGuideWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Laid out by now; the scroll made while hidden had no height to use.
    QMetaObject::invokeMethod(this, [this] { scrollToCurrent(); }, Qt::QueuedConnection);
}

} // namespace kestova
