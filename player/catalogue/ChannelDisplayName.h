#pragma once

// How a channel's name is shown on a button: the plain list keeps a name's
// word breaks as the ideographic space U+3000 (PlainListWriting turns every
// ASCII space into one), which is as wide as a Chinese character and makes
// "BBC World News" or "CCTV-1综合 (1080p)" twice as long as written.

#include <QString>

namespace kestova {

// The name with the list's word breaks shown as ASCII spaces again. A run
// of U+3000 between two characters is taken for spaces that were ASCII when
// either neighbour is a narrow character (Latin letters, digits, ASCII
// brackets: "CCTV-1综合　(1080p)" shows "CCTV-1综合 (1080p)"). Between two
// wide characters (Chinese, kana, full-width forms) it stays: a wide space
// there reads as Chinese text sets it and may be the list maker's own. A
// run at either end of the name stays too: the writer trims names, so only
// a list maker puts one there.
QString channelDisplayName(const QString &listName);

// Whether a character takes two columns in East Asian text (East Asian
// Width W or F): Han, kana, Hangul, CJK symbols, full-width forms.
bool isWideCharacter(char32_t character);

} // namespace kestova
