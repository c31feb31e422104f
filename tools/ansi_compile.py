#!/usr/bin/env python3
"""Compiles the game's screens from their editable source in art/ to the
ANSI art files in data/, and the pictures of the places from art/places/
into the art blocks of their location scripts; checks and previews them.

    tools/ansi_compile.py                 compile every art/*.art into data/
                                          and every art/places/*.art into
                                          the art block of data/CODE.LOC
    tools/ansi_compile.py --check         fail when a file in data/ is out of
                                          date or breaks the drawing rules,
                                          or a place has no picture source
    tools/ansi_compile.py --show NAME     draw data/NAME as the game would
                                          and print the screen as text (for a
                                          location script: its art block)
        [--under OTHER ...]               draw these files first
        [--colours]                       add the colour rows
        [--png FILE]                      also write a picture of the screen

Source format (one file per screen, UTF-8, code page 437 glyphs written as
their Unicode characters):

    # a comment
    file NAME.ANS            the file to write into data/
    clear                    reset the colours and clear the screen first
    cursor ROW COL           where the cursor is left at the end (default 1 1)
    colour K FG BG [blink]   palette key K: foreground 0-15 on background 0-7
    template                 each layer becomes one line of the file (lines
                             ended by CR LF, the last one without): the form
                             of the rankings template
    hold N                   N escape steps that change nothing: a pause of
                             N steps when the file is drawn slowly
    layer ROW [COL]          a layer of glyph lines placed from ROW, COL
    ...glyph lines...
    colours
    ...colour lines...       one key a cell: blank leaves the cell untouched,
    end                      0-9 and a-f are the colours 0-15 on black

Layers are drawn in order, each row left to right, so a file drawn slowly
builds up in that order; later layers draw over earlier ones.

A place's picture (art/places/NAME.art) fills the play screen's picture
window, rows 2-10 and columns 18-58, drawn in half-block pixels:

    # a comment
    place CODE [CODE ...]    the location scripts whose art block it is
    colour K FG BG           palette key K for labels
    pixels                   18 lines of 41 pixels, each a colour 0-9, a-f;
    ...pixel lines...        two pixel rows make one screen row: the upper
    end                      pixel and the lower one share a cell, so the two
                             must not both be bright colours (8-15)
    label ROW COL K TEXT     text drawn over the pixels in palette colour K,
                             at screen row ROW and column COL

The art block written into data/CODE.LOC (its lines 2 up to the first "/")
holds one line per screen row, each placing itself with its own cursor
position; the first begins with a colour reset and the last ends with one,
so the description below prints on black.

The game's interpreter understands only a small dialect (cursor position,
colours, clear), and its console scrolls when a row would follow row 25.
Every row is therefore placed with an explicit cursor position, no line end
is ever drawn (except between the lines of a template), and the file ends
with a cursor position so that no held line break is left behind.
"""

import argparse
import gzip
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART_DIR = os.path.join(ROOT, "art")
DATA_DIR = os.path.join(ROOT, "data")
FONT = "/usr/share/consolefonts/default8x16.psf.gz"

ROWS, COLUMNS = 25, 80
ESC = 27

CP437 = (
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"
)
assert len(CP437) == 256

# Bytes the console acts on instead of drawing them, or that end the file
# (26) or start an escape sequence (27): never used as glyphs.
UNDRAWABLE = {0, 7, 9, 10, 11, 12, 13, 26, 27, 28, 29, 30, 31}
GLYPH_BYTE = {ch: b for b, ch in enumerate(CP437) if b not in UNDRAWABLE}
GLYPH_BYTE[" "] = 32

# Console colour c (PC order) -> ANSI colour number n, and back.
CONSOLE_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
ANSI_TO_CONSOLE = [0, 4, 2, 6, 1, 5, 3, 7]


class ArtError(Exception):
    pass


# ---------------------------------------------------------------------------
# Reading a source file

class Layer:
    def __init__(self, row, col, line_no):
        self.row, self.col, self.line_no = row, col, line_no
        self.glyphs = []
        self.keys = []


class Source:
    def __init__(self, path):
        self.path = path
        self.file = None
        self.clear = False
        self.cursor = (1, 1)
        self.template = False
        self.palette = {}
        for i in range(16):
            self.palette["0123456789abcdef"[i]] = (i, 0, False)
        self.items = []  # Layer or ("hold", n)


