#!/usr/bin/env python3
"""Checks the #include lines of the tree against the stated layering.

Two orders are checked:

* Between libraries: ARCHITECTURE.md holds the link table (the rows between
  the markers "<!-- link table -->" and "<!-- end link table -->"). A file of a
  library may include the public headers of the libraries it links, directly
  or through them, and its own. Test-only code (test programs, fuzz targets,
  the tools and the benchmarks) may include anything below it; nothing else
  may include test-only code.

* Between the folders of one library: a library with a LAYERS file lists its
  folders lowest first. A folder may include only folders on earlier lines and
  itself; names on one line are peers and may not include each other; an
  "allow <from> <to>  # why" line states an exception. A folder covers
  src/<folder>/ and include/<lib>/<folder>/; files directly in src/ or
  include/<lib>/ belong to the folder ".". Every folder must be listed, and an
  allow line that no include needs any more is an error too.

Usage: check_layering.py [--report] [source-dir]
  --report  prints every library's folder arrows (also without LAYERS files)
"""

import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TEST_PARTS = ("tests", "fuzz")


class Library:
    def __init__(self, name, root, headers, links, test_only):
        self.name = name
        self.root = root.strip("/")
        self.headers = headers.strip("/")  # folder name under include/
        self.links = links
        self.test_only = test_only
        self.layers = None  # folder -> rank
        self.peers = {}  # folder -> line number (peers share one)
        self.allows = {}  # (from, to) -> line number
        self.layers_errors = []

    def include_dir(self):
        return os.path.join(self.root, "include", self.headers) if self.headers else None


def fail_setup(message):
    print("check_layering: " + message, file=sys.stderr)
    sys.exit(2)


