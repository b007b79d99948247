#!/usr/bin/env python3
"""Checks the layer order of the sources and that the CMake targets form no cycle.

A file of a layer includes only files of its own layer or of lower ones; a library
links only libraries of its own layer or lower ones; the link graph of the CMake
targets has no cycle. Tests (tests/) and benchmarks (bench/) may include and link
anything. Run from anywhere: python3 scripts/check-layers.py [source tree | --self-test | --print-table]

It also holds every parse of XML and JSON to the one bounded reader (common/archive/fileutil):
no other source file calls the framework's parsers, which overflow the stack on deep text.

The layer table is LAYERS below, lowest first: an entry is a path prefix, the longest
matching prefix places a file. Every source folder under the roots below must be placed: a
new folder adds its row there. `python3 scripts/check-layers.py --print-table` prints it; the
documents point there instead of copying it.
"""
import os
import re
import sys

LAYERS = [
    # (path prefix, rank, layer name)
    ("common/archive/", 0, "archive"),
    ("common/jlog/", 0, "archive"),
    ("common/circuits/", 1, "circuits"),
    ("common/vork/core/", 2, "vork/ui"),
    ("common/vork/mod/", 2, "vork/ui"),
    ("common/vork/dyn/", 2, "vork/ui"),
    ("common/vork/delay/", 2, "vork/ui"),
    ("common/vork/reverb/", 2, "vork/ui"),
    ("common/vork/drive/", 2, "vork/ui"),
    ("common/vork/pitch/", 2, "vork/ui"),
    ("common/qevrd/", 2, "vork/ui"),
    ("common/ui/", 2, "vork/ui"),
    ("common/ampsim/", 2, "vork/ui"),
    ("common/engine/audiofile/", 2, "vork/ui"),
    ("common/pluginhost/", 2, "vork/ui"),
    ("common/convolution/vecfft.", 2, "vork/ui"),
    ("common/convolution/flipconvolver.", 2, "vork/ui"),
    ("common/convolution/irconvolver.", 2, "vork/ui"),
    ("common/convolution/rateconverter.", 2, "vork/ui"),
    ("common/convolution/OggOpusAudioFormat.", 2, "vork/ui"),
    ("common/engine/", 3, "engine"),
    ("common/spice/", 4, "spice/convolution/filters"),
    ("common/convolution/", 4, "spice/convolution/filters"),
    ("common/filters/", 4, "spice/convolution/filters"),
    ("common/presets/", 4, "presets"),
    ("common/netlists/", 5, "netlists"),
    ("common/digital/", 5, "netlists"),
    ("common/amps/", 5, "netlists"),
    ("common/ampsim/generator/", 5, "netlists"),
    ("common/profiler/", 5, "netlists"),
    ("common/clones/", 5, "netlists"),
    ("common/catalogue/", 6, "catalogue"),
    ("common/editor/", 6, "editor"),
    ("common/circuiteditor/", 6, "editor"),
    ("common/clonelibrary/", 6, "editor"),
    ("common/cloneplayer/", 6, "editor"),
    ("common/processor/", 7, "processor"),
    ("common/standalone/", 8, "programs"),
    ("plugin/", 8, "programs"),
    ("belvotrix/", 8, "programs"),
    ("win/", 8, "programs"),
]

# Roots whose sources are checked; tests and benchmarks are free.
ROOTS = ["common", "plugin", "belvotrix", "win"]
FREE = ["tests/", "bench/"]
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc", ".ipp")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def place(path):
    best = None
    for prefix, rank, name in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank, name)
    return best


def source_files(top):
    for root in ROOTS:
        base = os.path.join(top, root)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for f in sorted(filenames):
                if f.endswith(SOURCE_EXT):
                    yield os.path.relpath(os.path.join(dirpath, f), top).replace(os.sep, "/")


def resolve(top, including, target):
    """The project path an include names, or None for a system or library header."""
    if os.path.isfile(os.path.join(top, target)):
        return os.path.normpath(target).replace(os.sep, "/")
    local = os.path.normpath(os.path.join(os.path.dirname(including), target)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(top, local)):
        return local
    return None


# The framework's XML and JSON parsers, and the image loader that parses SVG with them.
FRAMEWORK_PARSER = re.compile(r"\b(XmlDocument\b|parseXML\s*\(|parseXMLIfTagMatches\s*\(|JSON\s*::\s*(parse|fromString)\s*\("
                              r"|createFromImageData\s*\(|createFromImageFile\s*\(|createFromSVGFile\s*\()")