class Reader:
    """The lines of a source file, one command line after another. A
    command that takes the lines below it reads them with block() and
    leaves the reader on the line that ends them."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.lines = [line.rstrip("\r") for line in f.read().split("\n")]
        self.i = 0

    def fail(self, msg, line_no=None):
        raise ArtError(f"{self.path}:{(line_no if line_no is not None else self.i) + 1}: {msg}")

    def commands(self):
        """(line, words) of every line that is neither blank nor a comment."""
        while self.i < len(self.lines):
            words = self.lines[self.i].split()
            if words and not words[0].startswith("#"):
                yield self.lines[self.i], words
            self.i += 1

    def block(self, end):
        """The lines after the current one up to the line end, which the
        reader then stands on; None when the file ends first."""
        taken = []
        self.i += 1
        while self.i < len(self.lines) and self.lines[self.i] != end:
            taken.append(self.lines[self.i])
            self.i += 1
        return taken if self.i < len(self.lines) else None


def parse_source(path):
    src = Source(path)
    reader = Reader(path)
    fail = reader.fail
    for line, words in reader.commands():
        cmd = words[0]
        if cmd == "file" and len(words) == 2:
            src.file = words[1]
        elif cmd == "clear" and len(words) == 1:
            src.clear = True
        elif cmd == "template" and len(words) == 1:
            src.template = True
        elif cmd == "cursor" and len(words) == 3:
            src.cursor = (int(words[1]), int(words[2]))
            if not (1 <= src.cursor[0] <= ROWS and 1 <= src.cursor[1] <= COLUMNS):
                fail("cursor outside the screen")
        elif cmd == "colour" and len(words) in (4, 5):
            key, fg, bg = words[1], int(words[2]), int(words[3])
            blink = len(words) == 5
            if len(key) != 1 or key == " " or (blink and words[4] != "blink"):
                fail("colour takes a one-character key, FG, BG and optionally blink")
            if not (0 <= fg <= 15 and 0 <= bg <= 7):
                fail("colours are 0-15 on 0-7")
            src.palette[key] = (fg, bg, blink)
        elif cmd == "hold" and len(words) == 2:
            src.items.append(("hold", int(words[1])))
        elif cmd == "layer" and len(words) in (2, 3):
            layer = Layer(int(words[1]), int(words[2]) if len(words) == 3 else 1, reader.i)
            glyphs = reader.block("colours")
            keys = reader.block("end") if glyphs is not None else None
            if keys is None:
                fail("layer without colours and end", layer.line_no)
            layer.glyphs, layer.keys = glyphs, keys
            if len(layer.keys) > len(layer.glyphs):
                fail("more colour lines than glyph lines", layer.line_no)
            src.items.append(layer)
        else:
            fail(f"cannot read: {line}")
    if not src.file:
        raise ArtError(f"{path}: no file line")
    return src


def layer_cells(src, layer):
    """Yields (row, col, byte, (fg, bg, blink)) for every drawn cell."""
    for dy, glyph_line in enumerate(layer.glyphs):
        key_line = layer.keys[dy] if dy < len(layer.keys) else ""
        row = layer.row + dy
        width = max(len(glyph_line), len(key_line))
        for dx in range(width):
            key = key_line[dx] if dx < len(key_line) else " "
            ch = glyph_line[dx] if dx < len(glyph_line) else " "
            if key == " ":
                if ch != " ":
                    raise ArtError(f"{src.path}: layer at line {layer.line_no + 1}: "
                                   f"glyph {ch!r} at row {row} column {layer.col + dx} has no colour")
                continue
            col = layer.col + dx
            if not (1 <= row <= ROWS and 1 <= col <= COLUMNS):
                raise ArtError(f"{src.path}: cell at row {row} column {col} is off the screen")
            if key not in src.palette:
                raise ArtError(f"{src.path}: unknown colour key {key!r} at row {row} column {col}")
            if ch not in GLYPH_BYTE:
                raise ArtError(f"{src.path}: {ch!r} at row {row} column {col} is no drawable glyph")
            yield row, col, GLYPH_BYTE[ch], src.palette[key]


# ---------------------------------------------------------------------------
# Writing the ANSI file

def sgr(params):
    out = b""
    for i in range(0, len(params), 3):  # the interpreter reads three at most
        out += b"\x1b[" + ";".join(params[i:i + 3]).encode() + b"m"
    return out


class Emitter:
    def __init__(self):
        self.out = bytearray()
        self.colour = None  # (fg 0-15, bg 0-7, blink), None when unknown
        self.pos = None     # (row, col) of the next byte, None when unknown

    def reset(self):
        self.out += b"\x1b[0m"
        self.colour = (7, 0, False)

    def move(self, row, col):
        if self.pos == (row, col):
            return
        if self.pos and self.pos[0] == row and 0 < col - self.pos[1] <= 3:
            n = col - self.pos[1]
            self.out += b"\x1b[C" if n == 1 else b"\x1b[%dC" % n
        else:
            self.out += b"\x1b[%d;%dH" % (row, col)
        self.pos = (row, col)

    def set_colour(self, fg, bg, blink, blank):
        cur = self.colour
        if blank and cur:  # a blank shows its background only
            fg, blink = cur[0], cur[2]
        if cur == (fg, bg, blink):
            return
        params = []
        if cur is None or (cur[0] >= 8 and fg < 8) or (cur[2] and not blink):
            params.append("0")
            cur = (7, 0, False)
        if fg >= 8 and cur[0] < 8:
            params.append("1")
        if blink and not cur[2]:
            params.append("5")
        if fg % 8 != cur[0] % 8:
            params.append(str(30 + CONSOLE_TO_ANSI[fg % 8]))
        if bg != cur[1]:
            params.append(str(40 + CONSOLE_TO_ANSI[bg]))
        self.out += sgr(params)
        self.colour = (fg, bg, blink)

    def draw(self, row, col, byte, colour):
        self.move(row, col)
        self.set_colour(*colour, blank=(byte == 32))
        self.out.append(byte)
        self.pos = (row, col + 1) if col < COLUMNS else None


def compile_source(src):
    em = Emitter()
    em.reset()
    cleared = set()
    if src.clear:
        em.out += b"\x1b[2J"
        em.pos = (1, 1)
        cleared = {(r, c) for r in range(1, ROWS + 1) for c in range(1, COLUMNS + 1)}
    lines = []
    for item in src.items:
        if isinstance(item, tuple):
            em.out += b"\x1b[m" * item[1]
            continue
        cells = list(layer_cells(src, item))
        # A blank on black over a freshly cleared cell is already there; runs
        # of such cells are skipped, short ones drawn (a blank is shorter
        # than a cursor move).
        skip = [(row, col) in cleared and byte == 32 and colour[1] == 0
                for row, col, byte, colour in cells]
        for i, (row, col, byte, colour) in enumerate(cells):
            if skip[i]:
                j = i
                while j > 0 and skip[j - 1] and cells[j - 1][:2] == (row, col - (i - j + 1)):
                    j -= 1
                k = i
                while k + 1 < len(cells) and skip[k + 1] and cells[k + 1][:2] == (row, col + (k + 1 - i)):
                    k += 1
                if k - j + 1 >= 4 or k + 1 == len(cells) or cells[k + 1][0] != row:
                    continue
            cleared.discard((row, col))
            em.draw(row, col, byte, colour)
        if src.template:
            lines.append(em)
            em = Emitter()
            em.colour = lines[-1].colour
    if src.template:
        last = lines[-1]
        last.reset()
        last.move(*src.cursor)
        # Every line but the last ends at the top left, so that its line end
        # never falls on row 25.
        for em in lines[:-1]:
            em.out += b"\x1b[1;1H"
        return b"\r\n".join(bytes(em.out) for em in lines)
    if em.colour != (7, 0, False):
        em.reset()
    em.pos = None
    em.move(*src.cursor)
    return bytes(em.out)


# ---------------------------------------------------------------------------
# Pictures of the places

PLACE_DIR = os.path.join(ART_DIR, "places")
WINDOW_TOP, WINDOW_LEFT = 2, 18
WINDOW_ROWS, WINDOW_COLUMNS = 9, 41
PIXEL_KEYS = "0123456789abcdef"


class Place:
    def __init__(self, path):
        self.path = path
        self.codes = []
        self.palette = {}
        self.pixels = []
        self.labels = []  # (row, col, key, text, line_no)


def parse_place(path):
    place = Place(path)
    reader = Reader(path)
    fail = reader.fail
    for line, words in reader.commands():
        cmd = words[0]
        if cmd == "place" and len(words) >= 2:
            for code in words[1:]:
                if not is_location_code(code):
                    fail(f"{code} is no place: R-SSS or R-SSS-K")
                place.codes.append(code)
        elif cmd == "colour" and len(words) == 4:
            key, fg, bg = words[1], int(words[2]), int(words[3])
            if len(key) != 1 or not (0 <= fg <= 15 and 0 <= bg <= 7):
                fail("colour takes a one-character key, FG 0-15 and BG 0-7")
            place.palette[key] = (fg, bg, False)
        elif cmd == "pixels" and len(words) == 1:
            start = reader.i
            rows = reader.block("end")
            if rows is None:
                fail("pixels without end", start)
            for n, row in enumerate(rows):
                if len(row) != WINDOW_COLUMNS or any(ch not in PIXEL_KEYS for ch in row):
                    fail(f"a pixel line is {WINDOW_COLUMNS} colours 0-9, a-f", start + 1 + n)
            if len(rows) != 2 * WINDOW_ROWS:
                fail(f"{len(rows)} pixel lines; the picture has {2 * WINDOW_ROWS}", start)
            place.pixels = rows
        elif cmd == "label" and len(words) >= 5:
            row, col, key = int(words[1]), int(words[2]), words[3]
            text = line.split(None, 4)[4]
            place.labels.append((row, col, key, text, reader.i))
        else:
            fail(f"cannot read: {line}")
    if not place.codes:
        raise ArtError(f"{path}: no place line")
    if not place.pixels:
        raise ArtError(f"{path}: no pixels")
    return place


def is_location_code(code):
    parts = code.split("-")
    return (len(parts) in (2, 3) and len(parts[0]) == 1 and parts[0].isdigit() and len(parts[1]) == 3
            and parts[1].isdigit() and (len(parts) == 2 or (len(parts[2]) == 1 and parts[2].isdigit())))


def place_cells(place):
    """The cells of the picture window: {(row, col): (byte, (fg, bg, blink))}."""
    cells = {}
    for r in range(WINDOW_ROWS):
        for c in range(WINDOW_COLUMNS):
            top = int(place.pixels[2 * r][c], 16)
            bottom = int(place.pixels[2 * r + 1][c], 16)
            if top == bottom:
                cell = (32, (top, top, False)) if top < 8 else (GLYPH_BYTE["█"], (top, 0, False))
            elif bottom < 8:
                cell = (GLYPH_BYTE["▀"], (top, bottom, False))
            elif top < 8:
                cell = (GLYPH_BYTE["▄"], (bottom, top, False))
            else:
                raise ArtError(f"{place.path}: pixel rows {2 * r + 1} and {2 * r + 2}, column {c + 1}: "
                               f"two bright colours cannot share a cell")
            cells[(WINDOW_TOP + r, WINDOW_LEFT + c)] = cell
    for row, col, key, text, line_no in place.labels:
        if key not in place.palette:
            raise ArtError(f"{place.path}:{line_no + 1}: unknown colour key {key!r}")
        for dx, ch in enumerate(text):
            where = (row, col + dx)
            if where not in cells:
                raise ArtError(f"{place.path}:{line_no + 1}: the label leaves the picture window")
            if ch not in GLYPH_BYTE:
                raise ArtError(f"{place.path}:{line_no + 1}: {ch!r} is no drawable glyph")
            cells[where] = (GLYPH_BYTE[ch], place.palette[key])
    return cells


def compile_place(place):
    """The art block: one line per screen row of the window."""
    cells = place_cells(place)
    em = Emitter()
    lines = []
    for r in range(WINDOW_ROWS):
        row = WINDOW_TOP + r
        em.out = bytearray()
        if r == 0:
            em.reset()
        em.pos = None  # every line places itself
        em.move(row, WINDOW_LEFT)
        for c in range(WINDOW_COLUMNS):
            byte, colour = cells[(row, WINDOW_LEFT + c)]
            em.draw(row, WINDOW_LEFT + c, byte, colour)
        if r == WINDOW_ROWS - 1:
            em.reset()
        lines.append(bytes(em.out))
    return lines


def place_sources():
    if not os.path.isdir(PLACE_DIR):
        return []
    return sorted(os.path.join(PLACE_DIR, n) for n in os.listdir(PLACE_DIR) if n.endswith(".art"))


def script_lines(data):
    """A location script's lines, split as the game splits them."""
    end = data.find(b"\x1a")
    if end >= 0:
        data = data[:end]
    lines, line, i = [], bytearray(), 0
    while i < len(data):
        b = data[i]
        if b in (10, 13):
            lines.append(bytes(line))
            line = bytearray()
            if i + 1 < len(data) and data[i + 1] == (23 - b):
                i += 1
        else:
            line.append(b)
        i += 1
    if line:
        lines.append(bytes(line))
    return lines