def read_link_table(source):
    """The libraries and what each links, from ARCHITECTURE.md."""
    path = os.path.join(source, "ARCHITECTURE.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"<!-- link table -->(.*?)<!-- end link table -->", text, re.S)
    if not match:
        fail_setup("ARCHITECTURE.md has no link table")
    libraries = []
    for line in match.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 5 or not cells[0].startswith("`"):
            continue  # header, rule or prose
        clean = [c.replace("`", "").strip() for c in cells]
        name, root, headers, kind, links = clean[:5]
        deps = [d.strip() for d in links.split(",") if d.strip() and d.strip() not in ("-", "—")]
        libraries.append(Library(name, root, headers.rstrip("/") if headers not in ("-", "—") else "",
                                 deps, kind == "test-only"))
    if not libraries:
        fail_setup("the link table of ARCHITECTURE.md names no library")
    names = {lib.name for lib in libraries}
    for lib in libraries:
        for dep in lib.links:
            if dep not in names and dep != "*":
                fail_setup(f"the link table names an unknown library {dep} (links of {lib.name})")
    return libraries


def closure(libraries):
    by_name = {lib.name: lib for lib in libraries}
    reach = {}

    def visit(name, seen):
        if name in reach:
            return reach[name]
        if name in seen:
            fail_setup(f"the link table has a cycle through {name}")
        seen.add(name)
        lib = by_name[name]
        out = set()
        for dep in lib.links:
            if dep == "*":
                out |= set(by_name) - {name}
                continue
            out.add(dep)
            out |= visit(dep, seen)
        reach[name] = out
        return out

    for lib in libraries:
        visit(lib.name, set())
    return reach


def read_layers(lib, source):
    path = os.path.join(source, lib.root, "LAYERS")
    if not os.path.exists(path):
        return
    lib.layers = {}
    rank = 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line, _, comment = raw.partition("#")
            words = line.split()
            if not words:
                continue
            where = f"{lib.root}/LAYERS:{number}"
            if words[0] == "allow":
                if len(words) != 3:
                    lib.layers_errors.append(f"{where}: an allow line names two folders")
                elif not comment.strip():
                    lib.layers_errors.append(f"{where}: an allow line says why (# ...)")
                else:
                    lib.allows[(words[1], words[2])] = number
                continue
            rank += 1
            for folder in words:
                if folder in lib.layers:
                    lib.layers_errors.append(f"{where}: {folder} is listed twice")
                lib.layers[folder] = rank
                lib.peers[folder] = number
    for (a, b), number in lib.allows.items():
        for folder in (a, b):
            if folder not in lib.layers:
                lib.layers_errors.append(f"{lib.root}/LAYERS:{number}: {folder} is not a listed folder")
    for folder, number in lib.peers.items():
        homes = [os.path.join(source, lib.root, "src", folder)]
        if lib.headers:
            homes.append(os.path.join(source, lib.root, "include", lib.headers, folder))
        if folder != "." and not any(os.path.isdir(h) for h in homes):
            lib.layers_errors.append(f"{lib.root}/LAYERS:{number}: there is no folder {folder}")


def walk_sources(source, libraries):
    roots = sorted((lib.root for lib in libraries), key=len, reverse=True)
    for lib in libraries:
        top = os.path.join(source, lib.root)
        for dirpath, dirnames, filenames in os.walk(top):
            rel_dir = os.path.relpath(dirpath, source)
            # A nested library is walked on its own.
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                                 and os.path.join(rel_dir, d) not in roots
                                 and d != "data" and not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield lib, os.path.normpath(os.path.join(rel_dir, name))


def place(lib, rel):
    """(part, folder) of a file of lib: part is src, include, tests, fuzz or
    other; folder is the layer folder for src and include files."""
    inner = os.path.relpath(rel, lib.root).split(os.sep)
    if inner[0] == "src" and len(inner) >= 2:
        return "src", inner[1] if len(inner) > 2 else "."
    if inner[0] == "include" and len(inner) >= 3 and inner[1] == lib.headers:
        return "include", inner[2] if len(inner) > 3 else "."
    if inner[0] in TEST_PARTS:
        return inner[0], None
    return "other", None


class Resolver:
    def __init__(self, source, libraries):
        self.source = source
        self.libraries = libraries
        self.by_headers = defaultdict(list)
        for lib in libraries:
            if lib.headers:
                self.by_headers[lib.headers].append(lib)
        self.roots = sorted(libraries, key=lambda l: len(l.root), reverse=True)

    def exists(self, rel):
        return os.path.isfile(os.path.join(self.source, rel))

    def owner(self, rel):
        for lib in self.roots:
            if rel == lib.root or rel.startswith(lib.root + "/"):
                return lib
        return None

    def resolve(self, lib, rel, quote, target):
        """The repository path an include names, or None (system header)."""
        candidates = []
        if quote:
            candidates.append(os.path.join(os.path.dirname(rel), target))
        part = os.path.relpath(rel, lib.root).split(os.sep)[0]
        for sub in ("src", part) if part in TEST_PARTS else ("src",):
            candidates.append(os.path.join(lib.root, sub, target))
        first = target.split("/")[0]
        for owner in self.by_headers.get(first, []):
            candidates.append(os.path.join(owner.root, "include", target))
        if part in TEST_PARTS or lib.test_only:
            # Test programs may add other libraries' test or source folders.
            for other in self.libraries:
                for sub in ("tests", "src"):
                    candidates.append(os.path.join(other.root, sub, target))
        for candidate in candidates:
            candidate = os.path.normpath(candidate)
            if self.exists(candidate):
                return candidate
        return None


def scan(source, libraries):
    """Every include of the tree that names a file of the tree:
    (lib, rel, line, to_lib, to_rel)."""
    resolver = Resolver(source, libraries)
    found = []
    unresolved = []
    for lib, rel in walk_sources(source, libraries):
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                quote, target = m.group(1) == '"', m.group(2)
                to = resolver.resolve(lib, rel, quote, target)
                if to is None:
                    # Qt's .moc output is made by the build, not kept in the tree.
                    if quote and not target.endswith(".moc"):
                        unresolved.append(f"{rel}:{number}: {target} is not found in the tree")
                    continue
                found.append((lib, rel, number, resolver.owner(to), to))
    return found, unresolved


def check(source, report):
    libraries = read_link_table(source)
    reach = closure(libraries)
    for lib in libraries:
        read_layers(lib, source)
    includes, errors = scan(source, libraries)
    arrows = defaultdict(lambda: defaultdict(list))  # lib -> (from, to) -> [where]
    used_allows = set()
    for lib, rel, number, to_lib, to in includes:
        where = f"{rel}:{number}"
        part, folder = place(lib, rel)
        test_code = lib.test_only or part in TEST_PARTS
        if to_lib is None:
            continue
        to_part, to_folder = place(to_lib, to)
        if to_lib is not lib:
            if to_lib.test_only and not test_code:
                errors.append(f"{where}: {lib.name} includes test-only {to_lib.name} ({to})")
            elif not test_code and to_lib.name not in reach[lib.name]:
                errors.append(f"{where}: {lib.name} does not link {to_lib.name} ({to})")
            elif test_code and not to_lib.test_only and to_lib.name not in reach[lib.name] \
                    and lib.links != ["*"]:
                errors.append(f"{where}: {lib.name} does not link {to_lib.name} ({to})")
            elif to_part != "include" and not test_code:
                errors.append(f"{where}: {to} is private to {to_lib.name}")
            continue
        if folder is None or to_folder is None:
            if folder is not None and to_part != "other":
                errors.append(f"{where}: library code includes its test code ({to})")
            continue
        if part == "include" and to_part == "src":
            errors.append(f"{where}: a public header includes the private {to}")
        if folder != to_folder:
            arrows[lib.name][(folder, to_folder)].append(where)
        if lib.layers is None:
            continue
        unknown = [f for f in (folder, to_folder) if f not in lib.layers]
        if unknown:
            for f in unknown:
                errors.append(f"{where}: folder {f} of {lib.name} is not listed in {lib.root}/LAYERS")
            continue
        if folder == to_folder:
            continue
        if (folder, to_folder) in lib.allows:
            used_allows.add((lib.name, folder, to_folder))
            continue
        if lib.peers[folder] == lib.peers[to_folder]:
            errors.append(f"{where}: {folder} includes its peer {to_folder} ({to})")
        elif lib.layers[to_folder] > lib.layers[folder]:
            errors.append(f"{where}: {folder} includes {to_folder}, which {lib.root}/LAYERS puts above it ({to})")
    for lib in libraries:
        errors.extend(lib.layers_errors)
        for (a, b), number in lib.allows.items():
            if (lib.name, a, b) not in used_allows:
                errors.append(f"{lib.root}/LAYERS:{number}: no include needs 'allow {a} {b}' any more")
    if report:
        for lib in libraries:
            pairs = arrows.get(lib.name, {})
            print(f"{lib.name}: {len(pairs)} folder arrows")
            for (a, b), wheres in sorted(pairs.items()):
                print(f"  {a} -> {b}  ({len(wheres)}: {', '.join(wheres[:4])}{' ...' if len(wheres) > 4 else ''})")
    for error in errors:
        print(error)
    checked = [lib.name for lib in libraries if lib.layers is not None]
    if errors:
        print(f"check_layering: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    print(f"check_layering: {len(includes)} includes match the link table; "
          f"folder order checked in {', '.join(checked) or 'no library'}")
    return 0


def main(argv):
    report = "--report" in argv
    rest = [a for a in argv if a != "--report"]
    source = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    return check(os.path.abspath(source), report)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
