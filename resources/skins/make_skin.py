#!/usr/bin/python3
"""Draws the look-up program's sample skin and its own pictures from primitives.

    make_skin.py skin OUTPUT_FOLDER SOURCE_FONT FONT_LICENCE
    make_skin.py program OUTPUT_FOLDER

"skin" writes the skin "Skins/Default" of the sample installation: skin.xml (code page 936),
24-bit BMPs, icon files and a caption font cut from SOURCE_FONT (DejaVu Sans Bold), renamed as the
font's licence asks of a changed font, with the licence beside it. "program" writes the pictures
that the program carries itself: the check mark icon/32805.ico and bitmap/300.bmp, the skin image
that the about box's window skin names by number.

Every picture is made of one palette. Stretched parts are uniform along their stretch and
neighbouring parts differ, so that a pixel tells which part was drawn. The output is the same for
the same inputs.
"""

import logging
import os
import struct
import sys

from PIL import Image, ImageDraw

# The palette: a deep blue frame with light panels.
FRAME_TOP = (38, 82, 128)
FRAME_BOTTOM = (24, 56, 96)
FRAME_EDGE = (112, 156, 204)
FRAME_DARK = (16, 36, 64)
INACTIVE_TOP = (128, 138, 150)
INACTIVE_BOTTOM = (104, 112, 124)
BUTTON_HOVER = (72, 124, 184)
BUTTON_DOWN = (14, 40, 72)
CLOSE_HOVER = (196, 64, 56)
GLYPH = (240, 244, 250)
PANEL_LIGHT = (236, 242, 250)
PANEL_MID = (212, 226, 242)
PANEL_DARK = (176, 198, 226)
ACCENT = (232, 140, 40)
INK = (32, 56, 96)
GREEN = (52, 150, 72)
RED = (196, 64, 56)
MASK = (255, 0, 255)  # the transparent colour of the command strip and the tabs
CAPTION_FAMILY = "Tambel Caption"


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(image, box, top, bottom):
    left, upper, right, lower = box
    draw = ImageDraw.Draw(image)
    height = max(lower - upper, 1)
    for y in range(upper, lower):
        draw.line([(left, y), (right - 1, y)], fill=mix(top, bottom, (y - upper) / height))


