#!/usr/bin/env python3
"""Writes first versions of the level maps and their tileset.

    tools/mapgen/mapgen.py [--force] [MAP...]

The TMX files under assets/data/map/ are the sources the game reads; once a
map has been touched in Tiled it is kept as it is, so this script only writes
maps that do not exist yet, unless --force is given (then the named maps, or
all of them, are written again). The tileset items.tsx is always rewritten:
its tile ids are the ones the maps below use.

Maps are described as lists of placements in game points: x from the map's
left edge, and where the picture stands: on the track's top surface, hanging
from its underside, or with its bottom edge at a height. Cells are 16 x 5
points, fine enough to put a picture's bottom exactly on y = 155 and its top
exactly on y = 145.
"""

import argparse
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
MAP_DIR = os.path.join(ROOT, 'assets', 'data', 'map')
PICTURES = os.path.join(ROOT, 'assets', 'sheets', 'item')

TILE_W, TILE_H = 16, 5
SCREEN_H = 540
TOP = 155      # the track's top surface
UNDER = 145    # its underside
RUN_Y = 205    # the runner's centre standing on top
UNDER_Y = 95   # and below
WIDTH = 1920   # every regular and transit map

# (picture, type, fanzhuan) of every tile, by tile id.
TILES = [
    ('dici', 'zhangai', 0), ('dici', 'zhangai', 4),
    ('dici_gao', 'zhangai', 0), ('dici_gao', 'zhangai', 4),
    ('ci_chang', 'zhangai', 0), ('ci_chang', 'zhangai', 4),
    ('ciqiu', 'zhangai', 0),
    ('jianzhen', 'zhangai_jian', 0),
    ('huo', 'zhangai_huo', 0),
    ('feibiao', 'zhangai_feibiao', 0),
    ('jinbi', 'money', 0),
    ('jiasu', 'speed', 0),
    ('xitie', 'automove', 0),
    ('jianqian', 'jianmoney', 0),
    ('caocong', 'ground', 0),
    ('tili', 'addhp', 0),
    ('fuhuo', 'addfuhuo', 0),
    ('wudi', 'addwudi', 0),
    ('jineng', 'addskill', 0),
    ('yindao_down', 'teach-down', 0),
    ('yindao_up', 'teach-up', 0),
    ('yindao_jump', 'teach-jump', 0),
    ('yindao_double', 'teach-doublejump', 0),
    ('yindao_skill', 'teach-skill', 0),
    ('yindao_over', 'teach-over', 0),
]
FLIP_VERTICAL = 0x40000000


def picture_size(name):
    with open(os.path.join(PICTURES, name + '.svg')) as f:
        head = f.read(400)
    w = re.search(r'width="([\d.]+)"', head).group(1)
    h = re.search(r'height="([\d.]+)"', head).group(1)
    return int(float(w)), int(float(h))


def tile_id(picture, fanzhuan=0, kind=None):
    for i, (p, t, f) in enumerate(TILES):
        if p == picture and f == fanzhuan and (kind is None or t == kind):
            return i
    raise KeyError(f'no tile {picture} {fanzhuan} {kind}')


