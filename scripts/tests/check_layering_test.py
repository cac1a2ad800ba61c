#!/usr/bin/env python3
"""The layering check on small trees made for each case: every rule it
enforces fails where it should and a clean tree passes."""

import contextlib
import io
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layering  # noqa: E402

LINK_TABLE = """\
# Architecture

<!-- link table -->
| library | folder | public headers | kind | links |
|---|---|---|---|---|
| `base` | `base/` | `base/` | library | — |
| `geo` | `geo/` | `geo/` | library | `base` |
| `kernel` | `kernel/` | `kernel/` | library | `geo` |
| `sim` | `tools/sim/` | `sim/` | test-only | `base` |
<!-- end link table -->
"""

GEO_LAYERS = """\
# lowest first
values
lists planar
surface
"""

# A clean tree: geo's folders follow its LAYERS, kernel includes geo and
# (through it) base, tests include test-only code and private headers.
CLEAN = {
    "ARCHITECTURE.md": LINK_TABLE,
    "base/include/base/types.h": "#pragma once\n",
    "base/src/types.cpp": '#include "base/types.h"\n',
    "geo/LAYERS": GEO_LAYERS,
    "geo/include/geo/values/vec.h": '#pragma once\n#include "base/types.h"\n#include <vector>\n',
    "geo/include/geo/lists/list.h": '#pragma once\n#include "geo/values/vec.h"\n',
    "geo/include/geo/planar/poly.h": '#pragma once\n#include "geo/values/vec.h"\n',
    "geo/src/values/vec.cpp": '#include "geo/values/vec.h"\n#include "detail.h"\n',
    "geo/src/values/detail.h": "#pragma once\n",
    "geo/src/surface/draw.cpp": ('#include "geo/lists/list.h"\n#include "geo/planar/poly.h"\n'
                                 '#include "values/detail.h"\n'),
    "geo/tests/draw_test.cpp": ('#include "geo/planar/poly.h"\n#include "values/detail.h"\n'
                                '#include "sim/sim.h"\n'),
    "kernel/src/object.cpp": '#include "geo/lists/list.h"\n#include "base/types.h"\n',
    "tools/sim/include/sim/sim.h": '#pragma once\n#include "base/types.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            status = check_layering.check(root, report=False)
        return status, out.getvalue()


class LayeringCheckTest(unittest.TestCase):
    def assert_fails(self, files, *fragments):
        status, out = run(files)
        self.assertEqual(status, 1, out)
        for fragment in fragments:
            self.assertIn(fragment, out)

    def test_clean_tree_passes(self):
        status, out = run(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn("folder order checked in geo", out)

    def test_folder_arrows_against_the_order_fail(self):
        cases = [
            # a lower folder includes a higher one, public header or private source
            ("geo/include/geo/values/vec.h",
             '#pragma once\n#include "geo/lists/list.h"\n', "vec.h:2: values includes lists"),
            ("geo/src/values/vec.cpp",
             '#include "geo/values/vec.h"\n#include "surface/x.h"\n', "vec.cpp:2: values includes surface"),
            # peers on one line
            ("geo/include/geo/lists/list.h",
             '#pragma once\n#include "geo/planar/poly.h"\n', "list.h:2: lists includes its peer planar"),
        ]
        for rel, text, fragment in cases:
            with self.subTest(rel=rel):
                files = dict(CLEAN)
                files[rel] = text
                files["geo/src/surface/x.h"] = "#pragma once\n"
                self.assert_fails(files, fragment)

    def test_exception_lines_state_why_and_must_stay_needed(self):
        # an include upward, and a declaration defined only above
        include_up = dict(CLEAN)
        include_up["geo/src/values/vec.cpp"] = '#include "geo/values/vec.h"\n#include "geo/lists/list.h"\n'
        defined_up = dict(CLEAN)
        defined_up["geo/include/geo/values/vec.h"] = CLEAN["geo/include/geo/values/vec.h"] + "void vec_draw();\n"
        defined_up["geo/src/surface/draw_vec.cpp"] = "void vec_draw() {}\n"
        cases = [
            (include_up, "allow values lists", "no include needs 'allow values lists' any more",
             "an allow line says why"),
            (defined_up, "defines surface values", "no declaration needs 'defines surface values' any more",
             "a defines line says why"),
        ]
        for upward, line, stale_message, unexplained_message in cases:
            with self.subTest(line=line):
                self.assert_fails(upward)
                stated = dict(upward)
                stated["geo/LAYERS"] = GEO_LAYERS + line + "   # the reason\n"
                status, out = run(stated)
                self.assertEqual(status, 0, out)

                stale = dict(CLEAN)
                stale["geo/LAYERS"] = GEO_LAYERS + line + "   # the reason\n"
                self.assert_fails(stale, stale_message)

                unexplained = dict(upward)
                unexplained["geo/LAYERS"] = GEO_LAYERS + line + "\n"
                self.assert_fails(unexplained, unexplained_message)

    def test_every_folder_is_listed_and_every_listed_folder_exists(self):
        files = dict(CLEAN)
        files["geo/src/extra/thing.cpp"] = '#include "geo/values/vec.h"\n'
        self.assert_fails(files, "folder extra of geo is not listed in geo/LAYERS")

        files = dict(CLEAN)
        files["geo/LAYERS"] = GEO_LAYERS + "ghosts\n"
        self.assert_fails(files, "there is no folder ghosts")

    def test_top_of_src_is_the_folder_dot(self):
        files = dict(CLEAN)
        files["geo/src/loose.cpp"] = '#include "geo/values/vec.h"\n'
        self.assert_fails(files, "folder . of geo is not listed")
        files["geo/LAYERS"] = GEO_LAYERS + ".\n"
        status, out = run(files)
        self.assertEqual(status, 0, out)

    def test_includes_against_the_link_table_fail(self):
        cases = [
            # geo does not link kernel
            ("geo/src/values/up.cpp", '#include "kernel/object.h"\n', "geo does not link kernel"),
            # library code never includes test-only code, even its own library's tests
            ("base/src/uses_sim.cpp", '#include "sim/sim.h"\n', "base includes test-only sim"),
            ("geo/src/values/uses_test.cpp", '#include "../../tests/helper.h"\n',
             "library code includes its test code"),
            # another library's private header
            ("kernel/src/peek.cpp", '#include "../../geo/src/values/detail.h"\n', "is private to geo"),
            # a test does not reach past its library's links either
            ("base/tests/up_test.cpp", '#include "geo/values/vec.h"\n', "base does not link geo"),
            # a public header cannot see the library's private sources
            ("geo/include/geo/planar/leak.h", '#pragma once\n#include "../../../src/values/detail.h"\n',
             "a public header includes the private"),
        ]
        for rel, text, fragment in cases:
            with self.subTest(rel=rel):
                files = dict(CLEAN)
                files[rel] = text
                files["kernel/include/kernel/object.h"] = "#pragma once\n"
                files["geo/tests/helper.h"] = "#pragma once\n"
                self.assert_fails(files, fragment)

    def test_library_without_layers_is_checked_for_links_only(self):
        files = dict(CLEAN)
        files["kernel/src/a/one.cpp"] = '#include "b/two.h"\n'
        files["kernel/src/b/two.h"] = '#pragma once\n#include "a/one.h"\n'
        files["kernel/src/a/one.h"] = "#pragma once\n"
        status, out = run(files)
        self.assertEqual(status, 0, out)


    def test_a_function_is_defined_in_its_folder_or_below(self):
        vec_h = "geo/include/geo/values/vec.h"
        header = CLEAN[vec_h]
        cases = [
            # a free function declared in values, defined only in surface
            (header + "double vec_len(int x);\n",
             "geo/src/surface/len.cpp", "double vec_len(int x) {\n  return x;\n}\n",
             "vec.h:4: vec_len is declared in values and defined only in surface"),
            # a member counts for its class's folder, defined out of line or inside a namespace
            (header + "namespace geo {\nclass Vec {\n public:\n  void draw() const;\n};\n}  // namespace geo\n",
             "geo/src/surface/draw_vec.cpp", '#include "geo/values/vec.h"\nvoid geo::Vec::draw() const {}\n',
             "vec.h:7: Vec::draw is declared in values and defined only in surface"),
            # a peer is not below
            ("#pragma once\nint list_size();\n",
             "geo/src/planar/size.cpp", "int list_size() { return 0; }\n",
             "is declared in lists and defined only in planar"),
        ]
        for text, rel, definition, fragment in cases:
            with self.subTest(fragment=fragment):
                files = dict(CLEAN)
                files[vec_h if "lists" not in fragment else "geo/include/geo/lists/list.h"] = text
                files[rel] = definition
                self.assert_fails(files, fragment)

    def test_what_is_not_a_definition_above_passes(self):
        files = dict(CLEAN)
        files["geo/include/geo/values/vec.h"] = CLEAN["geo/include/geo/values/vec.h"] + (
            "// A look-up the surface answers; by default nothing is found.\n"
            "struct Vec_Hooks {\n"
            "  double (*len)(int x) = [](int) { return 0.0; };\n"
            "};\n"
            "Vec_Hooks& vec_hooks();\n"
            "double vec_len(int x);\n"
            "int vec_size(int x);\n")
        files["geo/src/values/vec.cpp"] = (
            '#include "geo/values/vec.h"\n#include "detail.h"\n'
            "Vec_Hooks& vec_hooks() {\n  static Vec_Hooks hooks;\n  return hooks;\n}\n"
            "double vec_len(int x) { return vec_hooks().len(x); }\n"
            'char const* text = "int vec_size(int x) {";\n')
        files["geo/src/surface/len.cpp"] = (
            '#include "geo/values/vec.h"\n'
            "double surface_len(int x) { return x; }\n"
            "void install_surface() { vec_hooks().len = surface_len; }\n"
            # file-local functions of the same names are other functions
            "static double vec_len(int x, int y) { return x + y; }\n"
            "namespace {\nint vec_size(int x) { return x; }\n}  // namespace\n"
            "// int vec_size(int x) { return 0; }\n")
        status, out = run(files)
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
