#!/usr/bin/python3
"""Makes the phonetic font "ReZuredoro" from DejaVu Sans.

    make_phonetic_font.py CODE_TABLE SOURCE_FONT OUTPUT_FONT

The code table (resources/phonetic/ipa-codes.tsv) says which IPA symbol each phonetic code stands
for. The font keeps the printable ASCII characters and the IPA symbols of the table, and draws at
each code the glyph of its symbol, so that stored phonetic text shows as IPA. It is renamed, as the
source font's licence asks of a changed font, and keeps the source's copyright and licence texts.
The output is the same for the same inputs.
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


def read_code_table(path):
    """Returns (code, IPA symbol) pairs; stops the build on a malformed or incomplete table."""
    pairs = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4 or len(fields[0]) != 1 or len(fields[1]) != 1:
                sys.exit(f"{path}:{number}: expected code, IPA symbol, spellings and name, "
                         "separated by tabs, with a code and a symbol of one character each")
            pairs.append((fields[0], fields[1]))
    codes = [code for code, _ in pairs]
    if len(codes) != len(set(codes)) or set(codes) != set(CODES):
        sys.exit(f"{path}: the table must list each phonetic code once: {sorted(set(CODES))}")
    return pairs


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