def art_block(lines):
    """(first, end) of the art block: line 2 up to the next line "/"."""
    end = 2
    while end < len(lines) and lines[end] != b"/":
        end += 1
    if len(lines) < 2 or end >= len(lines):
        return None
    return 1, end


def compile_places():
    """{script file name: its art block} for every place picture."""
    result = {}
    for path in place_sources():
        place = parse_place(path)
        block = compile_place(place)
        for code in place.codes:
            name = code + ".LOC"
            if name in result:
                raise ArtError(f"{path}: {code} has two pictures")
            result[name] = block
    return result


def place_problems(blocks, write):
    problems = []
    scripts = {n.upper(): n for n in os.listdir(DATA_DIR) if n.upper().endswith(".LOC")}
    for name, block in blocks.items():
        stored = scripts.get(name.upper())
        if not stored:
            problems.append(f"data/{name} is missing: write the place's script before its picture")
            continue
        path = os.path.join(DATA_DIR, stored)
        with open(path, "rb") as f:
            data = f.read()
        lines = script_lines(data)
        where = art_block(lines)
        if not where:
            problems.append(f"data/{stored} has no art block ended by a line \"/\"")
            continue
        first, end = where
        if lines[first:end] == block and data == b"".join(l + b"\r\n" for l in lines):
            continue
        if write:
            lines[first:end] = block
            with open(path, "wb") as f:
                f.write(b"".join(l + b"\r\n" for l in lines))
        else:
            problems.append(f"data/{stored} is out of date: run tools/ansi_compile.py")
    for upper, stored in sorted(scripts.items()):
        if upper not in {n.upper() for n in blocks}:
            problems.append(f"data/{stored} has no picture source in art/places/")
    return problems


