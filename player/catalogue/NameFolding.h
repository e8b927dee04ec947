#pragma once

// The form channel names are compared in, so that what a user types finds a
// name however either was written: upper or lower case, full-width or
// half-width letters and digits, simplified or traditional characters,
// spaces (the list's ideographic U+3000 among them) and punctuation.

#include <QString>

#include <vector>

namespace kestova {

// The name folded for matching: compatibility forms to their plain ones
// (NFKC: full-width "ＣＣＴＶ５" and half-width katakana alike), case folded,
// traditional characters to their simplified forms, and every space and
// punctuation mark dropped ("CCTV-5 體育" and "cctv5体育" fold the same).
// Symbols such as "+" stay: "CCTV-5+" is another channel than "CCTV-5".
// Two names that fold to the same text are the same name for matching.
QString foldForMatching(const QString &text);

// The same, one code point per element, for the filter's search keys.
std::vector<char32_t> foldedCodePoints(const QString &text);

// The simplified form of a traditional character, from the GB2312-to-Big5
// conversion table the program carries read backwards; the character itself
// when the table has no other form for it, and for every character that
// GB2312 holds as it is (著 stays 著, though 着 is written 著 in Big5).
char32_t simplifiedForm(char32_t character);

} // namespace kestova