def save_bmp(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.convert("RGB").save(path, format="BMP")


def save_ico(images, path):
    """Writes an icon file of 32-bit images (RGBA), each with its AND mask, in the given order."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    entries = []
    for image in images:
        width, height = image.size
        pixels = bytearray()
        for y in reversed(range(height)):
            for x in range(width):
                r, g, b, a = image.getpixel((x, y))
                pixels += bytes((b, g, r, a))
        mask_row = ((width + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(height)):
            row = bytearray(mask_row)
            for x in range(width):
                if image.getpixel((x, y))[3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                             len(pixels) + len(mask), 0, 0, 0, 0)
        entries.append((width, height, header + pixels + mask))
    offset = 6 + 16 * len(entries)
    data = struct.pack("<HHH", 0, 1, len(entries))
    for width, height, body in entries:
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    for _, _, body in entries:
        data += body
    with open(path, "wb") as out:
        out.write(data)


# Pictures of 16 x 16 pixels, drawn on a transparent (RGBA) or a mask-coloured (RGB) canvas.

def glyph_arrow(draw, direction, colour):
    if direction == "left":
        draw.polygon([(2, 8), (8, 2), (8, 5), (14, 5), (14, 11), (8, 11), (8, 14)], fill=colour)
    else:
        draw.polygon([(14, 8), (8, 2), (8, 5), (2, 5), (2, 11), (8, 11), (8, 14)], fill=colour)


def glyph_magnifier(draw, colour):
    draw.ellipse([1, 1, 10, 10], outline=colour, width=2)
    draw.line([(9, 9), (14, 14)], fill=colour, width=3)


def glyph_speaker(draw, colour):
    draw.polygon([(1, 6), (4, 6), (8, 2), (8, 14), (4, 10), (1, 10)], fill=colour)
    draw.arc([6, 4, 12, 12], -60, 60, fill=colour, width=1)
    draw.arc([6, 1, 15, 15], -60, 60, fill=colour, width=1)


def glyph_plus(draw, colour):
    draw.rectangle([6, 2, 9, 13], fill=colour)
    draw.rectangle([2, 6, 13, 9], fill=colour)


def glyph_disk(draw, colour):
    draw.rectangle([1, 1, 14, 14], fill=colour)
    draw.rectangle([4, 2, 11, 6], fill=PANEL_LIGHT)
    draw.rectangle([4, 9, 11, 14], fill=PANEL_MID)


def glyph_lines(draw, colour):
    for y in (3, 7, 11):
        draw.rectangle([2, y, 13, y + 1], fill=colour)


def glyph_copy(draw, colour):
    draw.rectangle([1, 1, 9, 11], outline=colour)
    draw.rectangle([5, 4, 14, 14], fill=PANEL_LIGHT, outline=colour)


def glyph_refresh(draw, colour):
    draw.arc([2, 2, 13, 13], 30, 330, fill=colour, width=2)
    draw.polygon([(10, 1), (14, 5), (9, 6)], fill=colour)


def glyph_letter(draw, colour):
    draw.polygon([(7, 1), (9, 1), (14, 14), (11, 14), (8, 5), (5, 14), (2, 14)], fill=colour)
    draw.rectangle([5, 9, 11, 10], fill=colour)


def glyph_block(draw, colour):
    draw.rectangle([2, 2, 13, 13], outline=colour, width=2)
    draw.line([(2, 8), (13, 8)], fill=colour, width=2)
    draw.line([(8, 2), (8, 13)], fill=colour, width=2)


def glyph_panel(draw, colour, shown):
    draw.rectangle([1, 2, 14, 13], outline=colour)
    draw.rectangle([1, 2, 5, 13], fill=colour)
    glyph = [(8, 8), (12, 5), (12, 11)] if shown else [(13, 8), (9, 5), (9, 11)]
    draw.polygon(glyph, fill=ACCENT)


def glyph_book(draw, colour):
    draw.rectangle([2, 1, 13, 14], fill=colour)
    draw.rectangle([4, 3, 11, 5], fill=PANEL_LIGHT)
    draw.line([(4, 12), (13, 12)], fill=PANEL_LIGHT)


def glyph_globe(draw, colour):
    draw.ellipse([1, 1, 14, 14], outline=colour, width=2)
    draw.ellipse([5, 1, 10, 14], outline=colour)
    draw.line([(1, 8), (14, 8)], fill=colour)


def glyph_puzzle(draw, colour):
    draw.rectangle([2, 4, 12, 14], fill=colour)
    draw.ellipse([5, 1, 9, 5], fill=colour)
    draw.ellipse([11, 7, 15, 11], fill=colour)


def glyph_check(draw, colour):
    draw.line([(3, 8), (6, 12), (13, 3)], fill=colour, width=2)


# The command strip: one 16 x 16 picture a slot, on the mask colour.
STRIP = [
    ("back", lambda d: glyph_arrow(d, "left", INK)),
    ("forward", lambda d: glyph_arrow(d, "right", INK)),
    ("lookup", lambda d: glyph_magnifier(d, INK)),
    ("menu", lambda d: glyph_lines(d, INK)),
    ("english", lambda d: glyph_letter(d, INK)),
    ("chinese", lambda d: glyph_block(d, RED)),
    ("copy", lambda d: glyph_copy(d, INK)),
    ("save", lambda d: glyph_disk(d, INK)),
    ("speak", lambda d: glyph_speaker(d, INK)),
    ("add", lambda d: glyph_plus(d, GREEN)),
    ("refresh", lambda d: glyph_refresh(d, INK)),
    ("go", lambda d: glyph_arrow(d, "right", GREEN)),
    ("panel_show", lambda d: glyph_panel(d, INK, True)),
    ("panel_hide", lambda d: glyph_panel(d, INK, False)),
]


def command_strip():
    strip = Image.new("RGB", (16 * len(STRIP), 16), MASK)
    for index, (_, draw_glyph) in enumerate(STRIP):
        tile = Image.new("RGB", (16, 16), MASK)
        draw_glyph(ImageDraw.Draw(tile))
        strip.paste(tile, (16 * index, 0))
    return strip


def icon_image(size, draw_glyph):
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    draw_glyph(ImageDraw.Draw(image))
    return image if size == 16 else image.resize((size, size), Image.NEAREST)


# The window skin of CDialogWithMaxMinBox: where each part lies in window.bmp (x, y, w, h).
BAND = 30
PARTS = {
    "TopLeft": (0, 0, 40, BAND),
    "Top": (40, 0, 8, BAND),
    "TopRight": (48, 0, 40, BAND),
    "TopLeftIA": (88, 0, 40, BAND),
    "TopIA": (128, 0, 8, BAND),
    "TopRightIA": (136, 0, 40, BAND),
    "LeftTop": (0, 32, 4, 20),
    "Left": (4, 32, 4, 10),
    "LeftBottom": (8, 32, 4, 20),
    "RightTop": (12, 32, 4, 20),
    "Right": (16, 32, 4, 10),
    "RightBottom": (20, 32, 4, 20),
    "BottomLeft": (24, 32, 10, 4),
    "Bottom": (34, 32, 6, 4),
    "BottomRight": (40, 32, 10, 4),
}
STRETCHED = {"TopIA", "Right"}
BUTTONS = ["System", "Minimise", "Maximise", "Close"]
BUTTON_ROW = 56


def draw_band(image, box, top, bottom, edge, stripe):
    vertical_gradient(image, box, top, bottom)
    draw = ImageDraw.Draw(image)
    left, upper, right, lower = box
    draw.line([(left, upper), (right - 1, upper)], fill=edge)
    if stripe:
        # One lighter column a tile, so that a tiled run shows where each copy begins.
        draw.line([(left, upper + 1), (left, lower - 1)], fill=mix(top, edge, 0.15))


def draw_button(image, x, y, kind, state):
    draw = ImageDraw.Draw(image)
    back = {"normal": None, "hover": CLOSE_HOVER if kind == "Close" else BUTTON_HOVER,
            "down": BUTTON_DOWN}[state]
    if back is None:
        vertical_gradient(image, (x, y, x + 16, y + 16), mix(FRAME_TOP, FRAME_BOTTOM, 0.2),
                          mix(FRAME_TOP, FRAME_BOTTOM, 0.75))
    else:
        draw.rectangle([x, y, x + 15, y + 15], fill=back)
    draw.rectangle([x, y, x + 15, y + 15], outline=FRAME_EDGE if state != "down" else FRAME_DARK)
    shift = 1 if state == "down" else 0
    ox, oy = x + shift, y + shift
    if kind == "System":
        draw.polygon([(ox + 4, oy + 6), (ox + 11, oy + 6), (ox + 7, oy + 10)], fill=GLYPH)
    elif kind == "Minimise":
        draw.rectangle([ox + 4, oy + 10, ox + 11, oy + 11], fill=GLYPH)
    elif kind == "Maximise":
        draw.rectangle([ox + 4, oy + 4, ox + 11, oy + 11], outline=GLYPH)
        draw.line([(ox + 4, oy + 5), (ox + 11, oy + 5)], fill=GLYPH)
    else:
        draw.line([(ox + 4, oy + 4), (ox + 11, oy + 11)], fill=GLYPH, width=2)
        draw.line([(ox + 11, oy + 4), (ox + 4, oy + 11)], fill=GLYPH, width=2)


def window_skin_image():
    image = Image.new("RGB", (200, 80), FRAME_DARK)
    draw = ImageDraw.Draw(image)
    for name, (x, y, w, h) in PARTS.items():
        box = (x, y, x + w, y + h)
        inactive = name.endswith("IA")
        if name.startswith("Top"):
            top, bottom = (INACTIVE_TOP, INACTIVE_BOTTOM) if inactive else (FRAME_TOP, FRAME_BOTTOM)
            draw_band(image, box, top, bottom, FRAME_EDGE, name in ("Top",))
            if name in ("TopLeft", "TopLeftIA"):
                draw.line([(x, y), (x, y + h - 1)], fill=FRAME_EDGE)
            if name in ("TopRight", "TopRightIA"):
                draw.line([(x + w - 1, y), (x + w - 1, y + h - 1)], fill=FRAME_DARK)
        elif name in ("Left", "Right"):
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=FRAME_BOTTOM)
            draw.line([(x, y), (x, y + h - 1)], fill=FRAME_EDGE if name == "Left" else FRAME_BOTTOM)
            draw.line([(x + w - 1, y), (x + w - 1, y + h - 1)], fill=FRAME_DARK)
            if name == "Left":
                draw.point((x + 1, y), fill=mix(FRAME_BOTTOM, FRAME_EDGE, 0.3))
        elif name in ("LeftTop", "LeftBottom", "RightTop", "RightBottom"):
            shade = mix(FRAME_BOTTOM, FRAME_TOP, 0.4 if "Top" in name[4:] or name == "LeftTop" else 0.1)
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=shade)
            draw.line([(x, y), (x, y + h - 1)], fill=FRAME_EDGE if name.startswith("Left") else shade)
            draw.line([(x + w - 1, y), (x + w - 1, y + h - 1)], fill=FRAME_DARK)
        else:
            draw.rectangle([x, y, x + w - 1, y + h - 1], fill=mix(FRAME_BOTTOM, FRAME_DARK, 0.3))
            draw.line([(x, y + h - 1), (x + w - 1, y + h - 1)], fill=FRAME_DARK)
            if name == "Bottom":
                draw.point((x, y + 1), fill=FRAME_BOTTOM)
            else:
                draw.line([(x, y), (x, y + h - 1)], fill=FRAME_EDGE if name == "BottomLeft" else FRAME_DARK)
    for column, kind in enumerate(BUTTONS):
        for offset, state in enumerate(("normal", "hover", "down")):
            draw_button(image, (column * 3 + offset) * 16, BUTTON_ROW, kind, state)
    return image


def about_skin_image():
    """The about box's skin image: a band of 24 pixels, thin edges and a close button."""
    image = Image.new("RGB", (96, 48), FRAME_DARK)
    vertical_gradient(image, (0, 0, 24, 24), (96, 52, 112), (64, 32, 80))
    vertical_gradient(image, (24, 0, 28, 24), (104, 60, 120), (70, 36, 86))
    vertical_gradient(image, (28, 0, 52, 24), (88, 46, 104), (58, 28, 74))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 24, 2, 33], fill=(70, 36, 86))
    draw.rectangle([3, 24, 5, 33], fill=(58, 28, 74))
    draw.rectangle([6, 24, 11, 26], fill=(50, 24, 64))
    draw.rectangle([12, 24, 17, 26], fill=(44, 20, 58))
    draw.rectangle([18, 24, 23, 26], fill=(50, 24, 64))
    for offset, back in enumerate(((88, 46, 104), CLOSE_HOVER, BUTTON_DOWN)):
        x = 52 + 14 * offset
        draw.rectangle([x, 0, x + 13, 13], fill=back)
        draw.line([(x + 3, 3), (x + 10, 10)], fill=GLYPH, width=2)
        draw.line([(x + 10, 3), (x + 3, 10)], fill=GLYPH, width=2)
    draw.rectangle([52, 16, 65, 29], fill=(88, 46, 104))
    draw.polygon([(55, 20), (62, 20), (58, 25)], fill=GLYPH)
    return image