# ---------------------------------------------------------------------------
# Drawing a file the way the game's interpreter and console do

class Screen:
    def __init__(self):
        self.glyph = [[32] * COLUMNS for _ in range(ROWS)]
        self.fg = [[7] * COLUMNS for _ in range(ROWS)]  # 0-31
        self.bg = [[0] * COLUMNS for _ in range(ROWS)]
        self.row, self.col, self.held = 1, 1, False
        self.cfg, self.cbg = 7, 0  # console colours
        self.scrolls = 0
        # the interpreter's state, carried from file to file
        self.afg, self.abold, self.abg, self.ablink = 7, 0, 0, 0
        self.saved = (1, 1)

    def new_row(self):
        self.held = False
        self.col = 1
        if self.row >= ROWS:
            self.scrolls += 1
            del self.glyph[0], self.fg[0], self.bg[0]
            self.glyph.append([32] * COLUMNS)
            self.fg.append([self.cfg] * COLUMNS)
            self.bg.append([self.cbg] * COLUMNS)
        else:
            self.row += 1

    def put(self, b):
        if b == 10:
            if self.held:
                self.new_row()
            self.new_row()
            return
        if b in (7, 9, 11, 12, 28, 29, 30, 31):
            raise ArtError(f"control byte {b} drawn")
        if self.held:
            self.new_row()
        r, c = self.row - 1, self.col - 1
        self.glyph[r][c], self.fg[r][c], self.bg[r][c] = b, self.cfg, self.cbg
        if self.col == COLUMNS:
            self.held = True
        else:
            self.col += 1

    def goto(self, row, col):
        if 1 <= row <= ROWS and 1 <= col <= COLUMNS:
            self.row, self.col, self.held = row, col, False

    def clear(self):
        for r in range(ROWS):
            self.glyph[r] = [32] * COLUMNS
            self.fg[r] = [self.cfg] * COLUMNS
            self.bg[r] = [self.cbg] * COLUMNS
        self.row, self.col, self.held = 1, 1, False

    def ansi_colours(self):
        self.cfg, self.cbg = self.afg + self.abold + self.ablink, self.abg

    def draw_file(self, data):
        end = data.find(b"\x1a")
        if end >= 0:
            data = data[:end]
        i = 0
        while i < len(data):
            b = data[i]
            i += 1
            if b == 13:
                continue
            if b != ESC:
                self.ansi_colours()
                self.put(b)
                continue
            i += 1  # the byte after ESC is never looked at
            params = ["", "", ""]
            command = ""
            for p in range(3):
                while i < len(data) and 48 <= data[i] <= 57:
                    params[p] += chr(data[i])
                    i += 1
                if i >= len(data):
                    return  # a sequence cut by the end of the file
                command = chr(data[i])
                i += 1
                if command != ";":
                    break
            if command == "?":
                i += 2
            self.command(command, params)
            self.ansi_colours()

    def command(self, cmd, params):
        count = int(params[0] or "1")
        if cmd == "m":
            for p in params:
                if p == "0":
                    self.afg, self.abold, self.abg, self.ablink = 7, 0, 0, 0
                elif p == "1":
                    self.abold = 8
                elif p == "5":
                    self.ablink = 16
                elif len(p) == 2 and p[0] == "3" and p[1] in "01234567":
                    self.afg = ANSI_TO_CONSOLE[int(p[1])]
                elif len(p) == 2 and p[0] == "4" and p[1] in "01234567":
                    self.abg = ANSI_TO_CONSOLE[int(p[1])]
        elif cmd == "A":
            self.goto(max(1, self.row - count), self.col)
        elif cmd == "B":
            self.goto(min(24, self.row + count), self.col)
        elif cmd == "C":
            self.goto(self.row, min(80, self.col + count))
        elif cmd == "D":
            self.goto(self.row, max(1, self.col - count))
        elif cmd in ("H", "f"):
            self.goto(int(params[0] or "0"), int(params[1] or "0"))
        elif cmd == "s":
            self.saved = (self.row, self.col)
        elif cmd == "u":
            self.goto(*self.saved)
        elif cmd == "J" and params[0] == "2":
            self.clear()
        elif cmd == "K":
            self.cfg, self.cbg = 7, 0
            for _ in range(self.col, COLUMNS + 1):
                self.put(32)

    def text(self):
        return "\n".join("".join(CP437[b] for b in row).rstrip() for row in self.glyph) + "\n"

    def colour_rows(self):
        digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV"
        fg = "\n".join("".join(digits[v] for v in row) for row in self.fg)
        bg = "\n".join("".join(str(v) for v in row) for row in self.bg)
        return fg + "\n" + bg + "\n"


