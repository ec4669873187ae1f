#!/usr/bin/env python3
"""scripts/check_layers.py on small trees made here: each fault is found and named."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402

LAYERS = "# lowest first\ntext\nmodel edit\nui\napp tools\n"
README = """| Layer | Folders | Hold |
|---|---|---|
| 1 | `text/` | texts |
| 2 | `model/`, `edit/` | the model |
| 3 | `ui/` | widgets |
| 4 | `app/`, `tools/` | programs |
"""


class CheckLayers(unittest.TestCase):
    def tree(self, files, layers=LAYERS, readme=README):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        files = dict(files)
        files["cmake/layers.txt"] = layers
        if readme is not None:
            files["README.md"] = readme
        for folder in ("text", "model", "edit", "ui", "app", "tools"):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return check_layers.check(root)

    def test_includes_down_and_within_pass_and_programs_are_leaves(self):
        errors = self.tree(
            {
                "text/a.h": '#include "text/b.h"\n',
                "model/m.cpp": '#include "text/a.h"\n#include "edit/e.h"\n#include <vector>\n',
                "ui/w.cpp": '#include "model/m.h"\n#include "local.h"\n',
                "app/main.cpp": '#include "ui/w.h"\n',
                "tools/t.cpp": '#include "app/x.h"\n',  # the one fault: programs are leaves
                "tests/t.cpp": '#include "app/main.h"\n',
            }
        )
        self.assertEqual(errors, ['tools/t.cpp:1: includes "app/x.h" of the program app/'])

    def test_faults_are_named_with_file_and_line(self):
        rows = [
            ("upward include", {"text/a.cpp": '\n  #  include "ui/w.h"\n'}, 'text/a.cpp:2: text/ includes "ui/w.h" of the higher layer ui/'),
            ("sublayer folder", {"model/deep/d.h": '#include "ui/w.h"\n'}, 'model/deep/d.h:1: model/ includes "ui/w.h" of the higher layer ui/'),
            ("a program included", {"ui/w.cpp": '#include "tools/png.h"\n'}, 'ui/w.cpp:1: ui/ includes "tools/png.h" of the higher layer tools/'),
            ("a test included", {"ui/w.cpp": '#include "tests/support/x.h"\n'}, 'ui/w.cpp:1: includes "tests/support/x.h", which is no part of the program'),
            ("folder in no layer", {"extra/x.cpp": ""}, "extra/x.cpp: in no layer of cmake/layers.txt"),
        ]
        for name, files, error in rows:
            with self.subTest(name):
                self.assertEqual(self.tree(files), [error])

    def test_peers_in_a_circle_fail_and_one_way_passes(self):
        self.assertEqual(self.tree({"model/m.h": '#include "edit/e.h"\n'}), [])
        errors = self.tree({"model/m.h": '#include "edit/e.h"\n', "edit/e.h": '#include "model/m.h"\n'})
        self.assertEqual(errors, ["peers include each other in a circle: edit -> model -> edit"])

    def test_readme_table_must_follow_the_list(self):
        swapped = README.replace("| 3 | `ui/` |", "| 3 | `uiX/` |")
        errors = self.tree({}, readme=swapped)
        self.assertEqual(len(errors), 1)
        self.assertIn("README.md: the layout table", errors[0])

    def test_listed_folder_that_does_not_exist(self):
        errors = self.tree({}, layers=LAYERS + "gone\n", readme=None)
        self.assertEqual(errors, ["cmake/layers.txt: gone/ does not exist"])


if __name__ == "__main__":
    unittest.main()
