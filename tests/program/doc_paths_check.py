#!/usr/bin/env python3
"""Fails naming every repository path that a comment or a document names
but that does not exist, so that moving a file cannot leave its readers
pointed at nothing.

Usage: doc_paths_check.py SOURCE_ROOT

Looks in the comments of the C++, Python, shell and CMake files and in the
Markdown documents and the man page. A path counts when it starts with one
of the repository's top directories; it may be written from the root or
from the directory of the file that names it.
"""
import os
import re
import sys

TOP_DIRS = ("app", "bench", "dist", "examples", "gen", "include", "lib", "man",
            "python", "read", "search", "tests", "tree", "util", ".ci")

# Paths that are named but never kept in the repository, and why.
NOT_KEPT = (
    "build/",           # the presets' build trees
    "bench/out",        # the benchmark scripts write their results here
    "bench/tables/NAME",  # a placeholder in the text for a table's name
    "lib/cmake/",       # below an install prefix
    "lib/pkgconfig/",
    "lib/python3",
    "lib/libvorlin",
    "lib/x86_64-linux-gnu/",
    "man/man1/",
    "man/vorlin.1.gz",  # made by the Debian package's build
)

PATH = re.compile(r"(?<![\w./-])((?:%s)/[\w./-]*[\w])" %
                  "|".join(re.escape(d) for d in TOP_DIRS))
SKIP_DIRS = {".git", "build", "__pycache__", "corpus"}


def comment_text(path, text):
    """The part of `text` that is comments (all of it for documents)."""
    name = os.path.basename(path)
    if name.endswith((".md", ".1")):
        return text
    if name.endswith((".hpp", ".cpp", ".h", ".cc", ".in")) and not name.endswith(".pc.in"):
        lines = []
        for line in text.splitlines():
            at = line.find("//")
            lines.append(line[at + 2:] if at >= 0 else "")
        lines.extend(re.findall(r"/\*(.*?)\*/", text, re.S))
        return "\n".join(lines)
    lines = []
    for line in text.splitlines():
        match = re.search(r"(?:^|\s)#(.*)$", line)
        lines.append(match.group(1) if match else "")
    return "\n".join(lines)


def wanted(name):
    return (name.endswith((".hpp", ".cpp", ".py", ".sh", ".md", ".cmake", ".1"))
            or name == "CMakeLists.txt")


def missing_paths(root):
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for name in sorted(files):
            if not wanted(name):
                continue
            path = os.path.join(here, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = comment_text(path, f.read())
            for line in text.splitlines():
                for named in PATH.findall(line):
                    named = named.rstrip(".")
                    if named.startswith(NOT_KEPT):
                        continue
                    if os.path.exists(os.path.join(root, named)):
                        continue
                    if os.path.exists(os.path.join(here, named)):
                        continue
                    yield os.path.relpath(path, root), named


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: doc_paths_check.py SOURCE_ROOT")
    root = sys.argv[1]
    found = sorted(set(missing_paths(root)))
    for where, named in found:
        print(f"{where}: names {named}, which does not exist")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