BOUNDED_READER = "common/archive/fileutil.cpp"


def check_parsers(top):
    """Calls of the framework's parsers outside the bounded reader, as path:line texts."""
    problems = []
    for path in source_files(top):
        if path == BOUNDED_READER:
            continue
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                code = line.split("//", 1)[0]
                if FRAMEWORK_PARSER.search(code):
                    problems.append("%s:%d: %s" % (path, number, line.strip()))
    return problems


def check_includes(top):
    problems, unplaced = [], set()
    for path in source_files(top):
        here = place(path)
        if here is None:
            unplaced.add(os.path.dirname(path) + "/")
            continue
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(top, path, m.group(1))
                if target is None or any(target.startswith(p) for p in FREE):
                    continue
                there = place(target)
                if there is None:
                    unplaced.add(os.path.dirname(target) + "/")
                elif there[1] > here[1]:
                    problems.append("%s:%d: includes %s (layer %d %s) from layer %d %s"
                                    % (path, number, target, there[1], there[2], here[1], here[2]))
    return problems, sorted(unplaced)


# ---------------------------------------------------------------- CMake targets

COMMAND = re.compile(r"\b(add_library|add_executable|tw_add_library|tw_add_test|tw_add_bench|"
                     r"target_link_libraries)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "SOURCES", "DEPS", "STATIC", "SHARED", "OBJECT",
            "MODULE", "IMPORTED", "GLOBAL", "ALIAS", "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE",
            "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


def cmake_files(top):
    for dirpath, dirnames, filenames in os.walk(top):
        rel = os.path.relpath(dirpath, top).replace(os.sep, "/")
        # build trees and hidden folders hold no project targets
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith(".") and not (rel == "." and d.startswith("build")))
        for f in filenames:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                yield os.path.join(dirpath, f)


def cmake_graph(top):
    """Targets (name -> its sources, else its folder) and link edges, every branch of
    every if() included."""
    targets, links = {}, []
    for file in cmake_files(top):
        folder = os.path.relpath(os.path.dirname(file), top).replace(os.sep, "/") + "/"
        with open(file, encoding="utf-8", errors="replace") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for command, args in COMMAND.findall(text):
            words = args.split()
            if not words or "$" in words[0]:
                continue
            name = words[0]
            if command == "target_link_libraries":
                deps = words[1:]
            else:
                if "ALIAS" in words or "IMPORTED" in words:
                    continue
                end = words.index("DEPS") if "DEPS" in words else len(words)
                sources = [folder + w for w in words[1:end] if w.endswith(SOURCE_EXT) and "$" not in w]
                targets.setdefault(name, sources or [folder])
                deps = words[end + 1:]
            for d in deps:
                if d not in KEYWORDS and not d.startswith(("$", "-")):
                    links.append((name, d, file))
    return targets, links


