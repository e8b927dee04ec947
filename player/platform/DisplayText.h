#pragma once

// How text from outside the program (channel lists, playlists, the update
// server, the player engine) is shown: the button library's helpers, one
// implementation for the buttons' own tooltips and every other place, and
// the program's form for readers that take text as markup.

#include <quorvel/DisplayText.h>

#include <QString>
#include <QStringView>

namespace kestova {

using quorvel::DisplayTextMaxLength;
using quorvel::displayLines;
using quorvel::displayText;
using quorvel::literalCaption;
using quorvel::plainToolTip;

// displayText with "<", ">" and "&" in their full-width forms, as the plain
// list writes the characters it reserves: for readers that may take a text
// as markup whatever it is declared to be (desktop shells showing a media
// player's metadata). The text still reads the same.
inline QString markupFreeText(QStringView text, qsizetype maxLength = DisplayTextMaxLength)
{
    QString shown = displayText(text, maxLength);
    for (QChar &c : shown) {
        if (c == u'<')
            c = QChar(0xFF1C);
        else if (c == u'>')
            c = QChar(0xFF1E);
        else if (c == u'&')
            c = QChar(0xFF06);
    }
    return shown;
}

} // namespace kestova
