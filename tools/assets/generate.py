#!/usr/bin/python3
"""Builds every picture, sound and font file that Velmora ships, into assets/.

Run with Debian's python3 and python3-pil:  /usr/bin/python3 tools/assets/generate.py
Output is byte-identical from run to run: nothing depends on the clock, noise comes from a
seeded generator, and PNG files carry no metadata chunks.
"""

import colorsys
import math
import os
import random
import shutil
import struct
import sys
import wave

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets")

SCALE = 4  # every picture is drawn this many times larger, then reduced with LANCZOS

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation2/"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_NATIVE_SIZE = 109  # the only size at which the colour bitmaps exist

SANS_BOLD = DEJAVU + "DejaVuSans-Bold.ttf"
SERIF_BOLD = DEJAVU + "DejaVuSerif-Bold.ttf"
ARIAL_BOLD = LIBERATION + "LiberationSans-Bold.ttf"

REEL_GREY = (64, 64, 64)
WINDOW_GREY = (212, 208, 200)

written = []  # every picture written, in order, for the preview sheet


# ----------------------------------------------------------------------------------------
# Drawing helpers
# ----------------------------------------------------------------------------------------

_font_cache = {}


def Font(path, size):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


def Mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def Darker(color, t):
    return Mix(color, (0, 0, 0), t)


def Lighter(color, t):
    return Mix(color, (255, 255, 255), t)


def Solid(size, color):
    return Image.new("RGBA", size, tuple(color[:3]) + (255,))


def VerticalGradient(size, stops):
    """stops: list of (position 0..1, rgb). Returns an RGBA picture."""
    w, h = size
    column = Image.new("RGBA", (1, h))
    px = column.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if t <= p1 or i == len(stops) - 2:
                u = 0.0 if p1 == p0 else min(1.0, max(0.0, (t - p0) / (p1 - p0)))
                px[0, y] = Mix(c0, c1, u) + (255,)
                break
    return column.resize((w, h), Image.NEAREST)


def RadialGradient(size, inner, outer, center=(0.5, 0.5), radius=0.75):
    """Colour `inner` at `center` fading to `outer` at `radius` (fraction of the diagonal/2)."""
    w, h = size
    # Image.radial_gradient is 256x256, black in the middle, white (255) at radius 128.
    g = Image.radial_gradient("L")
    span = int(max(w, h) * radius * 2)
    g = g.resize((span, span), Image.BICUBIC)
    canvas = Image.new("L", (w, h), 255)
    canvas.paste(g, (int(w * center[0] - span / 2), int(h * center[1] - span / 2)))
    return ImageOps.colorize(canvas, black=inner, white=outer).convert("RGBA")


def RoundedMask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def Paste(dst, src, xy, mask=None):
    """Alpha-composite `src` (RGBA) onto `dst` at integer position xy."""
    if mask is not None:
        src = src.copy()
        src.putalpha(ImageChops.multiply(src.getchannel("A"), mask))
    layer = Image.new("RGBA", dst.size, (0, 0, 0, 0))
    layer.paste(src, (int(round(xy[0])), int(round(xy[1]))))
    dst.alpha_composite(layer)


def Fill(dst, color, mask, opacity=1.0):
    """Paint `color` through an L mask the size of dst."""
    layer = Solid(dst.size, color)
    alpha = mask if opacity >= 1.0 else mask.point(lambda v: int(v * opacity))
    layer.putalpha(alpha)
    dst.alpha_composite(layer)


def Shadow(src, blur, opacity, color=(0, 0, 0)):
    """A soft shadow picture (same size, padded by the caller) from src's alpha."""
    alpha = src.getchannel("A").filter(ImageFilter.GaussianBlur(blur))
    alpha = alpha.point(lambda v: int(v * opacity))
    shadow = Solid(src.size, color)
    shadow.putalpha(alpha)
    return shadow


def Pad(img, pad):
    out = Image.new("RGBA", (img.width + 2 * pad, img.height + 2 * pad), (0, 0, 0, 0))
    out.paste(img, (pad, pad))
    return out


def PasteWithShadow(dst, src, center, offset, blur, opacity):
    pad = int(blur * 3) + abs(offset[0]) + abs(offset[1])
    padded = Pad(src, pad)
    shadow = Shadow(padded, blur, opacity)
    x = center[0] - padded.width / 2
    y = center[1] - padded.height / 2
    Paste(dst, shadow, (x + offset[0], y + offset[1]))
    Paste(dst, padded, (x, y))


def Reduce(img, size):
    return img.resize(size, Image.LANCZOS)


def Canvas(size, color):
    """A 4x drawing surface for a picture of `size` at 1:1."""
    return Solid((size[0] * SCALE, size[1] * SCALE), color)