class Map:
    def __init__(self, index, width=WIDTH, note=''):
        self.index = index
        self.width = width
        self.note = note
        self.cells = {}  # (column, row) -> gid with flip bits

    def _put(self, tile, x, bottom):
        picture, _, fanzhuan = TILES[tile]
        column = round(x / TILE_W)
        # The game stands a picture's bottom on its cell's row top: y = 540 - row x 5.
        row = (SCREEN_H - bottom) / TILE_H
        if row != int(row):
            raise ValueError(f'map {self.index}: {picture} bottom {bottom} is off the 5-point rows')
        row = int(row)
        if not (0 <= column < self.width // TILE_W and 0 <= row < SCREEN_H // TILE_H):
            raise ValueError(f'map {self.index}: {picture} at {x}, {bottom} is outside the map')
        if (column, row) in self.cells:
            raise ValueError(f'map {self.index}: two items in column {column}, row {row}')
        gid = tile + 1
        if fanzhuan == 4:
            gid |= FLIP_VERTICAL  # so that Tiled shows it hanging, as the game does
        self.cells[(column, row)] = gid
        return self

    # A picture standing on the top surface.
    def top(self, picture, x, kind=None):
        return self._put(tile_id(picture, 0, kind), x, TOP)

    # A picture hanging from the underside (mirrored upside down).
    def hang(self, picture, x):
        _, h = picture_size(picture)
        return self._put(tile_id(picture, 4), x, UNDER - h)

    # A picture with its bottom edge at y; for an arrow, its body's bottom edge.
    def at(self, picture, x, bottom, kind=None):
        return self._put(tile_id(picture, 0, kind), x, bottom)

    # A row of coins at one height, centred near y, from x0 on, every step points.
    def coins(self, x0, count, y=RUN_Y - 20, step=48):
        for i in range(count):
            self.at('jinbi', x0 + i * step, round((y - 14) / 5) * 5)
        return self

    # Coins along a jump whose highest point lies at x, two cells apart (every
    # 1/12 s of the jump); with double set, a double jump pressed at the first apex.
    def arc(self, x, count=7, double=False):
        peak = 0.304 + (0.176 if double else 0)
        left = round((x - 14) / TILE_W) * TILE_W
        for i in range(count):
            dx = (i - (count - 1) // 2) * 2 * TILE_W
            t = peak + dx / 384
            self.at('jinbi', left + dx, round((jump_y(t, double) - 14) / 5) * 5)
        return self

    def overlaps(self):
        """Pairs of pickups and coins whose pictures overlap: they read as clutter."""
        boxes = []
        for (c, r), gid in self.cells.items():
            picture, kind, _ = TILES[(gid & 0xFFFFFFF) - 1]
            if kind.startswith('zhangai') or kind in ('ground',) or kind.startswith('teach'):
                continue
            w, h = picture_size(picture)
            x, y = c * TILE_W, SCREEN_H - r * TILE_H
            boxes.append((picture, x, y, w, h))
        found = []
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                if a[1] < b[1] + b[3] and b[1] < a[1] + a[3] and a[2] < b[2] + b[4] and b[2] < a[2] + a[4]:
                    found.append(f'map {self.index}: {a[0]} at {a[1]} overlaps {b[0]} at {b[1]}')
        return found

    def write(self, force):
        for problem in self.overlaps():
            print(problem, file=sys.stderr)
        path = os.path.join(MAP_DIR, f'map{self.index}.tmx')
        if os.path.exists(path) and not force:
            return False
        columns, rows = self.width // TILE_W, SCREEN_H // TILE_H
        lines = []
        for r in range(rows):
            line = ','.join(str(self.cells.get((c, r), 0)) for c in range(columns))
            lines.append(line + (',' if r < rows - 1 else ''))
        with open(path, 'w') as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
            f.write(f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
                    f'renderorder="right-down" width="{columns}" height="{rows}" '
                    f'tilewidth="{TILE_W}" tileheight="{TILE_H}" infinite="0" '
                    f'nextlayerid="3" nextobjectid="{1 + (self.width + TRACK_W - 1) // TRACK_W}">\n')
            if self.note:
                f.write(' <properties>\n')
                f.write(f'  <property name="note" value="{self.note}"/>\n')
                f.write(' </properties>\n')
            f.write(' <tileset firstgid="1" source="items.tsx"/>\n')
            f.write(f' <tileset firstgid="{len(TILES) + 1}" source="track.tsx"/>\n')
            f.write(track_layer(self.width, len(TILES) + 1))
            f.write(f' <layer id="1" name="itemground" width="{columns}" height="{rows}">\n')
            f.write('  <data encoding="csv">\n' + '\n'.join(lines) + '\n</data>\n')
            f.write(' </layer>\n</map>\n')
        return True


TRACK_W, TRACK_H = 960, 30  # diceng.png


def track_layer(width, gid):
    """A layer the game does not read: the track's tiles as objects along the
    map, so that the editor shows where the top surface and the underside run."""
    out = ' <objectgroup id="2" name="track" locked="1">\n'
    for i, x in enumerate(range(0, width, TRACK_W)):
        # A tile object stands on its y: the track tile's bottom, 30 points under the top surface.
        out += (f'  <object id="{1 + i}" gid="{gid}" x="{x}" y="{SCREEN_H - TOP + TRACK_H}" '
                f'width="{TRACK_W}" height="{TRACK_H}"/>\n')
    return out + ' </objectgroup>\n'


def write_track_tileset():
    with open(os.path.join(MAP_DIR, 'track.tsx'), 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<tileset version="1.8" tiledversion="1.8.2" name="track" tilewidth="{TRACK_W}" '
                f'tileheight="{TRACK_H}" tilecount="1" columns="1">\n'
                f' <image source="../diceng.png" width="{TRACK_W}" height="{TRACK_H}"/>\n'
                '</tileset>\n')


def jump_y(t, double):
    """The runner's centre t seconds into a jump (sine ease-out up 190 in
    0.304 s, then the fall); with double set, the double jump is pressed at the
    apex and rises 110 more in 0.176 s."""
    import math
    rise, top = 0.304, RUN_Y + 190
    if t <= rise:
        return RUN_Y + 190 * math.sin(t / rise * math.pi / 2)
    t -= rise
    if double:
        if t <= 0.176:
            return top + 110 * math.sin(t / 0.176 * math.pi / 2)
        t -= 0.176
        top += 110
    fall = (top - RUN_Y) / 100 * 0.16
    t = min(t, fall)
    return top - (top - RUN_Y) * (1 - math.cos(t / fall * math.pi / 2))


def write_tileset():
    widest = max(picture_size(p)[0] for p, _, _ in TILES)
    tallest = max(picture_size(p)[1] for p, _, _ in TILES)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<tileset version="1.8" tiledversion="1.8.2" name="items" tilewidth="{widest}" '
           f'tileheight="{tallest}" tilecount="{len(TILES)}" columns="0">',
           # The game stands a picture on its cell's top edge; Tiled on the bottom one.
           f' <tileoffset x="0" y="-{TILE_H}"/>',
           ' <grid orientation="orthogonal" width="1" height="1"/>']
    for i, (picture, kind, fanzhuan) in enumerate(TILES):
        w, h = picture_size(picture)
        out += [f' <tile id="{i}">',
                '  <properties>',
                f'   <property name="fanzhuan" value="{fanzhuan}"/>',
                f'   <property name="imagename" value="{picture}"/>',
                f'   <property name="type" value="{kind}"/>',
                '  </properties>',
                f'  <image width="{w}" height="{h}" source="items/{picture}.png"/>',
                ' </tile>']
    out.append('</tileset>')
    with open(os.path.join(MAP_DIR, 'items.tsx'), 'w') as f:
        f.write('\n'.join(out) + '\n')


def main():
    import maps  # the map descriptions, beside this script
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--force', action='store_true', help='write maps that exist already')
    parser.add_argument('maps', nargs='*', type=int, help='map numbers (default: all)')
    args = parser.parse_args()
    os.makedirs(MAP_DIR, exist_ok=True)
    write_tileset()
    write_track_tileset()
    wanted = set(args.maps) if args.maps else None
    for m in maps.all_maps():
        if wanted is not None and m.index not in wanted:
            continue
        if m.write(args.force):
            print(f'wrote map{m.index}.tmx')
    return 0


if __name__ == '__main__':
    sys.dont_write_bytecode = True  # no cache folder beside the sources
    sys.path.insert(0, os.path.dirname(__file__))
    sys.exit(main())