# ---------------------------------------------------------------------------
# A picture of the screen (PNG, with the console's own font)

VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def load_font():
    data = gzip.open(FONT).read()
    if data[:2] == b"\x36\x04":
        height = data[3]
        return [data[4 + g * height: 4 + (g + 1) * height] for g in range(256)], height
    if data[:4] == b"\x72\xb5\x4a\x86":
        header, flags, count, size, height, width = struct.unpack("<6I", data[8:32])
        return [data[header + g * size: header + (g + 1) * size] for g in range(256)], height
    raise ArtError("unknown font format")


def write_png(screen, path):
    glyphs, height = load_font()
    width = 8
    rows = []
    for r in range(ROWS):
        for y in range(height):
            line = bytearray([0])
            for c in range(COLUMNS):
                bits = glyphs[screen.glyph[r][c]][y]
                fg, bg = VGA[screen.fg[r][c] & 15], VGA[screen.bg[r][c]]
                for x in range(width):
                    line += bytes(fg if bits & (0x80 >> x) else bg)
            rows.append(bytes(line))
    w, h = COLUMNS * width, ROWS * height

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------

def sources():
    return sorted(os.path.join(ART_DIR, n) for n in os.listdir(ART_DIR) if n.endswith(".art"))


def compile_all():
    result = {}
    for path in sources():
        src = parse_source(path)
        if src.file in result:
            raise ArtError(f"{path}: {src.file} is made by two sources")
        result[src.file] = compile_source(src)
    return result


