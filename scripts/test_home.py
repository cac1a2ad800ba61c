#!/usr/bin/env python3
"""The home the test suites run with, and the check that they left it alone.

ctest runs every suite with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME inside
<build>/test-home (cmake/add_gtest_suites.cmake), so that no test reaches the
person's own profile. A test writes only below a scratch folder of its own:

  test_home.py prepare <build>   empties the home and marks the time
  test_home.py check <build>     fails, naming them, when the suites wrote
                                 into the home, or into the build folder (the
                                 program folder bin/ and the folders the
                                 suites run in) beside their screenshots

ctest runs "prepare" before the first suite and "check" after the last one
(a fixture of every suite), also when only some suites run.
"""
import os
import shutil
import sys

HOME = "test-home"
STAMP = "test-home.stamp"
# What the suites write into the build folder on purpose: ctest's own log
# and the screenshots left for a person, and what cmake and ctest make of
# the test list when ctest starts.
KEPT = ("Testing", os.path.join("bin", "screenshots"), HOME, "test-cache", STAMP)


def prepare(build):
    home = os.path.join(build, HOME)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    with open(os.path.join(build, STAMP), "w", encoding="utf-8") as stamp:
        stamp.write("the suites began after this file was written\n")
    return 0


def written_files(folder, since, skip=()):
    found = []
    for root, dirs, files in os.walk(folder):
        rel_root = os.path.relpath(root, folder)
        dirs[:] = [d for d in dirs if os.path.normpath(os.path.join(rel_root, d)) not in skip]
        for name in files:
            rel = os.path.normpath(os.path.join(rel_root, name))
            if rel in skip:
                continue
            try:
                if os.lstat(os.path.join(root, name)).st_mtime_ns > since:
                    found.append(rel)
            except FileNotFoundError:
                pass  # gone again meanwhile
    return sorted(found)


def check(build):
    home = os.path.join(build, HOME)
    stamp = os.path.join(build, STAMP)
    if not os.path.isdir(home) or not os.path.exists(stamp):
        print(f"test_home: {home} was not prepared", file=sys.stderr)
        return 1
    in_home = sorted(
        os.path.relpath(os.path.join(root, name), home)
        for root, dirs, files in os.walk(home)
        for name in files + dirs
    )
    since = os.stat(stamp).st_mtime_ns
    in_build = [f for f in written_files(build, since, KEPT) if not f.endswith("_suites.cmake")]
    for what, where, names in (("home", home, in_home), ("build folder", build, in_build)):
        if names:
            print(f"the suites wrote into their {what} {where}:", file=sys.stderr)
            for name in names:
                print(f"  {name}", file=sys.stderr)
    return 1 if in_home or in_build else 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("prepare", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    return prepare(argv[2]) if argv[1] == "prepare" else check(argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
