/*
 * Puts a sub-channel row on the window's sub-channel buttons, setting each button's caption,
 * tooltip, dead mark and visibility from its entry. The last entry flagged pressed is handed to
 * the window's showSourcePressed after the loop, or -1 when none is.
 */
#include "mainwindow/SubchannelRowView.h"

#include "mainwindow/TVscreen.h"
#include "playback/StatusTexts.h"

#include <quorvel/DravoButton.h>

namespace kestova {

void showSubchannelRow(TVscreen &window, const SubchannelButtons &row, int sourceCount, const LocaleRule &rule)
{
    const auto &buttons = window.controls().subchannel;
    int pressed = -1;
    int page = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const SubchannelButton &b = row[i];
        // The row must be no longer than the window's sub-channel buttons, since entry i drives
        // button i.
        quorvel::DravoButton &button = *buttons[i];
        if (b.kind == SubchannelButton::Kind::Source)
            page = subchannelPageOf(b.source, sourceCount, true);
        std::optional<QString> toolTip;
        switch (b.kind) {
        case SubchannelButton::Kind::Hidden:
            break;
        case SubchannelButton::Kind::Source:
            button.setCaption(QString::number(b.source + 1));
            toolTip = status::subchannelToolTip(b.source, rule);
            break;
        case SubchannelButton::Kind::More: {
            button.setCaption(status::subchannelMoreCaption());
            const SourceSpan next =
                subchannelPageSources(nextSubchannelPage(page, sourceCount, true), sourceCount, true);
            toolTip = status::subchannelMoreToolTip(next.first, next.last, rule);
            break;
        }
        }
        // Hidden entries keep their previous caption and tooltip.
        if (toolTip)
            button.setToolTip(*toolTip);
        button.setMarked(b.kind == SubchannelButton::Kind::Source && b.mark == SourceState::Dead);
        button.setVisible(b.kind != SubchannelButton::Kind::Hidden);
        if (b.pressed)
            pressed = int(i);
    }
    window.showSourcePressed(pressed);
}

} // namespace kestova