def panel(width, height, top, bottom, edge):
    image = Image.new("RGB", (width, height))
    vertical_gradient(image, (0, 0, width, height), top, bottom)
    ImageDraw.Draw(image).line([(0, height - 1), (width - 1, height - 1)], fill=edge)
    return image


def panel_end(width, height, top, bottom, edge, left_end):
    image = panel(width, height, top, bottom, edge)
    draw = ImageDraw.Draw(image)
    x = 0 if left_end else width - 1
    draw.line([(x, 0), (x, height - 1)], fill=edge)
    draw.ellipse([width // 2 - 3, height // 2 - 3, width // 2 + 3, height // 2 + 3], fill=mix(top, edge, 0.5))
    return image


def tab(selected):
    image = Image.new("RGB", (30, 40), MASK)
    draw = ImageDraw.Draw(image)
    fill = PANEL_LIGHT if selected else PANEL_MID
    draw.rounded_rectangle([1, 1, 28, 38], radius=5, fill=fill, outline=PANEL_DARK)
    if selected:
        draw.rectangle([26, 2, 29, 37], fill=fill)
    return image


def watermark(size, base, line):
    image = Image.new("RGB", (size, size), base)
    draw = ImageDraw.Draw(image)
    draw.line([(0, size - 1), (size - 1, 0)], fill=line)
    return image


def cut_font(source, target):
    """The caption face: the printable ASCII characters of the source, renamed."""
    from fontTools import subset
    from fontTools.ttLib import TTFont

    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=set(range(0x20, 0x7F)))
    subsetter.subset(font)
    names = font["name"]
    names.names = [record for record in names.names if record.nameID not in (16, 17)]
    for record in names.names:
        if record.nameID in (1, 4):
            record.string = CAPTION_FAMILY
        elif record.nameID in (3, 6):
            record.string = CAPTION_FAMILY.replace(" ", "")
    font.save(target)


def skin_xml():
    # Each strip picture: its slot, then the commands that show it (decimal ids or names of the
    # command map).
    strip_commands = {
        "back": ["5006", "5031"],
        "forward": ["5007", "5032"],
        "lookup": ["5008", "ID_LOOKUP", "5023"],
        "menu": ["5009", "32775"],
        "english": ["5010"],
        "chinese": ["5011"],
        "copy": ["5021", "32779"],
        "save": ["5022", "5036", "32780"],
        "speak": ["5024", "ID_SPEAK"],
        "add": ["5025", "5034", "32794"],
        "refresh": ["5033", "32806"],
        "go": ["5035", "32790"],
        "panel_show": ["5005"],
        "panel_hide": ["5004"],
    }
    images = []
    for slot, (name, _) in enumerate(STRIP):
        ids = strip_commands[name]
        attributes = [f'id="{ids[0]}"'] + [f'id{n}="{value}"' for n, value in enumerate(ids[1:], 1)]
        index = f'index="{slot}" ' if slot in (0, 7) else ""
        images.append(f'      <image {index}{" ".join(attributes)}/>')
    parts = []
    for name, (x, y, w, h) in PARTS.items():
        mode = ' mode="stretch"' if name in STRETCHED else ' mode="tile"'
        parts.append(f'      <part name="{name}" rect="{x},{y},{w},{h}"{mode}/>')
    for column, kind in enumerate(BUTTONS):
        for offset, suffix in enumerate(("", "Hover", "Down")):
            parts.append(f'      <part name="{kind}{suffix}" rect="{(column * 3 + offset) * 16},'
                         f'{BUTTON_ROW},16,16"/>')
    parts_text = "\n".join(parts)
    images_text = "\n".join(images)
    return f"""<?xml version="1.0" encoding="gb2312"?>
<!-- The sample skin of the look-up program, drawn by resources/skins/make_skin.py. -->
<skin>
  <manifest type="language" language="en" dir="ltr"/>
  <commandMap>
    <command id="ID_LOOKUP" code="32791"/>
    <command id="ID_SPEAK" code="32788"/>
    <command id="ID_LOCAL" code="5001"/>
  </commandMap>
  <tipMap>
    <control id="IDC_LOOKUP" code="1164"/>
  </tipMap>
  <fonts>
    <import path="fonts\\TambelCaption.ttf"/>
    <font name="system.plain" face="Tahoma" size="12"/>
    <font name="system.bold" face="Tahoma" size="12" weight="bold"/>
    <font name="panel.caption" face="{CAPTION_FAMILY}" size="13" weight="bold"/>
    <font name="system.plain" language="zh" face="宋体" size="12"/>
  </fonts>
  <commandImages>
    <icon id="ID_LOCAL" path="icons\\local.ico"/>
    <icon id="5002" path="icons\\addon.ico"/>
    <icon id="5003" path="icons\\online.ico"/>
    <icon id="5050" path="icons\\lookup.ico"/>
    <icon id="5051" path="icons\\speak.ico"/>
    <icon id="5052" path="icons\\add.ico"/>
    <icon id="32801" path="icons\\check.ico"/>
    <bitmap path="images\\commands.bmp" mask="FF00FF">
{images_text}
    </bitmap>
  </commandImages>
  <watermarks>
    <watermark target="TopPanel.Left" path="images\\top_left.bmp"/>
    <watermark target="TopPanel.Mid" path="images\\top_mid.bmp"/>
    <watermark target="TopPanel.Right" path="images\\top_right.bmp"/>
    <watermark target="ToolBar_LocalDict.Left" path="images\\local_left.bmp"/>
    <watermark target="ToolBar_LocalDict.Mid" path="images\\local_mid.bmp"/>
    <watermark target="ToolBar_LocalDict.Right" path="images\\local_right.bmp"/>
    <watermark target="ToolBar_IE.Left" path="images\\online_left.bmp"/>
    <watermark target="ToolBar_IE.Mid" path="images\\online_mid.bmp"/>
    <watermark target="ToolBar_IE.Right" path="images\\online_right.bmp"/>
    <watermark target="LeftPanel.SkinTab.Hover" path="images\\tab_hover.bmp"/>
    <watermark target="LeftPanel.SkinTab.Down" path="images\\tab_down.bmp"/>
    <watermark target="CCoolMenu" path="images\\menu_back.bmp"/>
  </watermarks>
  <windowSkins>
    <windowSkin>
      <target window="CDialogWithMaxMinBox"/>
      <target window="CDictBrowseDlg"/>
      <parts>
{parts_text}
      </parts>
      <anchors>
        <anchor name="System" rect="6,7,16,16"/>
        <anchor name="Icon" rect="26,7,16,16"/>
        <anchor name="Minimise" rect="-62,7,16,16"/>
        <anchor name="Maximise" rect="-42,7,16,16"/>
        <anchor name="Close" rect="-22,7,16,16"/>
      </anchors>
      <region>
        <shape type="roundRect" rect="0,0,-1,-1" size="10,10"/>
        <shape type="rectangle" rect="0,20,-1,-1" combine="or"/>
      </region>
      <caption rect="46,4,-70,22" fontFace="{CAPTION_FAMILY}" fontSize="13" fontWeight="bold"
               colour="FFFFFF" inactiveColour="D8DEE6" shadowColour="102030" align="left"/>
      <image path="images\\window.bmp"/>
      <image type="watermark" path="images\\dialog_back.bmp"/>
      <resizeBorder rect="4,4,4,4"/>
      <maximiseCrop rect="0,0,0,0"/>
      <minimumSize width="320" height="200"/>
    </windowSkin>
    <windowSkin>
      <target window="CAboutDlg"/>
      <parts>
        <part name="TopLeft" rect="0,0,24,24"/>
        <part name="Top" rect="24,0,4,24" mode="stretch"/>
        <part name="TopRight" rect="28,0,24,24"/>
        <part name="Left" rect="0,24,3,10"/>
        <part name="Right" rect="3,24,3,10" mode="stretch"/>
        <part name="BottomLeft" rect="6,24,6,3"/>
        <part name="Bottom" rect="12,24,6,3"/>
        <part name="BottomRight" rect="18,24,6,3"/>
        <part name="System" rect="52,16,14,14"/>
        <part name="Close" rect="52,0,14,14"/>
        <part name="CloseHover" rect="66,0,14,14"/>
        <part name="CloseDown" rect="80,0,14,14"/>
      </parts>
      <anchors>
        <anchor name="System" rect="5,5,14,14"/>
        <anchor name="Close" rect="-19,5,14,14"/>
      </anchors>
      <region>
        <shape type="rectangle" rect="0,0,-1,-1"/>
        <shape type="ellipse" rect="-14,-14,-1,-1" combine="diff"/>
      </region>
      <caption rect="24,2,-24,20" fontFace="Tahoma" fontSize="90pt" fontWeight="normal"
               colour="FFFFFF" outlineColour="402050" caps="yes" align="center"/>
      <image res="300"/>
      <image type="alpha" path="images\\about_alpha.bmp"/>
      <image language="zh" path="images\\about_zh.bmp"/>
    </windowSkin>
  </windowSkins>
  <dialogs>
    <dialog name="CAboutDlg" cookie="BuStStStStSt" caption="关于 Tambel">
      <control caption="确定"/>
      <control caption="Tambel词典"/>
      <control caption="版本:"/>
      <control/>
      <control caption="给作者发邮件" tip="写信给作者"/>
      <control caption="访问作者主页"/>
    </dialog>
  </dialogs>
  <controltips>
    <tip id="IDC_LOOKUP" message="查找"/>
    <tip id="1165" message="输入要查的单词"/>
  </controltips>
  <colourScheme>
    <colour name="system.base.window" value="FFFFFF"/>
    <colour name="system.base.midtone" value="D4E2F2"/>
    <colour name="system.base.highlight" value="265280"/>
    <colour name="system.text" value="203860"/>
    <colour name="system.border" value="265280"/>
    <colour name="toppanel.back" value="ECF2FA"/>
    <colour name="dialog.back" value="ECF2FA"/>
  </colourScheme>
  <menus>
    <menu name="MainMenu"/>
    <menu name="TrayMenu"/>
  </menus>
  <strings>
    <string id="101" text="关于 Tambel(&amp;A)..."/>
  </strings>
  <commandTips>
    <tip id="32791" message="查找单词"/>
  </commandTips>
  <listColumns>
    <column name="Word" width="120"/>
  </listColumns>
  <documents>
    <document name="Readme" path="readme.txt"/>
  </documents>
</skin>
"""


def make_skin(folder, source_font, licence):
    images = os.path.join(folder, "images")
    save_bmp(window_skin_image(), os.path.join(images, "window.bmp"))
    save_bmp(watermark(32, (246, 249, 253), (236, 242, 250)), os.path.join(images, "dialog_back.bmp"))
    save_bmp(command_strip(), os.path.join(images, "commands.bmp"))
    for prefix, height, top, bottom in (("top", 40, PANEL_LIGHT, PANEL_MID),
                                        ("local", 24, PANEL_MID, PANEL_DARK),
                                        ("online", 24, (226, 236, 226), (196, 218, 198))):
        save_bmp(panel_end(60, height, top, bottom, PANEL_DARK, True),
                 os.path.join(images, f"{prefix}_left.bmp"))
        save_bmp(panel(8, height, top, bottom, PANEL_DARK), os.path.join(images, f"{prefix}_mid.bmp"))
        save_bmp(panel_end(60, height, top, bottom, PANEL_DARK, False),
                 os.path.join(images, f"{prefix}_right.bmp"))
    save_bmp(tab(False), os.path.join(images, "tab_hover.bmp"))
    save_bmp(tab(True), os.path.join(images, "tab_down.bmp"))
    save_bmp(watermark(24, (250, 252, 255), (238, 244, 251)), os.path.join(images, "menu_back.bmp"))
    save_bmp(Image.new("RGB", (8, 8), (255, 255, 255)), os.path.join(images, "about_alpha.bmp"))
    save_bmp(about_skin_image(), os.path.join(images, "about_zh.bmp"))

    icons = os.path.join(folder, "icons")
    for name, draw_glyph in (("local", lambda d: glyph_book(d, INK)),
                             ("addon", lambda d: glyph_puzzle(d, ACCENT)),
                             ("lookup", lambda d: glyph_magnifier(d, INK)),
                             ("speak", lambda d: glyph_speaker(d, INK)),
                             ("add", lambda d: glyph_plus(d, GREEN)),
                             ("check", lambda d: glyph_check(d, INK))):
        # The 32-pixel picture comes first: the reader picks the 16-pixel one.
        save_ico([icon_image(32, draw_glyph), icon_image(16, draw_glyph)],
                 os.path.join(icons, f"{name}.ico"))
    # A file with a 32-pixel picture only: the reader scales it.
    save_ico([icon_image(32, lambda d: glyph_globe(d, INK))], os.path.join(icons, "online.ico"))

    fonts = os.path.join(folder, "fonts")
    os.makedirs(fonts, exist_ok=True)
    cut_font(source_font, os.path.join(fonts, "TambelCaption.ttf"))
    with open(licence, "rb") as source, open(os.path.join(fonts, "TambelCaption-LICENSE"), "wb") as out:
        out.write(b"Tambel Caption is DejaVu Sans Bold cut to the printable ASCII characters and "
                  b"renamed.\n\n")
        out.write(source.read())

    with open(os.path.join(folder, "skin.xml"), "wb") as out:
        out.write(skin_xml().replace("\n", "\r\n").encode("gbk"))


def make_program(folder):
    save_ico([icon_image(16, lambda d: glyph_check(d, INK))], os.path.join(folder, "icon", "32805.ico"))
    save_bmp(about_skin_image(), os.path.join(folder, "bitmap", "300.bmp"))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "skin":
        make_skin(*sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "program":
        make_program(sys.argv[2])
    else:
        sys.exit(__doc__)
