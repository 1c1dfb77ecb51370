#!/usr/bin/env python3
"""Writes a directory tree in vorlin's input format: a vertex for DIR and for
each file and directory below it (DIR is vertex 1, the others numbered as
they are walked), joined to the directory that holds it. A file's edge weighs
its size in KiB, rounded; a directory's weighs 0. Files are leaves, so a
path between two files weighs what the two hold together, and its edge count
is how far apart they lie in the tree.

    examples/python/dir_tree.py /usr/include > include.txt

The header's question is a placeholder (0 1): ask others with -Q, or
with examples/python/sweep.py.
"""
import argparse
import os
import sys


def walk(root):
    """(parent id, child id, weight) of every entry below root, root being 1."""
    ids = {root: 1}
    edges = []
    for directory, subdirs, files in os.walk(root):
        subdirs.sort()
        parent = ids[directory]
        for name in subdirs + sorted(files):
            path = os.path.join(directory, name)
            try:
                info = os.lstat(path)
            except OSError:
                continue  # gone since it was listed
            child = len(ids) + 1
            ids[path] = child
            is_dir = name in subdirs and not os.path.islink(path)
            edges.append((parent, child, 0 if is_dir else (info.st_size + 512) // 1024))
    return edges


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory")
    args = parser.parse_args()
    edges = walk(os.path.abspath(args.directory))
    if not edges:
        sys.exit(f"dir_tree.py: {args.directory}: nothing below it")
    out = sys.stdout
    out.write(f"{len(edges) + 1} 0 1\n")
    out.writelines(f"{u} {v} {w}\n" for u, v, w in edges)


if __name__ == "__main__":
    main()
