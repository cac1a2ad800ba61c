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

* Between declarations and definitions in such a library: a function (free,
  or a member, counted for the folder of its class) declared in a folder must
  be defined there or in a folder below it, else the lower folder cannot link
  without the higher one. What a lower folder needs of a higher one it
  declares as a table of function pointers with defaults of its own, which
  the higher folder fills in; the functions are then the higher folder's own.
  A "defines <higher> <lower>  # why" line states an exception (stale ones
  are errors). The parse is at the level of tokens: comments, literals and
  preprocessor lines are blanked, braces tell namespaces, classes and bodies
  apart, and names are matched without their namespaces (not by signature).

Usage: check_layering.py [--report] [source-dir]
  --report  prints every library's folder arrows (also without LAYERS files)
            and what each defines line covers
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
        self.defines = {}  # (higher, lower) -> line number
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
            if words[0] in ("allow", "defines"):
                kind = "an allow" if words[0] == "allow" else "a defines"
                if len(words) != 3:
                    lib.layers_errors.append(f"{where}: {kind} line names two folders")
                elif not comment.strip():
                    lib.layers_errors.append(f"{where}: {kind} line says why (# ...)")
                else:
                    (lib.allows if words[0] == "allow" else lib.defines)[(words[1], words[2])] = number
                continue
            rank += 1
            for folder in words:
                if folder in lib.layers:
                    lib.layers_errors.append(f"{where}: {folder} is listed twice")
                lib.layers[folder] = rank
                lib.peers[folder] = number
    for (a, b), number in list(lib.allows.items()) + list(lib.defines.items()):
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


# --- declarations and definitions ---------------------------------------------

# Comments, literals, preprocessor lines and access labels.
BLANK_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#(?:\\\n|[^\n])*'
                      r'|\b(?:public|private|protected|signals|slots|Q_SIGNALS|Q_SLOTS)\b[ \t\w]*:(?!:)',
                      re.S | re.M)
TOKEN_RE = re.compile(r"[{};]")
NAME_RE = re.compile(r"((?:[A-Za-z_]\w*\s*::\s*)*(?:~\s*)?(?:operator\s*(?:\(\s*\)|[^\s(]+)|[A-Za-z_]\w*))\s*$")
# Words that a parenthesis may follow in a head without naming a function.
NOT_NAMES = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "alignas", "decltype",
             "noexcept", "static_assert", "throw", "catch", "new", "delete", "typeid", "explicit",
             "requires", "case", "do", "else", "operator", "__attribute__", "__declspec"}
NOT_FUNCTION_RE = re.compile(r"(typedef|using|friend|static_assert|namespace|template\s*<[^>]*>\s*"
                             r"(class|struct|using))\b")
CLASS_RE = re.compile(r"(?:template\s*<.*>\s*)?(?:typedef\s+)?(class|struct|union)\b([^:(]*)", re.S)
NAMESPACE_RE = re.compile(r"(?:inline\s+)?namespace\b\s*([\w:]*)\s*$")


def blank(match):
    return "\n" * match.group(0).count("\n") + " "


