#!/usr/bin/env python3
"""Fails when a source file includes what its layer may not see.

check_includes.py SRC_DIR STAMP: every #include of every file under SRC_DIR is resolved the way the
compiler would (next to the file first, then from SRC_DIR) and checked against the layer rules below;
third-party headers are checked by their folder (SDL2/, box2d/, curl/, sqlite3). On success STAMP is
touched so the build runs this again only when a source changes.
"""
import os
import re
import sys

LOGIC = ["core", "persistence", "stage", "progression", "playfield", "ui", "challenge", "online", "services", "game"]
INTERFACES = ["platform/"]
NOT_INTERFACES = ["platform/sdl/", "platform/headless/", "platform/physics/", "platform/dbus/", "platform/curl/"]
EXTERNAL = ["SDL2/", "box2d/", "curl/", "sqlite3", "systemd/"]

# Folder (most specific first): what it may include from src/, what it may not, which outside headers.
RULES = [
    ("platform/sdl/", ["platform/"], ["platform/headless/", "platform/physics/"], ["SDL2/"]),
    ("platform/physics/", ["platform/"], ["platform/sdl/", "platform/headless/"], ["box2d/"]),
    ("platform/headless/", ["platform/"], ["platform/sdl/", "platform/physics/"], []),
    ("platform/dbus/", ["platform/"], ["platform/sdl/", "platform/headless/", "platform/physics/"], ["systemd/"]),
    ("platform/curl/", ["platform/"], ["platform/sdl/", "platform/headless/", "platform/physics/", "platform/dbus/"], ["curl/"]),
    ("platform/", ["platform/"], NOT_INTERFACES, []),
    ("run/", INTERFACES + ["platform/sdl/", "platform/headless/", "platform/dbus/", "platform/curl/", "run/"] + [d + "/" for d in LOGIC], [], ["SDL2/"]),
    ("app/", None, [], EXTERNAL),
] + [(d + "/", INTERFACES + [l + "/" for l in LOGIC], NOT_INTERFACES, []) for d in LOGIC]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Rules never call the view: these folders mark what the screen refreshes (game.view) instead of
# including ui/ or naming the screen controller.
RULE_FOLDERS = ["core/", "persistence/", "stage/", "progression/", "playfield/", "online/"]
SCREEN_NAME = re.compile(r"\buiManager\b")
# Files still reaching the screen directly, until their panels land.
VIEW_EXEMPT: set = set()


def code_only(line, in_comment):
    """The line without its comments and string literals; whether a block comment continues."""
    out, i = "", 0
    while i < len(line):
        if in_comment:
            end = line.find("*/", i)
            if end < 0:
                return out, True
            in_comment, i = False, end + 2
        elif line.startswith("//", i):
            break
        elif line.startswith("/*", i):
            in_comment, i = True, i + 2
        elif line[i] == '"':
            j = i + 1
            while j < len(line) and line[j] != '"':
                j += 2 if line[j] == "\\" else 1
            out, i = out + '""', j + 1
        else:
            out, i = out + line[i], i + 1
    return out, in_comment


def rule_for(rel):
    for prefix, allowed, banned, external in RULES:
        if rel.startswith(prefix):
            return allowed, banned, external
    return None


def main():
    src, stamp = os.path.abspath(sys.argv[1]), sys.argv[2]
    faults = []
    for dirpath, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp", ".cc", ".hpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            rule = rule_for(rel)
            if rule is None:
                continue
            allowed, banned, external = rule
            rules_side = any(rel.startswith(r) for r in RULE_FOLDERS) and rel not in VIEW_EXEMPT
            in_comment = False
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if rules_side and not m:
                        code, in_comment = code_only(line, in_comment)
                        if SCREEN_NAME.search(code):
                            faults.append(f"{rel}:{number}: rules do not call the view: mark it with game.view instead of uiManager")
                    if not m:
                        continue
                    if rules_side and m.group(2).startswith("ui/"):
                        faults.append(f"{rel}:{number}: {m.group(2)}: rules do not include ui/ headers")
                        continue
                    kind, target = m.groups()
                    if kind == "<" or not os.path.exists(os.path.join(dirpath, target)) and not os.path.exists(os.path.join(src, target)):
                        if any(target.startswith(e) for e in EXTERNAL) and not any(target.startswith(e) for e in external):
                            faults.append(f"{rel}:{number}: {target} is outside what this layer may use")
                        continue
                    # Resolved as the compiler does: beside the including file first.
                    here = os.path.normpath(os.path.join(dirpath, target))
                    full = here if os.path.exists(here) else os.path.normpath(os.path.join(src, target))
                    seen = os.path.relpath(full, src).replace(os.sep, "/")
                    if seen.startswith(".."):
                        faults.append(f"{rel}:{number}: {target} lies outside src/")
                    elif any(seen.startswith(b) for b in banned) or allowed is not None and not any(seen.startswith(a) for a in allowed):
                        faults.append(f"{rel}:{number}: {target} ({seen}) is not visible from {rel.split('/')[0]}/")
    if faults:
        print("Includes across the layers:", *faults, sep="\n  ", file=sys.stderr)
        return 1
    with open(stamp, "w") as f:
        f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
