#!/usr/bin/python3
"""Makes the phonetic font "ReZuredoro" from DejaVu Sans.

    make_phonetic_font.py CODE_TABLE SOURCE_FONT OUTPUT_FONT

The code table (resources/phonetic/ipa-codes.tsv) says which IPA symbol each phonetic code stands
for; the first row of a code gives the symbol that the font draws. The font keeps the printable
ASCII characters and the IPA symbols of the table, and draws at each code the glyph of its symbol,
so that stored phonetic text shows as IPA. It is renamed, as the source font's licence asks of a
changed font, and keeps the source's copyright and licence texts. The output is the same for the
same inputs.
"""

import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "ReZuredoro"

# The phonetic codes that stored phonetic text uses: the characters that the conversion to the
# word-book export format maps (three of them appear twice there).
CODES = "BA'!<?>RTUDKFWHVYLMNOPZUSQuJPXCEK\\=g~"

PRINTABLE_ASCII = range(0x20, 0x7F)

# Name records that carry the family's name: family, unique identifier, full name, PostScript
# name, typographic family.
RENAMED_NAME_IDS = (1, 3, 4, 6, 16)
# Name records that would still name the source's style family; the renamed font has one style.
DROPPED_NAME_IDS = (17,)


def split_fields(line):
    """Splits a line at its tabs; a backslash takes the next character literally ("\\n" and
    "\\t" stand for a line feed and a tab)."""
    fields = [""]
    escaped = False
    for character in line:
        if escaped:
            fields[-1] += {"n": "\n", "t": "\t"}.get(character, character)
            escaped = False
        elif character == "\\":
            escaped = True
        elif character == "\t":
            fields.append("")
        else:
            fields[-1] += character
    return fields


def read_code_table(path):
    """Returns (code, IPA symbol) pairs for the font: the first row of each phonetic code. Rows of
    other codes (spellings that convert to plain letters) do not concern the font. Stops the build
    on a malformed table or when a phonetic code has no row."""
    symbols = {}
    with open(path, encoding="utf-8-sig") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\r\n")
            if not line or line[0] in "#@":
                continue
            fields = split_fields(line)
            if len(fields) != 3 or len(fields[0]) != 1 or not fields[1]:
                sys.exit(f"{path}:{number}: expected code, IPA and description, separated by tabs")
            code, symbol = fields[0], fields[1]
            if code in CODES and code not in symbols:
                if len(symbol) != 1:
                    sys.exit(f"{path}:{number}: the font draws one character for {code}")
                symbols[code] = symbol
    missing = sorted(set(CODES) - set(symbols))
    if missing:
        sys.exit(f"{path}: no IPA symbol for the phonetic codes {missing}")
    return sorted(symbols.items())


def main(table_path, source_path, output_path):
    pairs = read_code_table(table_path)
    font = TTFont(source_path, recalcTimestamp=False)
    glyph_of = font.getBestCmap()
    for code, symbol in pairs:
        if ord(symbol) not in glyph_of:
            sys.exit(f"{source_path} has no glyph for {symbol} (U+{ord(symbol):04X})")

    # Keep what phonetic text and IPA text need, then point each code at its symbol's glyph.
    # The subsetter reports tables it drops (the source's build stamp); nothing for the build log.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=set(PRINTABLE_ASCII) | {ord(symbol) for _, symbol in pairs})
    subsetter.subset(font)
    for table in font["cmap"].tables:
        for code, symbol in pairs:
            if ord(code) in table.cmap:
                table.cmap[ord(code)] = glyph_of[ord(symbol)]

    names = font["name"]
    names.names = [record for record in names.names if record.nameID not in DROPPED_NAME_IDS]
    for record in names.names:
        if record.nameID in RENAMED_NAME_IDS:
            record.string = FAMILY
    font.save(output_path)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