def closing_paren(text, k):
    depth = 0
    for j in range(k, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return len(text)


def top_level_has(text, char):
    depth = 0
    for ch in text:
        if ch in "([<":
            depth += 1
        elif ch in ")]>":
            depth -= 1
        elif ch == char and depth <= 0:
            return True
    return False


def function_head(head):
    """(name as written, what stands before it) when the head of a statement
    or a body declares or defines a function, else None."""
    head = re.sub(r"\[\[.*?\]\]", " ", head).strip()
    if not head or NOT_FUNCTION_RE.match(head):
        return None
    start = 0
    while True:
        k = head.find("(", start)
        if k < 0:
            return None
        m = NAME_RE.search(head, 0, k)
        if m is None:
            return None
        before = head[:m.start()]
        if "{" in before or top_level_has(before.replace("operator", ""), "="):
            return None  # a variable with its initialiser, or a lambda
        name = re.sub(r"\s+", "", m.group(1))
        if name.split("::")[-1] in NOT_NAMES:
            start = closing_paren(head, k) + 1
            continue
        if re.match(r"\(\s*[*&^]", head[k:]):
            return None  # a pointer to a function is a variable
        return name, before


def scan_functions(text):
    """The functions a source text declares and defines, two lists of
    (name as written, line, enclosing classes) that leave out what has
    internal linkage (static free functions, unnamed namespaces), and the
    names of the namespaces it opens."""
    code = BLANK_RE.sub(blank, text)
    decls, defs = [], []
    namespaces = set()
    stack = []  # ("ns" | "class" | "anon" | "extern", name)
    head_start = 0
    pos = 0
    line = 1
    line_pos = 0
    n = len(code)
    while pos < n:
        m = TOKEN_RE.search(code, pos)
        if m is None:
            break
        ch, at = m.group(0), m.start()
        raw = code[head_start:at]
        pos = head_start = at + 1
        head = raw.strip()
        if ch == "}":
            if stack:
                stack.pop()
            continue
        first = at - len(raw.lstrip())
        line += code.count("\n", line_pos, first)
        line_pos = first
        head_line = line
        anon = any(kind == "anon" for kind, _ in stack)
        classes = tuple(name for kind, name in stack if kind == "class")
        in_class = bool(stack) and stack[-1][0] == "class"
        parsed = function_head(head) if head else None
        if ch == ";":
            if parsed and not anon and (in_class or not re.search(r"\bstatic\b", parsed[1])):
                decls.append((parsed[0], head_line, classes))
            continue
        bare = re.sub(r"^template\s*<.*?>\s*(?=(class|struct|union|enum)\b)", "", head, flags=re.S)
        cm = CLASS_RE.match(bare)
        if cm and not parsed:
            words = re.findall(r"[A-Za-z_]\w*", cm.group(2).replace("final", ""))
            stack.append(("class", words[-1] if words else ""))
            continue
        nm = NAMESPACE_RE.match(head)
        if nm:
            stack.append(("ns", nm.group(1)) if nm.group(1) else ("anon", ""))
            namespaces.update(nm.group(1).split("::"))
            continue
        if re.match(r"extern\s*$", head):
            stack.append(("extern", ""))
            continue
        if parsed and not bare.startswith("enum") and not anon \
                and (in_class or not re.search(r"\bstatic\b", parsed[1])):
            defs.append((parsed[0], head_line, classes))
        # Skip the body: initialisers, enums and function bodies alike.
        depth = 1
        while depth and pos < n:
            m = TOKEN_RE.search(code, pos)
            if m is None:
                pos = n
                break
            pos = m.end()
            if m.group(0) == "{":
                depth += 1
            elif m.group(0) == "}":
                depth -= 1
        head_start = pos
    return decls, defs, namespaces


def function_key(name, classes, namespaces):
    """The name a declaration and its definitions share: the innermost class
    and the function's own name, namespaces left out."""
    *qualifier, own = name.split("::")
    parts = [p for p in qualifier if p not in namespaces] + [own]
    if classes:
        return "::".join((classes[-1], parts[-1]))
    return "::".join(parts[-2:])


def check_definitions(source, libraries):
    """Errors for functions declared in a folder and defined only above it
    (or in a peer), per library with a LAYERS file; and how many declarations
    each defines line covers, by (library, higher, lower)."""
    errors = []
    used = defaultdict(int)
    files = defaultdict(list)  # library name -> [(rel, folder, decls, defs)]
    namespaces = set()
    for lib, rel in walk_sources(source, libraries):
        if lib.layers is None:
            continue
        part, folder = place(lib, rel)
        if part not in ("src", "include") or folder not in lib.layers:
            continue
        with open(os.path.join(source, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        decls, defs, opened = scan_functions(text)
        namespaces |= opened
        files[lib.name].append((rel, folder, decls, defs))
    for lib in libraries:
        defined = defaultdict(list)  # key -> [(folder, where)]
        for rel, folder, _, defs in files.get(lib.name, []):
            for name, number, classes in defs:
                defined[function_key(name, classes, namespaces)].append((folder, f"{rel}:{number}"))
        for rel, folder, decls, _ in files.get(lib.name, []):
            for name, number, classes in decls:
                key = function_key(name, classes, namespaces)
                homes = defined.get(key)
                if not homes or any(lib.layers[f] < lib.layers[folder] or f == folder for f, _ in homes):
                    continue
                above = sorted({f for f, _ in homes})
                if all((f, folder) in lib.defines for f in above):
                    for f in above:
                        used[(lib.name, f, folder)] += 1
                    continue
                errors.append(f"{rel}:{number}: {key} is declared in {folder} and defined only in "
                              f"{', '.join(above)} ({homes[0][1]}), which {lib.root}/LAYERS does not put below it")
    return errors, used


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
    definition_errors, used_defines = check_definitions(source, libraries)
    errors.extend(definition_errors)
    for lib in libraries:
        errors.extend(lib.layers_errors)
        for (a, b), number in lib.defines.items():
            if (lib.name, a, b) not in used_defines:
                errors.append(f"{lib.root}/LAYERS:{number}: no declaration needs 'defines {a} {b}' any more")
        for (a, b), number in lib.allows.items():
            if (lib.name, a, b) not in used_allows:
                errors.append(f"{lib.root}/LAYERS:{number}: no include needs 'allow {a} {b}' any more")
    if report:
        for lib in libraries:
            pairs = arrows.get(lib.name, {})
            print(f"{lib.name}: {len(pairs)} folder arrows")
            for (a, b), wheres in sorted(pairs.items()):
                print(f"  {a} -> {b}  ({len(wheres)}: {', '.join(wheres[:4])}{' ...' if len(wheres) > 4 else ''})")
            for (a, b) in sorted(lib.defines):
                print(f"  {a} defines for {b}  ({used_defines.get((lib.name, a, b), 0)} declarations)")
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