def find_cycle(targets, links):
    graph = {t: [] for t in targets}
    for a, b, _ in links:
        if a in graph and b in targets and b not in graph[a]:
            graph[a].append(b)
    state, stack = {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in graph[node]:
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for t in sorted(graph):
        if t not in state:
            found = visit(t)
            if found:
                return found
    return None


def place_target(paths):
    """A library sits in the highest layer of its sources."""
    placed = [p for p in map(place, paths) if p is not None]
    return max(placed, key=lambda p: p[1]) if placed else None


def check_links(top):
    targets, links = cmake_graph(top)
    problems = []
    for a, b, file in links:
        if a not in targets or b not in targets:
            continue
        pa, pb = place_target(targets[a]), place_target(targets[b])
        if pa and pb and pb[1] > pa[1]:
            problems.append("%s: %s (layer %d %s) links %s (layer %d %s)"
                            % (os.path.relpath(file, top), a, pa[1], pa[2], b, pb[1], pb[2]))
    cycle = find_cycle(targets, links)
    return problems, cycle


def self_test():
    """The check on small trees: a sound one passes, each kind of fault is named."""
    import contextlib
    import io
    import shutil
    import tempfile

    def tree(files):
        top = tempfile.mkdtemp(prefix="check-layers-")
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return top

    def run(top):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check(top)
        return rc, out.getvalue()

    sound = {
        "common/circuits/a.h": "#pragma once\n",
        "common/circuits/CMakeLists.txt": "tw_add_library(tw_circuits SOURCES a.cpp DEPS tw_juce)\n",
        "common/circuits/a.cpp": '#include "common/circuits/a.h"\n#include <vector>\n',
        "common/engine/e.cpp": '#include "common/circuits/a.h"\n#include "e.h"\n',
        "common/engine/e.h": "#pragma once\n",
        "common/engine/CMakeLists.txt": "tw_add_library(tw_engine SOURCES e.cpp DEPS tw_circuits)\n",
        "tests/t.cpp": '#include "common/engine/e.h"\n',
    }
    cases = [
        ({}, 0, "sound"),
        ({"common/circuits/b.cpp": '#include "common/engine/e.h"\n'}, 1,
         "common/circuits/b.cpp:1: includes common/engine/e.h"),
        ({"common/newfolder/n.cpp": "\n"}, 1, "common/newfolder/"),
        ({"common/circuits/CMakeLists.txt": "tw_add_library(tw_circuits SOURCES a.cpp DEPS tw_juce)\n"
                                            "if(TARGET tw_engine)\n  target_link_libraries(tw_circuits PUBLIC tw_engine)\nendif()\n"},
         1, "tw_circuits -> tw_engine -> tw_circuits"),
        ({"common/circuits/CMakeLists.txt": "tw_add_library(tw_circuits SOURCES a.cpp DEPS tw_engine) # up\n"},
         1, "tw_circuits (layer 1 circuits) links tw_engine (layer 3 engine)"),
        ({"common/engine/x.cpp": "auto xml = juce::parseXML(text);\n"}, 1, "common/engine/x.cpp:1: auto xml"),
        ({"common/engine/x.cpp": "\n  juce::XmlDocument doc(text);\n"}, 1, "common/engine/x.cpp:2:"),
        ({"common/engine/x.cpp": "juce::JSON::parse(body, v);\n"}, 1, "common/engine/x.cpp:1:"),
        ({"common/engine/x.cpp": "juce::Drawable::createFromImageData(d, n);\n"}, 1, "common/engine/x.cpp:1:"),
        ({"common/engine/x.cpp": "// not juce::parseXML(text)\nauto v = juce::JSON::toString(x);\n"}, 0, "sound"),
        ({"common/archive/fileutil.cpp": "juce::XmlDocument document(text);\n"}, 0, "sound"),
    ]
    ok = True
    for change, want_rc, want_text in cases:
        files = dict(sound)
        files.update(change)
        top = tree(files)
        rc, out = run(top)
        shutil.rmtree(top, ignore_errors=True)
        if rc != want_rc or want_text not in out:
            ok = False
            print("check-layers self-test: expected %d and %r, got %d:\n%s" % (want_rc, want_text, rc, out))
    return 0 if ok else 1


def print_table():
    """The layer table, a line a rank: its rank, its layer names and its path prefixes."""
    ranks = {}
    for prefix, rank, name in LAYERS:
        names, prefixes = ranks.setdefault(rank, ([], []))
        if name not in names:
            names.append(name)
        prefixes.append(prefix.rstrip("/"))
    print("rank  layer                      paths")
    for rank in sorted(ranks):
        names, prefixes = ranks[rank]
        print("%-5d %-26s %s" % (rank, ", ".join(names), ", ".join(prefixes)))
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if sys.argv[1:] == ["--print-table"]:
        return print_table()
    # the source tree: this script's own, or the one named
    return check(os.path.abspath(sys.argv[1] if len(sys.argv) > 1
                                 else os.path.join(os.path.dirname(__file__), "..")))


def check(top):
    failed = False
    includes, unplaced = check_includes(top)
    if unplaced:
        failed = True
        print("check-layers: folders not placed in the layer table (scripts/check-layers.py):")
        for u in unplaced:
            print("  " + u)
    if includes:
        failed = True
        print("check-layers: includes of a higher layer (%d):" % len(includes))
        for p in includes:
            print("  " + p)
    link_problems, cycle = check_links(top)
    if link_problems:
        failed = True
        print("check-layers: libraries that link a higher layer (%d):" % len(link_problems))
        for p in link_problems:
            print("  " + p)
    if cycle:
        failed = True
        print("check-layers: the CMake targets link in a cycle: " + " -> ".join(cycle))
    parsers = check_parsers(top)
    if parsers:
        failed = True
        print("check-layers: the framework's XML or JSON parser called outside the bounded reader "
              "(use parseBoundedXml or parseBoundedJson from common/archive/fileutil.h):")
        for p in parsers:
            print("  " + p)
    if failed:
        return 1
    print("check-layers: layer order and CMake target graph are sound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
