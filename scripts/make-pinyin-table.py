#!/usr/bin/env python3
"""Builds the Mandarin readings table, resources/pinyin/readings.txt.

The channel filter finds Chinese names by their pinyin: full ("hunan") or by
initials ("hnws"). This table gives it the readings of every Han character
of the Basic Multilingual Plane that Unihan gives a Mandarin reading, which
covers every Han character of GB2312 and Big5 but three measure-unit
ligatures Unihan reads in no single syllable (兙 decagram, 兡, 嗧 gallon). The
compatibility ideographs of Big5 and GBK (U+F900 to U+FAFF) are not listed:
the program folds them to their unified forms before looking them up.

Source: Unihan_Readings.txt from Debian's unicode-data package
(/usr/share/unicode/Unihan_Readings.txt.bz2). A character's readings are the
union, in this order, of:
  kMandarin    the usual reading (first the mainland one);
  kHanyuPinlu  the readings counted in a frequency corpus of modern Mandarin;
  kXHC1983     the readings of a standard modern dictionary;
  kTGHZ2013    the readings of the common standard characters table.
So a character read two ways in modern use keeps both: 重 gives zhong and
chong, 长 zhang and chang, 行 xing, hang and heng. kHanyuPinyin is left out:
it adds classical and rare readings (重 tong), which would only make the
filter find names nobody meant.

Readings are kept without tones, in lower case; u with diaeresis is written
v (lv, nv, lve, nve: how pinyin keyboards spell it), and for those four the
u spelling (lu, nu, lue, nue) is added too, since both are typed.

Format (UTF-8 text, LF line ends): lines starting with "#" are comments; any
other line is one syllable, one space, and every character read that way,
in code point order. A character stands on as many lines as it has readings.
The program reads it from the Qt resource ":/pinyin/readings" (compiled into
kestova_catalogue by resources/pinyin/CMakeLists.txt).

To make it again (only needed for a newer Unihan):
    sudo apt-get install unicode-data
    scripts/make-pinyin-table.py [--unihan PATH] [--out PATH]
and commit resources/pinyin/readings.txt. The build never runs this script.
"""

import argparse
import bz2
import collections
import os
import sys
import unicodedata

DEFAULT_UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"
FIELDS = ("kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013")
# Syllables with u-diaeresis that keyboards also accept spelt with u.
U_SPELLINGS = {"lv": "lu", "nv": "nu", "lve": "lue", "nve": "nue"}

# Characters the filter must find, with a reading each must have.
SAMPLES = {
    "重": {"zhong", "chong"}, "庆": {"qing"}, "湖": {"hu"}, "南": {"nan"},
    "卫": {"wei"}, "视": {"shi"}, "長": {"zhang", "chang"}, "衛": {"wei"},
    "女": {"nv", "nu"}, "绿": {"lv", "lu"}, "乐": {"le", "yue"}, "体": {"ti"},
}


def open_text(path):
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def read_fields(path):
    """Code point -> {field: value} for the fields used."""
    data = collections.defaultdict(dict)
    with open_text(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in FIELDS:
                data[int(code[2:], 16)][field] = value
    return data


def toneless(reading):
    """'zhòng' -> 'zhong', 'nǚ' -> 'nv', 'ê' -> 'e'."""
    decomposed = unicodedata.normalize("NFD", reading.strip().lower()).replace("u\u0308", "v")
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def readings_of(fields):
    out = []
    for field in FIELDS:
        value = fields.get(field)
        if not value:
            continue
        for item in value.split():
            # kXHC1983 and kTGHZ2013 prefix a page position ("0149.100:chóng"),
            # kHanyuPinlu suffixes a count ("zhòng(1823)").
            item = item.split(":", 1)[-1].split("(", 1)[0]
            for reading in item.split(","):
                syllable = toneless(reading)
                if not syllable.isascii() or not syllable.isalpha():
                    sys.exit(f"unexpected reading {reading!r} in {field}")
                for spelling in (syllable, U_SPELLINGS.get(syllable)):
                    if spelling and spelling not in out:
                        out.append(spelling)
    return out


def build(data):
    by_syllable = collections.defaultdict(list)
    for code in sorted(data):
        if code > 0xFFFF:
            continue
        for syllable in readings_of(data[code]):
            by_syllable[syllable].append(chr(code))
    return by_syllable


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default=DEFAULT_UNIHAN,
                        help="Unihan_Readings.txt, plain or .bz2")
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "pinyin", "readings.txt"))
    args = parser.parse_args()

    by_syllable = build(read_fields(args.unihan))
    characters = {c for chars in by_syllable.values() for c in chars}
    for char, wanted in SAMPLES.items():
        have = {s for s, chars in by_syllable.items() if char in chars}
        if not wanted <= have:
            sys.exit(f"{char} reads {sorted(have)}, expected at least {sorted(wanted)}")

    lines = [
        "# Mandarin readings of Han characters, toneless, u-diaeresis as v.",
        "# Made by scripts/make-pinyin-table.py from Unihan_Readings.txt",
        f"# ({', '.join(FIELDS)}); {len(characters)} characters.",
        "# Each line: a syllable, a space, the characters read that way.",
    ]
    lines += [f"{syllable} {''.join(chars)}" for syllable, chars in sorted(by_syllable.items())]
    text = "\n".join(lines) + "\n"
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"wrote {args.out}: {len(by_syllable)} syllables, {len(characters)} characters, "
          f"{len(text.encode('utf-8'))} bytes")


if __name__ == "__main__":
    main()
