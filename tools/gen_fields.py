#!/usr/bin/env python3
"""Writes the by-name registration of every controller's public fields and parameterless operations.

The debug console and `halvane-cli sim` scripts reach any field or operation by name; reading the
headers at build time keeps that list complete as controllers grow.
usage: gen_fields.py --root SRC_DIR OUT.cpp HEADER:Class:member[:Controller.Stem[.fieldStem]]...

Includes are written relative to SRC_DIR (the source tree's src/, as CMake gives it), so the folders
above the clone may have any names, `src` among them.

With a stem, a part of a controller (a panel of UIManager) registers under the controller's name:
operation Open as StemOpen, field openBool as fieldStemOpenBool (fieldStem: the stem, first letter low).
"""
import os
import re
import sys

SCALARS = {"bool", "int", "int32_t", "float", "double", "std::string", "DateTime", "TimeSpan"}
SKIP_OPS = {"Reflect", "Build"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def class_body(text, name):
    m = re.search(r"\b(class|struct)\s+" + re.escape(name) + r"\b[^;{]*\{", text)
    if not m:
        return None, None
    depth, i = 1, m.end()
    while depth and i < len(text):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return m.group(1), text[m.end():i - 1]


def top_level_statements(body):
    """Statements at the class's own brace depth, with their access level."""
    out, depth, cur, access = [], 0, "", None
    for ch in body:
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                cur += ch
                if re.match(r"\s*(inline\s+)?[\w:<>,\s\*&]+\([^)]*\)[^;]*\{", cur, re.S):
                    out.append((access, cur))  # a method defined in the class
                    cur = ""
                continue
        if depth == 0 and ch == ";":
            out.append((access, cur))
            cur = ""
            continue
        if depth == 0 and ch == ":" and re.search(r"\b(public|private|protected)\s*$", cur):
            access = re.search(r"\b(public|private|protected)\s*$", cur).group(1)
            cur = ""
            continue
        cur += ch
    return out


def split_declarators(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        depth += {"{": 1, "(": 1, "<": 1, "[": 1, "}": -1, ")": -1, ">": -1, "]": -1}.get(ch, 0)
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    return parts + [cur]


def element_type(t):
    t = t.strip()
    if t in SCALARS:
        return True
    m = re.fullmatch(r"std::array<\s*(.+)\s*,\s*[\w:]+\s*>", t)
    return bool(m) and element_type(m.group(1))


def entries(header, cls):
    text = strip_comments(open(header).read())
    kind, body = class_body(text, cls)
    if body is None:
        raise SystemExit(f"gen_fields: no class {cls} in {header}")
    fields, ops = [], []
    for access, st in top_level_statements(body):
        if (access or ("public" if kind == "struct" else "private")) != "public":
            continue
        st = " ".join(st.split())
        if not st or st.startswith(("static ", "friend ", "using ", "enum ", "struct ", "class ", "explicit ", "template")):
            continue
        m = re.match(r"^(?:virtual\s+)?void\s+([A-Za-z]\w*)\s*\(\s*\)\s*(const)?\s*(override)?\s*(\{.*\})?$", st)
        if m:
            if m.group(1) not in SKIP_OPS:
                ops.append(m.group(1))
            continue
        if "(" in st:
            continue
        m = re.match(r"^((?:std::array<.*>)|[\w:]+)\s+(.+)$", st)
        if not m or not element_type(m.group(1)):
            continue
        for part in split_declarators(m.group(2)):
            name = re.split(r"[={\[]", part)[0].strip()
            if re.fullmatch(r"[A-Za-z_]\w*", name):
                fields.append(name)
    return fields, ops


def include_path(header, root):
    rel = os.path.relpath(os.path.abspath(header), os.path.abspath(root))
    if rel.startswith(".."):
        raise SystemExit(f"gen_fields: {header} is not under {root}")
    return rel.replace(os.sep, "/")


def main():
    args = sys.argv[1:]
    if len(args) < 3 or args[0] != "--root":
        raise SystemExit(__doc__)
    root, out, classes = args[1], args[2], args[3:]
    lines = ["// Generated at build time by tools/gen_fields.py from the controllers' headers.",
             '#include "game/game.h"', '#include "platform/fields.h"', "", "namespace halvane {", "",
             "void RegisterAllFields(Game& g, FieldRegistry& r) {"]
    for entry in classes:
        header, cls, member, *named = entry.split(":")
        include = include_path(header, root)
        lines.insert(2, f'#include "{include}"')
        fields, ops = entries(header, cls)
        controller, op_stem, field_stem = cls, "", ""
        if named:
            controller, op_stem, *rest = named[0].split(".")
            field_stem = rest[0] if rest else op_stem[:1].lower() + op_stem[1:]
        up = lambda n: n[:1].upper() + n[1:] if op_stem else n
        lines.append(f'  r.Controller("{controller}");')
        for f in fields:
            lines.append(f'  r.Field("{field_stem}{up(f)}", g.{member}.{f});')
        for o in ops:
            lines.append(f'  r.Operation("{op_stem}{o}", [&g] {{ g.{member}.{o}(); }});')
    lines += ["}", "", "}  // namespace halvane", ""]
    text = "\n".join(lines)
    try:
        if open(out).read() == text:
            return
    except OSError:
        pass
    open(out, "w").write(text)


if __name__ == "__main__":
    main()
