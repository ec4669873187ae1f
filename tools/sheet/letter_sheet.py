#!/usr/bin/env python3
"""The letters of tests/data/paint side by side: each as the picture draws it
(vellumite-convert --scale K) and as pdflatex prints its .tex export, so a
reader can check that both say the same mathematics.

    tools/sheet/letter_sheet.py [BUILD_DIR] [OUT_DIR] [SCALE]

SCALE (default 2) is the picture's --scale; the print is rendered at 100
dots per inch times it.

Writes OUT_DIR/sheet-N.png (a few letters each) and keeps every step's files
there. Needs pdflatex and pdftoppm (poppler-utils)."""

import os
import shutil
import subprocess
import sys
import zlib
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (0, 2), path
        elif kind == b"IDAT":
            idat += body
    ch = 3 if colour == 2 else 1
    raw, stride = zlib.decompress(idat), w * ch
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        if f == 1:
            for i in range(ch, stride):
                line[i] = (line[i] + line[i - ch]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - ch] if i >= ch else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - ch] if i >= ch else 0
                b, c = prev[i], prev[i - ch] if i >= ch else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if ch == 1 else bytes(line[0::3]))  # grey is enough here
        prev = line
    return rows


def read_pgm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    pos += 1
    return [data[pos + y * w:pos + (y + 1) * w] for y in range(h)]


def trim(rows, margin=6):
    ink_rows = [y for y, r in enumerate(rows) if min(r) < 200]
    if not ink_rows:
        return [b"\xff" * 10] * 10
    top, bottom = max(ink_rows[0] - margin, 0), min(ink_rows[-1] + margin + 1, len(rows))
    left = min(next(i for i, v in enumerate(r) if v < 200) for r in rows[top:bottom] if min(r) < 200)
    right = max(len(r) - next(i for i, v in enumerate(reversed(r)) if v < 200) for r in rows[top:bottom] if min(r) < 200)
    left, right = max(left - margin, 0), min(right + margin, len(rows[0]))
    return [r[left:right] for r in rows[top:bottom]]


def write_png(path, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def place(sheet, rows, x, y):
    for dy, r in enumerate(rows):
        line = sheet[y + dy]
        line[x:x + len(r)] = r


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "/tmp/letter_sheet")
    scale = sys.argv[3] if len(sys.argv) > 3 else "2"
    os.makedirs(out, exist_ok=True)
    tool = os.path.join(build, "bin", "vellumite-convert")
    env = dict(os.environ, VELLUMITE_CORPUS_DIR=out)
    subprocess.run([os.path.join(build, "bin", "render_paint_tests"), "--gtest_filter=CorpusTest.*"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    names = sorted(n[:-3] for n in os.listdir(out) if n.endswith(".fp"))
    shutil.copy(os.path.join(ROOT, "tests", "data", "paint", "every_glyph.fp"), os.path.join(out, "every_glyph.fp"))
    open(os.path.join(out, "every_glyph.width"), "w").write("700")
    names.append("every_glyph")
    blocks = []
    for name in names:
        base = os.path.join(out, name)
        width = open(base + ".width").read().strip()
        subprocess.run([tool, base + ".fp", base + ".png", "--width", width, "--scale", scale], check=True)
        subprocess.run([tool, base + ".fp", base + ".tex"], check=True)
        tex = open(base + ".tex", encoding="utf-8").read().replace("\\begin{document}", "\\begin{document}\\pagestyle{empty}", 1)
        open(base + ".tex", "w", encoding="utf-8").write(tex)
        subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name + ".tex"], cwd=out,
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["pdftoppm", "-r", str(100 * int(scale)), "-gray", "-f", "1", "-l", "1", "-singlefile", name + ".pdf", name + "_tex"],
                       cwd=out, check=True)
        label = os.path.join(out, name + "_label")
        open(label + ".txt", "w").write(name)
        subprocess.run([tool, label + ".txt", label + ".png", "--width", "400", "--scale", scale], check=True)
        blocks.append((trim(read_png(label + ".png"), 2), trim(read_png(base + ".png")), trim(read_pgm(base + "_tex.pgm"))))
    # A few letters a sheet, the picture left and the TeX right.
    sheets, current, height = [], [], 0
    for block in blocks:
        h = len(block[0]) + max(len(block[1]), len(block[2])) + 16
        if current and height + h > 1600:
            sheets.append(current)
            current, height = [], 0
        current.append(block)
        height += h
    sheets.append(current)
    for n, sheet_blocks in enumerate(sheets, 1):
        width = max(max(len(b[0][0]), len(b[1][0]) + 30 + len(b[2][0])) for b in sheet_blocks) + 20
        height = sum(len(b[0]) + max(len(b[1]), len(b[2])) + 16 for b in sheet_blocks) + 10
        sheet = [bytearray(b"\xff" * width) for _ in range(height)]
        y = 5
        for label, picture, printed in sheet_blocks:
            place(sheet, label, 10, y)
            y += len(label)
            place(sheet, picture, 10, y)
            place(sheet, printed, 10 + len(picture[0]) + 30, y)
            y += max(len(picture), len(printed)) + 8
            sheet[y][:] = b"\xa0" * width
            y += 8
        write_png(os.path.join(out, "sheet-%d.png" % n), [bytes(r) for r in sheet])
        print(os.path.join(out, "sheet-%d.png" % n))


if __name__ == "__main__":
    main()
