#!/usr/bin/env python3
"""Fails when a folder of the source tree includes one of a higher layer.

The layers come from cmake/layers.txt. Every #include "..." of every C++ file in
a layered folder is checked: the included folder must be of the same layer or a
lower one, peers of one layer must not include each other in a circle, and no
folder includes a program (the last layer). A C++ file outside every layered
folder (tests/, bench/ and fuzz/ aside) fails too, so a new folder is given its
layer. The README's layout table must name the same folders in the same order.

Usage: check_layers.py [ROOT]   (ROOT: the source tree, by default this script's parent's parent)
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
OUTSIDE_LAYERS = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)
README_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|", re.MULTILINE)


def read_layers(root):
    layers = []
    with open(os.path.join(root, "cmake", "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                layers.append([folder.strip("/") for folder in line])
    return layers


def folder_of(path, folders):
    """The longest listed folder holding path, or None."""
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files(root):
    for directory, subdirs, files in os.walk(root):
        # Build folders (they hold a CMakeCache.txt) and hidden folders are not source.
        subdirs[:] = [
            d
            for d in subdirs
            if not d.startswith(".") and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt"))
        ]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def find_cycle(edges, nodes):
    """A list of folders that include each other in a circle, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return trail[trail.index(target) :] + [target]
            if target not in state:
                found = visit(target, trail + [target])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in nodes:
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def check_readme(root, layers):
    path = os.path.join(root, "README.md")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        rows = README_ROW.findall(f.read())
    table = [[name.strip("/") for name in re.findall(r"`([^`]+)`", cells)] for _, cells in rows]
    if table == layers:
        return []
    return [
        "README.md: the layout table's layers are %s; cmake/layers.txt has %s"
        % ([" ".join(row) for row in table], [" ".join(row) for row in layers])
    ]


def check(root):
    layers = read_layers(root)
    rank = {folder: index for index, layer in enumerate(layers) for folder in layer}
    folders = list(rank)
    programs = set(layers[-1])
    errors = [
        "cmake/layers.txt: %s/ does not exist" % folder
        for folder in folders
        if not os.path.isdir(os.path.join(root, folder))
    ]
    peer_edges = {}
    for path in sorted(source_files(root)):
        source = folder_of(path, folders)
        if source is None:
            if path.split("/", 1)[0] not in OUTSIDE_LAYERS:
                errors.append("%s: in no layer of cmake/layers.txt" % path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            target = folder_of(included, folders)
            if target is None:
                if included.split("/", 1)[0] in OUTSIDE_LAYERS:
                    errors.append('%s:%d: includes "%s", which is no part of the program' % (path, line, included))
                continue
            if target == source:
                continue
            if rank[target] > rank[source]:
                errors.append(
                    '%s:%d: %s/ includes "%s" of the higher layer %s/' % (path, line, source, included, target)
                )
            elif target in programs:
                errors.append('%s:%d: includes "%s" of the program %s/' % (path, line, included, target))
            elif rank[target] == rank[source]:
                peer_edges.setdefault(source, set()).add(target)
    cycle = find_cycle(peer_edges, sorted(peer_edges))
    if cycle:
        errors.append("peers include each other in a circle: " + " -> ".join(cycle))
    return errors + check_readme(root, layers)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    errors = check(root)
    for error in errors:
        print(error)
    if errors:
        print("layers: %d include(s) or folder(s) out of their layer" % len(errors))
        return 1
    print("layers: every include keeps to cmake/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
