#pragma once

#include "platform/LocaleRule.h"
#include "playback/SubchannelRow.h"

namespace kestova {

class TVscreen;

// Shows a sub-channel row on the window's sixteen buttons: which are
// shown, the source number each carries ("…" for the next page), its
// tooltip, the mark of a source found dead (the button's own) and the
// pressed look of the source on.
void showSubchannelRow(TVscreen &window, const SubchannelButtons &row, int sourceCount, const LocaleRule &rule);

} // namespace kestova