def Save(img, relpath, mode):
    """Write a PNG with no metadata; mode is "RGB" or "RGBA"."""
    path = os.path.join(OUT, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = img.convert(mode)
    # A fresh image carries no info dictionary, so no text, time or gamma chunks are written.
    clean = Image.new(mode, img.size)
    clean.putdata(list(img.getdata()))
    clean.save(path, format="PNG", optimize=True)
    written.append((relpath, clean))


# ----------------------------------------------------------------------------------------
# Text
# ----------------------------------------------------------------------------------------

def TextMask(text, font, stroke=0):
    """An L mask of `text`, cropped to its ink."""
    left, top, right, bottom = font.getbbox(text, stroke_width=stroke)
    w, h = right - left + 4, bottom - top + 4
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((2 - left, 2 - top), text, font=font, fill=255,
                              stroke_width=stroke, stroke_fill=255)
    return mask


def StyledText(text, fontPath, size, fill, outline=None, outlineWidth=0, gloss=0.0,
               tracking=0):
    """Text as a cropped RGBA picture.

    fill: an rgb colour, or a list of gradient stops (top to bottom).
    outline: colour of a stroke around the letters, outlineWidth in drawing pixels.
    gloss: strength of a light band on the upper half of the letters.
    """
    font = Font(fontPath, size)
    if tracking:
        return _TrackedText(text, fontPath, size, fill, outline, outlineWidth, gloss, tracking)
    outer = TextMask(text, font, outlineWidth)
    inner = Image.new("L", outer.size, 0)
    left, top, _, _ = font.getbbox(text, stroke_width=outlineWidth)
    ImageDraw.Draw(inner).text((2 - left, 2 - top), text, font=font, fill=255)
    return _Compose(outer, inner, fill, outline, gloss)


def _TrackedText(text, fontPath, size, fill, outline, outlineWidth, gloss, tracking):
    """Letters laid out at their normal advances plus `tracking` extra drawing pixels each."""
    font = Font(fontPath, size)
    placed = []
    for i, ch in enumerate(text):
        if ch == " ":
            continue
        glyph = StyledText(ch, fontPath, size, fill, outline, outlineWidth, gloss)
        left, top, _, _ = font.getbbox(ch, stroke_width=outlineWidth)
        pen = font.getlength(text[:i]) + i * tracking
        placed.append((glyph, int(round(pen + left - 2)), top - 2))
    minX = min(x for _, x, _ in placed)
    minY = min(y for _, _, y in placed)
    width = max(x + g.width for g, x, _ in placed) - minX
    height = max(y + g.height for g, _, y in placed) - minY
    out = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for glyph, x, y in placed:
        out.alpha_composite(glyph, (x - minX, y - minY))
    return out


def _Compose(outer, inner, fill, outline, gloss):
    w, h = outer.size
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if outline is not None:
        Fill(out, outline, outer)
    if isinstance(fill, list):
        # Stretch the gradient over the letters' own height, not the whole box.
        box = inner.getbbox() or (0, 0, w, h)
        grad = Image.new("RGBA", (w, h))
        body = VerticalGradient((w, max(1, box[3] - box[1])), fill)
        grad.paste(body.getpixel((0, 0)), (0, 0, w, box[1]))
        grad.paste(body, (0, box[1]))
        grad.paste(body.getpixel((0, body.height - 1)), (0, box[3], w, h))
        grad.putalpha(inner)
        out.alpha_composite(grad)
    else:
        Fill(out, fill, inner)
    if gloss > 0:
        box = inner.getbbox() or (0, 0, w, h)
        band = Image.new("L", (w, h), 0)
        mid = box[1] + (box[3] - box[1]) * 0.48
        ImageDraw.Draw(band).rectangle((0, box[1], w, mid), fill=int(255 * gloss))
        band = band.filter(ImageFilter.GaussianBlur(max(1, (box[3] - box[1]) * 0.04)))
        Fill(out, (255, 255, 255), ImageChops.multiply(band, inner))
    return out


def FitText(text, fontPath, maxSize, maxW, maxH, **style):
    """StyledText at the largest size (<= maxSize) whose ink fits in maxW x maxH."""
    size = maxSize
    while size > 4:
        img = StyledText(text, fontPath, size, **style)
        if img.width <= maxW and img.height <= maxH:
            return img
        size -= 1
    return StyledText(text, fontPath, size, **style)


def PlaceCentered(dst, img, center):
    Paste(dst, img, (center[0] - img.width / 2, center[1] - img.height / 2))


# ----------------------------------------------------------------------------------------
# Emoji motifs
# ----------------------------------------------------------------------------------------

def Emoji(char):
    """The colour bitmap of one emoji at its native size, cropped to its ink."""
    font = Font(EMOJI_FONT, EMOJI_NATIVE_SIZE)
    img = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((10, 10), char, font=font, embedded_color=True)
    return img.crop(img.getbbox())


def ScaleToFit(img, maxW, maxH):
    k = min(maxW / img.width, maxH / img.height)
    return img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.LANCZOS)


def Lorikeet():
    """The parrot emoji recoloured as a rainbow lorikeet: blue head, orange chest."""
    img = Emoji("\U0001F99C")
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            r, g, b, a = px[x, y]
            if a == 0:
                continue
            h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
            deg = h * 360
            if s > 0.5 and (deg < 20 or deg > 340):          # red crown -> violet blue
                h, s, v = 232 / 360, s * 0.8, v * 0.9
            elif s > 0.4 and 50 < deg < 95:                  # yellow-green wing -> green
                h, v = 105 / 360, v * 0.8
            elif 120 < deg < 160 and s > 0.2:                # pale belly -> orange chest
                w = max(0.0, min(1.0, (r - 20) / 80))
                orange = colorsys.hsv_to_rgb(28 / 360, 0.9, 0.85 + 0.15 * w)
                base = colorsys.hsv_to_rgb(h, s, v)
                mixed = [p * (1 - w) + q * w for p, q in zip(base, orange)]
                px[x, y] = tuple(int(c * 255 + 0.5) for c in mixed) + (a,)
                continue
            rgb = colorsys.hsv_to_rgb(h, s, v)
            px[x, y] = tuple(int(c * 255 + 0.5) for c in rgb) + (a,)
    return img


