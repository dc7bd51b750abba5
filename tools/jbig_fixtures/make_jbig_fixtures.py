#!/usr/bin/env python3
"""Writes tests/support/jbig_fixtures.h: small one-bit pictures with their JBIG encodings made by
JBIGkit's pbmtojbg (Debian jbigkit-bin), one stripe, no prediction, a fixed template. Run once from
the repository root; the header is committed, so the build never needs the encoder."""
import pathlib
import subprocess
import tempfile


def lcg(seed):
    while True:
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        yield seed


def picture(width, height, black):
    return [[1 if black(x, y) else 0 for x in range(width)] for y in range(height)]


def shelf_sticker(x, y):
    # A ring, a frame, a bar pattern and a speckled corner: contexts of every kind.
    ring = 90 <= (x - 20) ** 2 + (y - 20) ** 2 <= 200
    frame = x in (0, 71) or y in (0, 47)
    bars = 40 <= x < 68 and 6 <= y < 30 and (x * 7 // 5) % 3 == 0
    return ring or frame or bars


SPECKLE = lcg(51)
SPECKS = {(x, y) for x in range(72) for y in range(48) if next(SPECKLE) % 9 == 0 and x > 36 and y > 32}

CASES = [
    ("OnePixel", picture(1, 1, lambda x, y: True)),
    ("OddWidth", picture(13, 7, lambda x, y: (x + y) % 4 == 0 or x == 12)),
    ("ShelfSticker", picture(72, 48, lambda x, y: shelf_sticker(x, y) or (x, y) in SPECKS)),
    ("WidestRow", picture(2000, 1, lambda x, y: (x // 37) % 2 == 1)),
]


def packed(rows):
    out = bytearray()
    for row in rows:
        for start in range(0, len(row), 8):
            byte = 0
            for i, bit in enumerate(row[start:start + 8]):
                byte |= bit << (7 - i)
            out.append(byte)
    return bytes(out)


def encode(rows):
    width, height = len(rows[0]), len(rows)
    with tempfile.TemporaryDirectory() as folder:
        pbm = pathlib.Path(folder, "in.pbm")
        jbg = pathlib.Path(folder, "out.jbg")
        pbm.write_bytes(b"P4\n%d %d\n" % (width, height) + packed(rows))
        subprocess.run(["pbmtojbg", "-q", "-p", "0", "-m", "0", "-s", str(height), str(pbm), str(jbg)], check=True)
        return jbg.read_bytes()


def literal(data):
    lines = []
    for start in range(0, len(data), 24):
        lines.append("    " + " ".join("0x%02x," % b for b in data[start:start + 24]))
    return "\n".join(lines)


def main():
    parts = [
        "// One-bit pictures and their JBIG encodings by JBIGkit's pbmtojbg (one stripe, no prediction,",
        "// fixed template), written by tools/jbig_fixtures/make_jbig_fixtures.py. Do not edit by hand.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace morvane::test::jbig {",
        "",
    ]
    for name, rows in CASES:
        parts += [
            "inline constexpr int k%sWidth = %d;" % (name, len(rows[0])),
            "inline constexpr int k%sHeight = %d;" % (name, len(rows)),
            "// rows of (width + 7) / 8 bytes, the leftmost pixel in the high bit, 1 for black",
            "inline constexpr std::uint8_t k%sRows[] = {\n%s\n};" % (name, literal(packed(rows))),
            "inline constexpr std::uint8_t k%sJbig[] = {\n%s\n};" % (name, literal(encode(rows))),
            "",
        ]
    parts += ["}  // namespace morvane::test::jbig", ""]
    pathlib.Path("tests/support/jbig_fixtures.h").write_text("\n".join(parts))


if __name__ == "__main__":
    main()
