#!/usr/bin/env python3
"""Writes the language files of data/ from their readable sources in data-src/.

Each data-src/NAME.txt (UTF-8, any line ends) becomes data/NAME: UTF-16
little-endian with a byte-order mark, lines ended by CR LF, as the program
reads them. Run it after changing a source and commit both files.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def convert(text: str) -> bytes:
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return b"\xff\xfe" + "".join(line + "\r\n" for line in lines).encode("utf-16-le")


def main() -> int:
    sources = sorted((ROOT / "data-src").glob("*.lng.txt"))
    for source in sources:
        target = ROOT / "data" / source.name[: -len(".txt")]
        target.write_bytes(convert(source.read_text(encoding="utf-8")))
        print(f"{source.relative_to(ROOT)} -> {target.relative_to(ROOT)}")
    return 0 if sources else 1


if __name__ == "__main__":
    sys.exit(main())