def check_drawing(name, data):
    """The rules the drawn file must keep: no scrolling, whole escapes."""
    problems = []
    if b"\x1a" in data:
        problems.append(f"{name}: byte 26 would end the file early")
    screen = Screen()
    try:
        screen.draw_file(data)
    except ArtError as e:
        problems.append(f"{name}: {e}")
    if screen.scrolls:
        problems.append(f"{name}: the screen scrolls {screen.scrolls} time(s)")
    if screen.held:
        problems.append(f"{name}: ends with a line break held in column 80")
    return problems


PROGRAM = "tools/ansi_compile.py"
USAGE = (f"usage: {PROGRAM} [--check]\n"
         f"       {PROGRAM} --show NAME [--under OTHER...] [--colours] [--png FILE]")


class Arguments(argparse.ArgumentParser):
    """Tells a refused argument as every program of the game does: a line
    "PROGRAM: why", the usage and where more is told, with exit status 2."""

    def error(self, message):
        unknown = "unrecognized arguments: "
        if message.startswith(unknown):
            first = message[len(unknown):].split()[0]
            message = (f"{first} is no option of {PROGRAM}" if first.startswith("-")
                       else f"{first} is nothing {PROGRAM} takes")
        sys.stderr.write(f"{PROGRAM}: {message}\n{USAGE}\n({PROGRAM} --help tells more)\n")
        sys.exit(2)


