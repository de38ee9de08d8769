#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, one folder per target, from the real
assets (the sources in assets/ and the built tree) and the test fixtures.

Readers that load files by asset path take bundles (see fuzz_support.h): the
main file, then the files it names, then its pictures by size only.
"""
import argparse
import hashlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SAFE_NAME = re.compile(r"^[A-Za-z0-9._/-]{1,96}$")
DEFAULT_PICTURE = (256, 256)


def safe(name):
    return bool(SAFE_NAME.match(name)) and all(
        step not in ("", ".", "..") for step in name.split("/"))


def png_size(path):
    try:
        head = path.read_bytes()[:24]
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def file_part(name, data):
    return b"\n@@ file " + name.encode() + b"\n" + data


def picture_part(owner, name, fallback=DEFAULT_PICTURE):
    width, height = png_size(owner.parent / name) or fallback
    return "\n@@ picture {} {}x{}\n".format(name, width, height).encode()


def tmx_bundle(path):
    data = path.read_bytes()
    text = data.decode("utf-8", "replace")
    for name in re.findall(r'<tileset[^>]*\bsource="([^"]+)"', text):
        tileset = path.parent / name
        if safe(name) and tileset.is_file():
            data += file_part(name, tileset.read_bytes())
    return data


def plist_bundle(path):
    data = path.read_bytes()
    text = data.decode("utf-8", "replace")
    keys = r"<key>(?:realTextureFileName|textureFileName)</key>\s*<string>([^<]*)</string>"
    for name in sorted(set(re.findall(keys, text))):
        if safe(name):
            data += picture_part(path, name)
    return data


def fnt_bundle(path):
    data = path.read_bytes()
    text = data.decode("utf-8", "replace")
    scale = re.search(r"\bscaleW=(\d+)\s+scaleH=(\d+)", text)
    fallback = (int(scale.group(1)), int(scale.group(2))) if scale else DEFAULT_PICTURE
    for name in re.findall(r'\bpage\b[^\n]*\bfile="([^"]+)"', text):
        if safe(name):
            data += picture_part(path, name, fallback)
    return data


def plain(path):
    return path.read_bytes()


# Per target: the file patterns that seed it and how a file becomes a seed.
TARGETS = {
    "tmx": (["*.tmx"], tmx_bundle),
    "plist": (["*.plist"], plist_bundle),
    "bmfont": (["*.fnt"], fnt_bundle),
    "layout": (["*.csb"], plain),
    "layout_source": (["layer/*.json", "ui/*.json"], plain),
    "armature": (["*.ExportJson"], plain),
    "store": (["store/*"], plain),
    "script": (["headless_tour.txt", "script/*.txt"], plain),
    "png": (["*.png"], plain),
    "midi": (["*.mid"], plain),
    "wav": (["*.wav"], plain),
}


def sources(built_assets):
    trees = [ROOT / "assets", ROOT / "tests" / "fixtures", ROOT / "tools"]
    if built_assets and built_assets.is_dir():
        trees.append(built_assets)
    return trees


def compiled_layouts(layoutc, scratch):
    """The layout sources of the fixtures, compiled: the built tree has only the game's."""
    out = []
    if not layoutc or not layoutc.is_file():
        return out
    for source in sorted((ROOT / "tests" / "fixtures").rglob("*.json")):
        target = scratch / (source.stem + ".csb")
        if subprocess.run([str(layoutc), str(source), str(target)],
                          stderr=subprocess.DEVNULL).returncode == 0:
            out.append(target)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", type=Path, help="the built asset tree")
    parser.add_argument("--layoutc", type=Path, help="the layout compiler, for fixture layouts")
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        extra = {"layout": compiled_layouts(args.layoutc, Path(scratch))}
        for target, (patterns, bundle) in TARGETS.items():
            folder = args.out / target
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir(parents=True)
            files = set(extra.get(target, []))
            for tree in sources(args.assets):
                for pattern in patterns:
                    files.update(p for p in tree.rglob(pattern) if p.is_file())
            seen = set()
            for path in sorted(files):
                seed = bundle(path)
                digest = hashlib.sha1(seed).hexdigest()[:12]
                if digest in seen:
                    continue
                seen.add(digest)
                (folder / "{}-{}".format(digest, path.name)).write_bytes(seed)
            print("seeds: {:14} {:4} files".format(target, len(seen)))
            if not seen:
                print("seeds: no seed for " + target, file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