def Strawberries():
    """Two strawberries, one tucked behind the other."""
    berry = Emoji("\U0001F353")
    back = berry.resize((int(berry.width * 0.8), int(berry.height * 0.8)), Image.LANCZOS)
    back = back.rotate(18, resample=Image.BICUBIC, expand=True)
    back = ImageOps.mirror(back)
    w = berry.width + int(back.width * 0.55)
    h = berry.height + 8
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dim = Image.new("RGBA", back.size, (0, 0, 0, 0))
    dim.alpha_composite(back)
    shade = Solid(back.size, (40, 0, 10))
    shade.putalpha(back.getchannel("A").point(lambda v: v * 30 // 100))
    dim.alpha_composite(shade)
    out.alpha_composite(dim, (w - back.width, 0))
    out.alpha_composite(berry, (0, h - berry.height))
    return out


# ----------------------------------------------------------------------------------------
# Reel symbols
# ----------------------------------------------------------------------------------------

SILVER_RIM = [(0.0, (250, 250, 252)), (0.45, (150, 154, 164)), (0.55, (120, 124, 134)),
              (1.0, (220, 222, 228))]
GOLD_RIM = [(0.0, (255, 246, 190)), (0.45, (222, 168, 40)), (0.55, (176, 118, 18)),
            (1.0, (255, 214, 96))]

# Symbol id -> (kind, content, accent colour). Letters and numbers each have their own colour.
SYMBOLS = [
    ("emoji", "kiwi", (120, 200, 40)),
    ("letter", "K", (236, 46, 52)),
    ("emoji", "mango", (255, 150, 30)),
    ("letter", "10", (40, 140, 255)),
    ("letter", "9", (60, 200, 70)),
    ("emoji", "strawberries", (230, 40, 80)),
    ("letter", "A", (160, 90, 255)),
    ("letter", "Q", (255, 70, 190)),
    ("emoji", "tulip", (110, 120, 240)),
    ("emoji", "apple", (255, 70, 40)),
    ("letter", "J", (255, 140, 20)),
    ("emoji", "koala", (150, 170, 200)),
    ("emoji", "lorikeet", (40, 200, 190)),
]
CROWNED = {"K", "Q"}
APPLE_ID = 9
KOALA_ID = 11


def SymbolFrame(accent, rim, glow=1.0):
    """The shared symbol tile at 4x: metal rim, dark tinted gradient, soft inner shading."""
    size = 128 * SCALE
    img = Solid((size, size), REEL_GREY)
    outerBox = (4, 4, size - 5, size - 5)
    innerBox = (22, 22, size - 23, size - 23)
    rimMask = RoundedMask((size, size), outerBox, 64)
    innerMask = RoundedMask((size, size), innerBox, 48)

    rimLayer = VerticalGradient((size, size), rim)
    rimLayer.putalpha(rimMask)
    img.alpha_composite(rimLayer)
    # A thin dark line where rim meets the face gives the face depth.
    edge = RoundedMask((size, size), (16, 16, size - 17, size - 17), 52)
    Fill(img, (20, 20, 26), edge)

    centre = Mix(Darker(accent, 0.45), (20, 22, 40), 0.25 + 0.35 * (1 - glow))
    face = RadialGradient((size, size), centre, (10, 10, 18), center=(0.5, 0.42), radius=0.72)
    face.putalpha(innerMask)
    img.alpha_composite(face)

    # Soft darkening toward the rim, as if the face were slightly recessed.
    inset = Image.new("L", (size, size), 0)
    ImageDraw.Draw(inset).rounded_rectangle(innerBox, radius=48, outline=255, width=26)
    inset = inset.filter(ImageFilter.GaussianBlur(18))
    Fill(img, (0, 0, 0), ImageChops.multiply(inset, innerMask), opacity=0.55)
    return img, innerMask


def SymbolGloss(img, innerMask):
    """A faint glassy sheen over the upper face, drawn last so it covers the motif too."""
    size = img.width
    sheen = Image.new("L", (size, size), 0)
    ImageDraw.Draw(sheen).ellipse((-size * 0.25, -size * 0.62, size * 1.25, size * 0.42), fill=255)
    fade = VerticalGradient((size, size), [(0.0, (255, 255, 255)), (0.42, (0, 0, 0)),
                                           (1.0, (0, 0, 0))]).convert("L")
    sheen = ImageChops.multiply(ImageChops.multiply(sheen, fade), innerMask)
    sheen = sheen.filter(ImageFilter.GaussianBlur(3))
    Fill(img, (255, 255, 255), sheen, opacity=0.16)


def Rays(size, center, color, count=16, inner=0.0, opacity=0.5, blur=6):
    """A starburst of soft rays as an RGBA layer."""
    layer = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(layer)
    cx, cy = center
    reach = size * 0.75
    for i in range(count):
        a = 2 * math.pi * i / count
        half = math.pi / count * 0.55
        d.polygon([(cx + inner * math.cos(a), cy + inner * math.sin(a)),
                   (cx + reach * math.cos(a - half), cy + reach * math.sin(a - half)),
                   (cx + reach * math.cos(a + half), cy + reach * math.sin(a + half))], fill=255)
    fade = RadialGradient((size, size), (255, 255, 255), (0, 0, 0), center=(cx / size, cy / size),
                          radius=0.55).convert("L")
    layer = ImageChops.multiply(layer, fade).filter(ImageFilter.GaussianBlur(blur))
    out = Solid((size, size), color)
    out.putalpha(layer.point(lambda v: int(v * opacity)))
    return out


def Sparkle(draw, cx, cy, r, color):
    """A four-pointed glint."""
    t = r * 0.22
    draw.polygon([(cx, cy - r), (cx + t, cy - t), (cx + r, cy), (cx + t, cy + t), (cx, cy + r),
                  (cx - t, cy + t), (cx - r, cy), (cx - t, cy - t)], fill=color)


def EmojiMotif(name):
    if name == "kiwi":
        return Emoji("\U0001F95D")
    if name == "mango":
        return Emoji("\U0001F96D")
    if name == "strawberries":
        return Strawberries()
    if name == "tulip":
        return Emoji("\U0001F337")
    if name == "apple":
        return Emoji("\U0001F34E")
    if name == "koala":
        return Emoji("\U0001F428")
    if name == "lorikeet":
        return Lorikeet()
    raise ValueError(name)


def LetterMotif(text, accent):
    fill = [(0.0, Lighter(accent, 0.55)), (0.5, accent), (1.0, Darker(accent, 0.35))]
    size = 300 if len(text) == 1 else 250
    glyph = StyledText(text, SERIF_BOLD, size, fill, outline=(255, 255, 255), outlineWidth=12,
                       gloss=0.22, tracking=-10 if len(text) > 1 else 0)
    # A dark outer edge keeps the white rim readable against light neighbours.
    ring = Pad(glyph, 10)
    alpha = ring.getchannel("A").filter(ImageFilter.MaxFilter(13))
    back = Solid(ring.size, (16, 16, 24))
    back.putalpha(alpha)
    back.alpha_composite(ring)
    return back


def DrawSymbol(index):
    kind, content, accent = SYMBOLS[index]
    wild = index == KOALA_ID
    scatter = index == APPLE_ID
    img, innerMask = SymbolFrame(accent, GOLD_RIM if (wild or scatter) else SILVER_RIM)
    size = img.width
    cx = size / 2

    if scatter:
        Paste(img, Rays(size, (cx, size * 0.5), (255, 220, 120), count=14, opacity=0.45),
              (0, 0), innerMask)
    if wild:
        Paste(img, Rays(size, (cx, size * 0.40), (255, 210, 90), count=18, opacity=0.35),
              (0, 0), innerMask)

    if kind == "emoji":
        motif = EmojiMotif(content)
        if wild:
            motif = ScaleToFit(motif, size * 0.66, size * 0.52)
            centre = (cx, size * 0.38)
        else:
            motif = ScaleToFit(motif, size * 0.70, size * 0.70)
            centre = (cx, size * 0.50)
        PasteWithShadow(img, motif, centre, (0, 10), 10, 0.75)
    else:
        crowned = content in CROWNED
        motif = LetterMotif(content, accent)
        maxH = size * (0.50 if crowned else 0.72)
        motif = ScaleToFit(motif, size * 0.80, maxH)
        centre = (cx, size * (0.61 if crowned else 0.51))
        PasteWithShadow(img, motif, centre, (0, 10), 10, 0.7)
        if crowned:
            crown = ScaleToFit(Emoji("\U0001F451"), size * 0.52, size * 0.30)
            top = centre[1] - motif.height / 2
            PasteWithShadow(img, crown, (cx, top - crown.height * 0.22), (0, 6),
                            6, 0.6)

    if scatter:
        d = ImageDraw.Draw(img)
        for sx, sy, r in ((0.22, 0.24, 34), (0.80, 0.30, 24), (0.76, 0.80, 30), (0.24, 0.76, 18)):
            glow = Image.new("L", img.size, 0)
            ImageDraw.Draw(glow).ellipse((sx * size - r, sy * size - r, sx * size + r,
                                          sy * size + r), fill=255)
            Fill(img, (255, 240, 180), glow.filter(ImageFilter.GaussianBlur(r * 0.5)), 0.5)
            Sparkle(d, sx * size, sy * size, r, (255, 252, 230, 255))
    if wild:
        WildBand(img)

    SymbolGloss(img, innerMask)
    return Reduce(img, (128, 128))


def WildBand(img):
    """A gold ribbon across the lower face with the word WILD."""
    size = img.width
    top, bottom = int(size * 0.64), int(size * 0.86)
    band = Image.new("L", img.size, 0)
    ImageDraw.Draw(band).rounded_rectangle((14, top, size - 15, bottom), radius=18, fill=255)
    shadowMask = band.filter(ImageFilter.GaussianBlur(10))
    shade = Solid(img.size, (0, 0, 0))
    shade.putalpha(ImageChops.offset(shadowMask, 0, 8).point(lambda v: v * 6 // 10))
    img.alpha_composite(shade)
    gold = VerticalGradient(img.size, [(0.0, (255, 250, 200)), (top / size, (255, 250, 200)),
                                       ((top + bottom) / 2 / size, (230, 170, 30)),
                                       (bottom / size, (150, 95, 10)), (1.0, (150, 95, 10))])
    gold.putalpha(band)
    img.alpha_composite(gold)
    inner = Image.new("L", img.size, 0)
    ImageDraw.Draw(inner).rounded_rectangle((14, top, size - 15, bottom), radius=18,
                                            outline=255, width=5)
    Fill(img, (120, 70, 0), inner, 0.8)
    word = FitText("WILD", SANS_BOLD, 120, size * 0.78, (bottom - top) * 0.82,
                   fill=[(0.0, (200, 30, 20)), (1.0, (110, 0, 0))], outline=(255, 255, 235),
                   outlineWidth=7, tracking=6)
    PlaceCentered(img, word, (size / 2, (top + bottom) / 2))


def MakeSymbols():
    for i in range(len(SYMBOLS)):
        Save(DrawSymbol(i), "symbols/symbol%02d.png" % i, "RGB")


# ----------------------------------------------------------------------------------------
# Pay-line markers
# ----------------------------------------------------------------------------------------

LINE_COLOURS = {1: (251, 64, 183), 2: (251, 64, 183), 3: (251, 64, 183), 4: (62, 210, 7),
                5: (62, 210, 7), 6: (0, 247, 204), 7: (0, 247, 204), 8: (247, 246, 89),
                9: (247, 246, 89)}


def DrawMarker(line, enabled):
    colour = LINE_COLOURS[line]
    w, h = 35 * SCALE, 42 * SCALE
    img = Solid((w, h), REEL_GREY)
    tip = w - 6
    body = w - 46
    top, bottom = 18, h - 19
    mid = h / 2
    shape = [(6, top + 18), (6 + 18, top), (body, top), (tip, mid), (body, bottom),
             (6 + 18, bottom), (6, bottom - 18)]

    def ShapeMask(grow):
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).polygon(shape, fill=255)
        if grow > 0:
            m = m.filter(ImageFilter.MaxFilter(grow * 2 + 1))
        elif grow < 0:
            m = m.filter(ImageFilter.MinFilter(-grow * 2 + 1))
        return m

    outer = ShapeMask(0)
    inner = ShapeMask(-6)
    if enabled:
        glow = outer.filter(ImageFilter.GaussianBlur(10))
        Fill(img, colour, glow, 0.55)
        rim = VerticalGradient((w, h), [(0.0, Lighter(colour, 0.45)), (1.0, Darker(colour, 0.25))])
        face = VerticalGradient((w, h), [(0.0, (44, 44, 52)), (1.0, (8, 8, 12))])
        text = colour
    else:
        dim = Mix(colour, REEL_GREY, 0.72)
        rim = VerticalGradient((w, h), [(0.0, dim), (1.0, Darker(dim, 0.2))])
        face = VerticalGradient((w, h), [(0.0, (50, 50, 52)), (1.0, (38, 38, 40))])
        text = Mix(colour, REEL_GREY, 0.65)
    rim.putalpha(outer)
    img.alpha_composite(rim)
    face.putalpha(inner)
    img.alpha_composite(face)
    if enabled:
        sheen = VerticalGradient((w, h), [(0.0, (255, 255, 255)), (0.5, (0, 0, 0)),
                                          (1.0, (0, 0, 0))]).convert("L")
        Fill(img, (255, 255, 255), ImageChops.multiply(sheen, inner), 0.12)

    numberFill = [(0.0, Lighter(text, 0.5)), (0.55, text), (1.0, Darker(text, 0.15))] \
        if enabled else text
    digit = FitText(str(line), SANS_BOLD, 130, body - 14, bottom - top - 34, fill=numberFill)
    PlaceCentered(img, digit, ((6 + body) / 2 + 8, mid))
    return Reduce(img, (35, 42))


def MakeMarkers():
    for line in range(1, 10):
        Save(DrawMarker(line, True), "markers/line%d_on.png" % line, "RGB")
        Save(DrawMarker(line, False), "markers/line%d_off.png" % line, "RGB")


# ----------------------------------------------------------------------------------------
# Wager buttons (black background)
# ----------------------------------------------------------------------------------------

WAGER_RED = (236, 38, 30)
WAGER_YELLOW = (255, 226, 40)


def DrawWagerButton(top, bottom, selected):
    w, h = 80 * SCALE, 50 * SCALE
    img = Canvas((80, 50), (0, 0, 0))
    colour = WAGER_YELLOW if selected else WAGER_RED
    frame = Image.new("L", (w, h), 0)
    ImageDraw.Draw(frame).rounded_rectangle((6, 6, w - 7, h - 7), radius=24, outline=255, width=6)
    if selected:
        Fill(img, colour, frame.filter(ImageFilter.GaussianBlur(8)), 0.6)
        Fill(img, colour, frame)
    else:
        Fill(img, Darker(colour, 0.55), frame)
    fill = [(0.0, Lighter(colour, 0.35)), (0.6, colour), (1.0, Darker(colour, 0.25))]
    upper = FitText(top, ARIAL_BOLD, 200, w - 60, h * 0.34, fill=fill, tracking=6)
    lower = FitText(bottom, ARIAL_BOLD, 200, w - 60, h * 0.36, fill=fill, tracking=6)
    gap = 14
    total = upper.height + gap + lower.height
    y0 = (h - total) / 2
    PlaceCentered(img, upper, (w / 2, y0 + upper.height / 2))
    PlaceCentered(img, lower, (w / 2, y0 + upper.height + gap + lower.height / 2))
    return Reduce(img, (80, 50))


def MakeWagerButtons():
    for bet in (1, 2, 5, 10, 20):
        Save(DrawWagerButton("BET", str(bet), False), "buttons/bet%d.png" % bet, "RGB")
        Save(DrawWagerButton("BET", str(bet), True), "buttons/bet%d_sel.png" % bet, "RGB")
    for lines in (1, 3, 5, 7, 9):
        word = "LINE" if lines == 1 else "LINES"
        Save(DrawWagerButton(str(lines), word, False), "buttons/lines%d.png" % lines, "RGB")
        Save(DrawWagerButton(str(lines), word, True), "buttons/lines%d_sel.png" % lines, "RGB")


# ----------------------------------------------------------------------------------------
# Side buttons, title and icon
# ----------------------------------------------------------------------------------------

def DrawPillButton(size, label, base, textColour=(255, 255, 255), maxText=None):
    """A glossy rounded button; transparent outside its rounded outline."""
    w, h = size[0] * SCALE, size[1] * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    radius = min(h // 2 - 2, 11 * SCALE)
    outer = RoundedMask((w, h), (0, 0, w - 1, h - 1), radius)
    inner = RoundedMask((w, h), (5, 5, w - 6, h - 6), radius - 5)
    rim = VerticalGradient((w, h), [(0.0, Lighter(base, 0.5)), (1.0, Darker(base, 0.6))])
    rim.putalpha(outer)
    img.alpha_composite(rim)
    face = VerticalGradient((w, h), [(0.0, Lighter(base, 0.18)), (0.5, base),
                                     (0.52, Darker(base, 0.12)), (1.0, Darker(base, 0.35))])
    face.putalpha(inner)
    img.alpha_composite(face)
    gloss = Image.new("L", (w, h), 0)
    ImageDraw.Draw(gloss).rounded_rectangle((9, 7, w - 10, h * 0.48), radius=max(2, radius - 9),
                                            fill=255)
    gloss = ImageChops.multiply(gloss, VerticalGradient((w, h), [
        (0.0, (255, 255, 255)), (0.5, (40, 40, 40)), (1.0, (0, 0, 0))]).convert("L"))
    Fill(img, (255, 255, 255), gloss, 0.35)

    lines = label.split("\n")
    maxW, maxH = maxText or (w * 0.84, h * 0.62)
    shadow = Darker(base, 0.7)
    # Small buttons get no outline: at a few pixels high it only muddies the letters.
    outline = shadow if size[1] >= 24 else None
    parts = [FitText(t, ARIAL_BOLD, 300, maxW, maxH / len(lines), fill=textColour,
                     outline=outline, outlineWidth=SCALE if outline else 0) for t in lines]
    size_ = min(p.height for p in parts)
    gap = int(size_ * 0.25)
    total = sum(p.height for p in parts) + gap * (len(parts) - 1)
    y = (h - total) / 2
    for p in parts:
        PasteWithShadow(img, p, (w / 2, y + p.height / 2), (0, SCALE), SCALE, 0.6)
        y += p.height + gap
    return Reduce(img, size)


def DrawTitle():
    w, h = 150 * SCALE, 50 * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    gold = [(0.0, (255, 250, 215)), (0.45, (255, 208, 70)), (0.55, (214, 146, 20)),
            (1.0, (255, 200, 80))]
    word = FitText("Velmora", SERIF_BOLD, 400, w - 40, h - 44, fill=gold,
                   outline=(90, 30, 10), outlineWidth=10, gloss=0.12, tracking=2)
    # A darker halo, so the logo reads on light and dark backgrounds alike.
    halo = Pad(word, 16)
    alpha = halo.getchannel("A").filter(ImageFilter.MaxFilter(9))
    alpha = alpha.filter(ImageFilter.GaussianBlur(6)).point(lambda v: v * 7 // 10)
    glow = Solid(halo.size, (20, 6, 0))
    glow.putalpha(alpha)
    glow.alpha_composite(halo)
    PlaceCentered(img, glow, (w / 2, h / 2))
    d = ImageDraw.Draw(img)
    Sparkle(d, w - 40, 26, 22, (255, 255, 240, 255))
    Sparkle(d, 26, h - 34, 14, (255, 255, 240, 255))
    return Reduce(img, (150, 50))


def DrawIcon(size=32, scale=SCALE):
    """The game's icon at size x size: a gold-rimmed tile with a V. The in-game window icon is
    32 px; the desktop icons are the same drawing at 48, 128 and 256 px, every length in
    proportion (k is 1 for the 32 px icon, which stays as it always was)."""
    s = size * scale
    k = s / (32 * SCALE)

    def n(v):
        return int(round(v * k))

    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    outer = RoundedMask((s, s), (n(2), n(2), s - 1 - n(2), s - 1 - n(2)), n(26))
    inner = RoundedMask((s, s), (n(10), n(10), s - 1 - n(10), s - 1 - n(10)), n(20))
    rim = VerticalGradient((s, s), GOLD_RIM)
    rim.putalpha(outer)
    img.alpha_composite(rim)
    face = RadialGradient((s, s), (150, 20, 60), (30, 6, 20), center=(0.5, 0.4), radius=0.7)
    face.putalpha(inner)
    img.alpha_composite(face)
    gold = [(0.0, (255, 250, 215)), (0.5, (255, 200, 50)), (1.0, (200, 120, 10))]
    letter = FitText("V", SERIF_BOLD, n(200), s * 0.72, s * 0.68, fill=gold, outline=(60, 10, 0),
                     outlineWidth=n(6))
    PasteWithShadow(img, letter, (s / 2, s * 0.52), (0, n(3)), n(3), 0.7)
    return Reduce(img, (size, size))


# The desktop's icon theme sizes (share/icons/hicolor/NxN/apps/velmora.png once installed).
DESKTOP_ICON_SIZES = (48, 128, 256)


def MakeDesktopIcons():
    """Written after the preview, which shows the pictures the game itself loads. The larger
    icons are drawn at twice their size rather than four times: the same smoothness, in far
    less time."""
    for size in DESKTOP_ICON_SIZES:
        Save(DrawIcon(size, SCALE if size < 128 else 2), "icons/hicolor/%dx%d/apps/velmora.png" % (size, size),
             "RGBA")


def MakeSideButtons():
    Save(DrawPillButton((80, 28), "Auto-Play", (30, 140, 50)), "buttons/autoplay.png", "RGBA")
    Save(DrawPillButton((80, 28), "Stop", (200, 30, 30)), "buttons/stop.png", "RGBA")
    Save(DrawPillButton((73, 19), "Menu", (90, 96, 110), maxText=(73 * 3, 19 * 2.8)),
         "buttons/menu.png", "RGBA")
    Save(DrawPillButton((80, 28), "Scorecard", (30, 90, 190)), "buttons/scorecard.png", "RGBA")
    Save(DrawPillButton((100, 72), "Double\nUp", (220, 130, 10), maxText=(330, 190)),
         "buttons/doubleup.png", "RGBA")
    Save(DrawTitle(), "title.png", "RGBA")
    Save(DrawIcon(), "icon.png", "RGBA")


# ----------------------------------------------------------------------------------------
# Double-up window: cards, suits, labels, bar
# ----------------------------------------------------------------------------------------

SUIT_RED = (210, 20, 30)
SUIT_BLACK = (20, 20, 24)


def HeartOutline(cx, top, width, height, flip=False):
    """The classic parametric heart, scaled into a box; flip puts the point at the top."""
    pts = []
    for i in range(240):
        t = 2 * math.pi * i / 240
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        u = (12.0 - y) / 29.0  # 0 at the top of the lobes, 1 at the point
        if flip:
            u = 1 - u
        pts.append((cx + x / 32.0 * width, top + u * height))
    return pts


def SuitMask(suit, size):
    """An L mask of a suit shape filling a size x size box (drawn at whatever scale given)."""
    s = size
    m = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(m)
    if suit == "hearts":
        d.polygon(HeartOutline(s / 2, s * 0.06, s * 0.92, s * 0.86), fill=255)
    elif suit == "diamonds":
        pts = []
        for i in range(64):
            t = i / 64 * 2 * math.pi
            # A rhombus with gently curved sides.
            x, y = math.cos(t), math.sin(t)
            k = (abs(x) ** 0.8 + abs(y) ** 0.8) ** (1 / 0.8)
            pts.append((s / 2 + x / k * s * 0.40, s / 2 + y / k * s * 0.49))
        d.polygon(pts, fill=255)
    elif suit == "spades":
        d.polygon(HeartOutline(s / 2, s * 0.02, s * 0.90, s * 0.74, flip=True), fill=255)
        d.polygon(_Stem(s), fill=255)
    elif suit == "clubs":
        r = s * 0.2
        for cx, cy in ((0.5, 0.24), (0.28, 0.56), (0.72, 0.56)):
            d.ellipse((s * cx - r, s * cy - r, s * cx + r, s * cy + r), fill=255)
        d.polygon([(s * 0.5, s * 0.3), (s * 0.34, s * 0.56), (s * 0.66, s * 0.56)], fill=255)
        d.polygon(_Stem(s), fill=255)
    return m


def _Stem(s):
    pts = []
    for i in range(21):
        t = i / 20
        y = s * (0.55 + 0.42 * t)
        half = s * (0.04 + 0.16 * t ** 2.2)
        pts.append((s * 0.5 - half, y))
    for i in range(20, -1, -1):
        t = i / 20
        y = s * (0.55 + 0.42 * t)
        half = s * (0.04 + 0.16 * t ** 2.2)
        pts.append((s * 0.5 + half, y))
    return pts


def SuitPicture(suit, px, background=(255, 255, 255)):
    s = px * SCALE
    img = Solid((s, s), background)
    colour = SUIT_RED if suit in ("hearts", "diamonds") else SUIT_BLACK
    mask = SuitMask(suit, s)
    box = mask.getbbox()
    # Centre the ink, then paint with a slight top-light gradient.
    mask = ImageChops.offset(mask, int(s / 2 - (box[0] + box[2]) / 2),
                             int(s / 2 - (box[1] + box[3]) / 2))
    grad = VerticalGradient((s, s), [(0.0, Lighter(colour, 0.25)), (1.0, Darker(colour, 0.15))])
    grad.putalpha(mask)
    img.alpha_composite(grad)
    return img


def CardBase(w, h):
    """A rounded white card on black at 4x."""
    img = Solid((w, h), (0, 0, 0))
    r = int(w * 0.1)
    Fill(img, (170, 170, 178), RoundedMask((w, h), (2, 2, w - 3, h - 3), r))
    Fill(img, (255, 255, 255), RoundedMask((w, h), (6, 6, w - 7, h - 7), r - 4))
    return img


def DrawAce(suit, size):
    w, h = size[0] * SCALE, size[1] * SCALE
    img = CardBase(w, h)
    colour = SUIT_RED if suit in ("hearts", "diamonds") else SUIT_BLACK
    unit = w / 71  # layout is designed for the 71-wide card

    big = SuitMask(suit, int(w * 0.56))
    bigPic = Solid(big.size, colour)
    bigPic.putalpha(big)
    PasteWithShadow(img, Shade(bigPic, colour), (w / 2, h / 2), (0, int(2 * unit)),
                    2 * unit, 0.25)

    index = FitText("A", SERIF_BOLD, 400, w * 0.2, h * 0.15, fill=colour)
    small = SuitMask(suit, int(w * 0.15))
    smallPic = Shade(_MaskPicture(small, colour), colour)
    cx = 11.5 * unit
    top = 9 * unit
    corner = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    PlaceCentered(corner, index, (cx, top + index.height / 2))
    sb = small.getbbox()
    PlaceCentered(corner, smallPic.crop(sb),
                  (cx, top + index.height + 3 * unit + (sb[3] - sb[1]) / 2))
    img.alpha_composite(corner)
    img.alpha_composite(corner.rotate(180))
    return Reduce(img, size)


def _MaskPicture(mask, colour):
    pic = Solid(mask.size, colour)
    pic.putalpha(mask)
    return pic


def Shade(pic, colour):
    """Give a flat suit shape a gentle top-to-bottom shading."""
    grad = VerticalGradient(pic.size, [(0.0, Lighter(colour, 0.22)), (1.0, Darker(colour, 0.18))])
    grad.putalpha(pic.getchannel("A"))
    return grad


def DrawCardBack():
    w, h = 71 * SCALE, 96 * SCALE
    img = CardBase(w, h)
    inner = (18, 18, w - 19, h - 19)
    panel = RoundedMask((w, h), inner, 18)
    field = VerticalGradient((w, h), [(0.0, (30, 60, 170)), (1.0, (14, 28, 100))])
    # A diagonal lattice with small diamonds at the crossings.
    pattern = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(pattern)
    step = 32
    for k in range(-h, w + h, step):
        d.line((k, 0, k + h, h), fill=255, width=4)
        d.line((k, h, k + h, 0), fill=255, width=4)
    for y in range(0, h + step, step):
        for x in range(0, w + step, step):
            ox = x + (step // 2 if (y // step) % 2 else 0)
            d.polygon([(ox, y - 9), (ox + 9, y), (ox, y + 9), (ox - 9, y)], fill=255)
    field.alpha_composite(_MaskPicture(pattern, (120, 160, 255)).copy(), (0, 0))
    field.putalpha(panel)
    img.alpha_composite(field)
    frame = Image.new("L", (w, h), 0)
    ImageDraw.Draw(frame).rounded_rectangle(inner, radius=18, outline=255, width=5)
    Fill(img, (200, 170, 60), frame)
    # A small medallion in the middle.
    med = Image.new("L", (w, h), 0)
    ImageDraw.Draw(med).ellipse((w / 2 - 44, h / 2 - 44, w / 2 + 44, h / 2 + 44), fill=255)
    Fill(img, (200, 170, 60), med)
    med2 = Image.new("L", (w, h), 0)
    ImageDraw.Draw(med2).ellipse((w / 2 - 36, h / 2 - 36, w / 2 + 36, h / 2 + 36), fill=255)
    Fill(img, (20, 40, 130), med2)
    letter = FitText("V", SERIF_BOLD, 200, 50, 50, fill=[(0.0, (255, 240, 180)),
                                                        (1.0, (210, 160, 40))])
    PlaceCentered(img, letter, (w / 2, h / 2 + 2))
    return Reduce(img, (71, 96))


def DrawLabel(size, text, fill, background=(255, 255, 255), font=ARIAL_BOLD):
    w, h = size[0] * SCALE, size[1] * SCALE
    img = Solid((w, h), background)
    word = FitText(text, font, 400, w * 0.9, h * 0.72, fill=fill)
    PlaceCentered(img, word, (w / 2, h / 2))
    return Reduce(img, size)


def DrawBar():
    w, h = 522 * SCALE, 24 * SCALE
    img = VerticalGradient((w, h), [(0.0, (120, 170, 255)), (0.08, (70, 120, 230)),
                                    (0.5, (30, 80, 200)), (0.52, (22, 64, 180)),
                                    (0.92, (14, 44, 140)), (1.0, (6, 22, 80))])
    return Reduce(img, (522, 24))


def MakeDoubleUp():
    Save(DrawCardBack(), "doubleup/card_back.png", "RGB")
    Save(DrawAce("spades", (71, 96)), "doubleup/ace_spades.png", "RGB")
    Save(DrawAce("hearts", (71, 96)), "doubleup/ace_hearts.png", "RGB")
    Save(DrawAce("clubs", (142, 192)), "doubleup/ace_clubs.png", "RGB")
    Save(DrawAce("diamonds", (142, 192)), "doubleup/ace_diamonds.png", "RGB")
    for suit, px in (("spades", 30), ("clubs", 30), ("hearts", 30), ("diamonds", 25)):
        big = SuitPicture(suit, px)
        # Leave a little white margin so the shape never touches the button edge.
        s = px * SCALE
        pic = Solid((s, s), (255, 255, 255))
        shrunk = big.resize((int(s * 0.86), int(s * 0.86)), Image.LANCZOS)
        pic.paste(shrunk, ((s - shrunk.width) // 2, (s - shrunk.height) // 2))
        Save(Reduce(pic, (px, px)), "doubleup/suit_%s.png" % suit, "RGB")
    red = [(0.0, (240, 40, 40)), (1.0, (170, 0, 0))]
    Save(DrawLabel((90, 27), "Red", red), "doubleup/red.png", "RGB")
    Save(DrawLabel((90, 27), "Black", (0, 0, 0)), "doubleup/black.png", "RGB")
    blue = [(0.0, (40, 90, 230)), (1.0, (10, 40, 160))]
    Save(DrawLabel((150, 40), "Take Win", blue), "doubleup/takewin.png", "RGB")
    Save(DrawBar(), "doubleup/bar.png", "RGB")


# ----------------------------------------------------------------------------------------
# Operator menu arrows
# ----------------------------------------------------------------------------------------

def DrawArrow(up):
    w, h = 30 * SCALE, 15 * SCALE
    img = Solid((w, h), WINDOW_GREY)
    pad = 6
    half = (h - 2 * pad) * 1.2
    tip, base = (pad, h - pad) if up else (h - pad, pad)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).polygon([(w / 2, tip), (w / 2 + half, base), (w / 2 - half, base)],
                                 fill=255)
    # Lit from above whichever way it points.
    grad = VerticalGradient((w, h), [(0.0, (70, 120, 230)), (1.0, (10, 40, 150))])
    grad.putalpha(mask)
    img.alpha_composite(grad)
    return Reduce(img, (30, 15))


def MakeOperatorArrows():
    Save(DrawArrow(True), "operator/arrow_up.png", "RGB")
    Save(DrawArrow(False), "operator/arrow_down.png", "RGB")


# ----------------------------------------------------------------------------------------
# Preview sheet
# ----------------------------------------------------------------------------------------

def MakePreview():
    """Every picture at 1:1 on one sheet, labelled with its file name."""
    label = Font(DEJAVU + "DejaVuSans.ttf", 10)
    sheetW = 1200
    margin, gap = 12, 10
    cells = []
    for path, img in written:
        name = os.path.basename(path)
        tw = int(label.getlength(name)) + 2
        cells.append((path, img, max(img.width, tw), img.height + 16))
    # Shelf layout in the order written.
    x, y, rowH = margin, margin + 24, 0
    placed = []
    for path, img, cw, ch in cells:
        if x + cw > sheetW - margin:
            x, y, rowH = margin, y + rowH + gap, 0
        placed.append((path, img, x, y, cw))
        x += cw + gap
        rowH = max(rowH, ch)
    sheetH = y + rowH + margin
    sheet = Image.new("RGB", (sheetW, sheetH), (28, 30, 36))
    d = ImageDraw.Draw(sheet)
    d.text((margin, margin - 2), "Velmora assets (1:1)", font=Font(SANS_BOLD, 14),
           fill=(230, 230, 230))
    for path, img, px, py, cw in placed:
        ix = px + (cw - img.width) // 2
        if img.mode == "RGBA":
            # A checkerboard behind transparent pictures shows what is see-through.
            checker = Image.new("RGB", img.size, (90, 90, 90))
            cd = ImageDraw.Draw(checker)
            for cy in range(0, img.height, 8):
                for cx in range(0, img.width, 8):
                    if (cx // 8 + cy // 8) % 2:
                        cd.rectangle((cx, cy, cx + 7, cy + 7), fill=(120, 120, 120))
            checker.paste(img, (0, 0), img)
            sheet.paste(checker, (ix, py))
        else:
            sheet.paste(img, (ix, py))
        name = os.path.basename(path)
        d.text((px, py + img.height + 3), name, font=label, fill=(200, 200, 200))
    clean = Image.new("RGB", sheet.size)
    clean.putdata(list(sheet.getdata()))
    clean.save(os.path.join(OUT, "preview.png"), format="PNG", optimize=True)


# ----------------------------------------------------------------------------------------
# Sounds (pure Python synthesis)
# ----------------------------------------------------------------------------------------

RATE = 44100


def Envelope(i, n, attack, release):
    """Linear fade in over `attack` samples and out over `release` samples."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def WriteWav(relpath, samples, peak):
    """Normalise to `peak` (0..1 of full scale) and write 16-bit mono PCM."""
    top = max(1e-9, max(abs(s) for s in samples))
    k = peak / top
    path = os.path.join(OUT, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * k)) * 32767)))
                      for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def LowPass(samples, alpha):
    out, y = [], 0.0
    for s in samples:
        y += alpha * (s - y)
        out.append(y)
    return out


def QuietClonk():
    """A soft wooden knock: a low damped tone with a short filtered noise tick."""
    n = int(RATE * 0.12)
    rng = random.Random(11)
    noise = LowPass([rng.uniform(-1, 1) for _ in range(n)], 0.18)
    out = []
    for i in range(n):
        t = i / RATE
        body = math.sin(2 * math.pi * 180 * t) * math.exp(-t * 45)
        body += 0.5 * math.sin(2 * math.pi * 310 * t) * math.exp(-t * 70)
        tick = noise[i] * math.exp(-t * 260) * 0.9
        out.append((body + tick) * Envelope(i, n, 44, int(RATE * 0.02)))
    return out


def Bell(freq, t, decay, partials=((1.0, 1.0), (2.0, 0.5), (2.76, 0.3), (5.4, 0.12))):
    """A struck bell: decaying partials, with a 4 ms strike so a new note never clicks."""
    v = 0.0
    for ratio, amp in partials:
        v += amp * math.sin(2 * math.pi * freq * ratio * t) * math.exp(-t * decay * ratio ** 0.7)
    return v * min(1.0, t / 0.004)


def WinChime():
    """A rising major arpeggio of bright chimes."""
    n = int(RATE * 0.70)
    notes = [(0.00, 1046.5), (0.09, 1318.5), (0.18, 1568.0), (0.27, 2093.0)]
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, freq in notes:
            if t >= start:
                v += Bell(freq, t - start, 7.0, ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12)))
        out.append(v * Envelope(i, n, 88, int(RATE * 0.08)))
    return out


def Ding():
    """A single clear bell."""
    n = int(RATE * 0.60)
    out = []
    for i in range(n):
        t = i / RATE
        v = Bell(1318.5, t, 6.0) + 0.35 * Bell(1975.5, t, 8.0, ((1.0, 1.0),))
        out.append(v * Envelope(i, n, 66, int(RATE * 0.06)))
    return out


def DullClonk():
    """A heavier, darker knock with a falling pitch."""
    n = int(RATE * 0.30)
    rng = random.Random(23)
    noise = LowPass([rng.uniform(-1, 1) for _ in range(n)], 0.08)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 95 + 60 * math.exp(-t * 30)
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) * math.exp(-t * 14)
        body += 0.4 * math.sin(2.3 * phase) * math.exp(-t * 30)
        thud = noise[i] * math.exp(-t * 90) * 1.6
        out.append((body + thud) * Envelope(i, n, 66, int(RATE * 0.04)))
    return out


def Beep():
    """A plain sine beep at 880 Hz."""
    n = int(RATE * 0.20)
    return [math.sin(2 * math.pi * 880 * i / RATE) * Envelope(i, n, int(RATE * 0.01),
                                                                int(RATE * 0.03))
            for i in range(n)]


def MakeSounds():
    WriteWav("sounds/QL-QuietClonk.wav", QuietClonk(), 0.35)
    WriteWav("sounds/QL-Win.wav", WinChime(), 0.7)
    WriteWav("sounds/DU-Ding.wav", Ding(), 0.7)
    WriteWav("sounds/DU-Clonk.wav", DullClonk(), 0.6)
    WriteWav("sounds/default.wav", Beep(), 0.5)


# ----------------------------------------------------------------------------------------
# Fonts and licences
# ----------------------------------------------------------------------------------------

FONTS = [(DEJAVU + "DejaVuSans.ttf", "DejaVuSans.ttf"),
         (DEJAVU + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"),
         (LIBERATION + "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"),
         (LIBERATION + "LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf")]

LICENCE_TEXTS = [("/usr/share/doc/fonts-dejavu-core/copyright", "fonts/LICENSE-DejaVu.txt"),
                 ("/usr/share/doc/fonts-liberation2/copyright", "fonts/LICENSE-Liberation.txt"),
                 ("/usr/share/doc/fonts-noto-color-emoji/copyright",
                  "LICENSE-NotoColorEmoji.txt")]


def MakeFonts():
    os.makedirs(os.path.join(OUT, "fonts"), exist_ok=True)
    for src, name in FONTS:
        shutil.copyfile(src, os.path.join(OUT, "fonts", name))
    for src, dst in LICENCE_TEXTS:
        shutil.copyfile(src, os.path.join(OUT, dst))


def main():
    for tool in (EMOJI_FONT, SANS_BOLD, SERIF_BOLD, ARIAL_BOLD):
        if not os.path.exists(tool):
            sys.exit("missing %s: install fonts-noto-color-emoji, fonts-dejavu-core and "
                     "fonts-liberation2" % tool)
    MakeSymbols()
    MakeMarkers()
    MakeWagerButtons()
    MakeSideButtons()
    MakeDoubleUp()
    MakeOperatorArrows()
    MakePreview()
    MakeDesktopIcons()
    MakeSounds()
    MakeFonts()
    print("wrote %d pictures (%d of them desktop icons), 5 sounds, %d fonts into %s"
          % (len(written), len(DESKTOP_ICON_SIZES), len(FONTS), OUT))


if __name__ == "__main__":
    main()