def parse_arguments(argv):
    parser = Arguments(
        prog=PROGRAM, usage=USAGE[len("usage: "):], formatter_class=argparse.RawDescriptionHelpFormatter,
        add_help=False,
        description=__doc__.split("\n\n")[0] + "\nWithout an option it writes every compiled file into data/.",
        epilog="art/README.md tells how a screen is written. Exit status 0 when every file was\n"
               "written (or is up to date) and draws cleanly, or the screen was shown; 1 when a\n"
               "file is out of date, breaks the drawing rules or cannot be read; 2 for bad\n"
               "arguments.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing: fail when a file in data/ is missing or out of date, when one "
                             "breaks the drawing rules, or when a place has no picture source")
    parser.add_argument("--show", metavar="NAME",
                        help="draw data/NAME as the game would and print the screen as text, with the cursor "
                             "where the art leaves it (for a location script: its art block); nothing is written")
    parser.add_argument("--under", metavar="OTHER", nargs="+", default=[],
                        help="with --show: draw these files of data/ first, as the game draws a picture over "
                             "its screen")
    parser.add_argument("--colours", action="store_true",
                        help="with --show: add under the screen 25 rows of each cell's foreground "
                             "(0-31 as 0-9 and A-V) and 25 rows of its background (0-7)")
    parser.add_argument("--png", metavar="FILE", help="with --show: also write a picture of the screen to FILE")
    parser.add_argument("-h", "--help", action="help", help="print this text")
    args = parser.parse_args(argv)
    if args.show is None and (args.under or args.colours or args.png):
        parser.error("--under, --colours and --png go with --show NAME")
    if args.show is not None and args.check:
        parser.error("--check and --show are two different tasks: give one of them")
    return args


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        if args.show:
            screen = Screen()
            for name in args.under + [args.show]:
                with open(os.path.join(DATA_DIR, name), "rb") as f:
                    data = f.read()
                if name.upper().endswith(".LOC"):
                    lines = script_lines(data)
                    first, end = art_block(lines) or (1, 1)
                    data = b"".join(l + b"\r\n" for l in lines[first:end])
                screen.draw_file(data)
            sys.stdout.write(screen.text())
            if args.colours:
                sys.stdout.write(screen.colour_rows())
            print(f"=== cursor {screen.row} {screen.col}, scrolled {screen.scrolls} ===")
            if args.png:
                write_png(screen, args.png)
            return 0
        compiled = compile_all()
        places = compile_places()
        problems = []
        for name, data in compiled.items():
            problems += check_drawing(name, data)
        if args.check:
            for name, data in compiled.items():
                path = os.path.join(DATA_DIR, name)
                if not os.path.exists(path):
                    problems.append(f"data/{name} is missing: run tools/ansi_compile.py")
                elif open(path, "rb").read() != data:
                    problems.append(f"data/{name} is out of date: run tools/ansi_compile.py")
        else:
            for name, data in compiled.items():
                with open(os.path.join(DATA_DIR, name), "wb") as f:
                    f.write(data)
        problems += place_problems(places, write=not args.check)
        for p in problems:
            print(p, file=sys.stderr)
        if args.check and not problems:
            print(f"all {len(compiled)} art files and {len(places)} place pictures in data/ are up to date"
                  " and draw cleanly")
        return 1 if problems else 0
    except ArtError as e:
        print(e, file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{PROGRAM}: {e.filename} cannot be read or written ({e.strerror})", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
