#!/usr/bin/env python3
"""Counts, for one weight sum NS, the pairs of vertices whose path weighs NS,
for every number of edges NL from 1 to a limit, in one call, and draws the
count against NL into a PNG.

    examples/python/sweep.py tree.txt 4 --max-len 30 --out sweep.png

Needs the package vorlin (README, "Python") and matplotlib (Debian's
python3-matplotlib).
"""
import argparse
import sys

import matplotlib

matplotlib.use("Agg")  # a file, no window
import matplotlib.pyplot as plt  # noqa: E402

import vorlin  # noqa: E402


def sweep(tree, ns, max_len, threads=None):
    """[(NL, count, smallest pair or None)] for NL = 1..max_len."""
    answers = tree.answer([(ns, nl) for nl in range(1, max_len + 1)], count=True,
                          threads=threads)
    return [(a.question[1], a.count, a.pair) for a in answers]


def draw(rows, ns, title, out):
    lengths = [nl for nl, _, _ in rows]
    counts = [count for _, count, _ in rows]
    best = max(range(len(rows)), key=lambda i: counts[i])
    colours = ["#3b75af"] * len(rows)
    colours[best] = "#e0812f"
    figure, axes = plt.subplots(figsize=(8, 4.5), dpi=100)
    axes.bar(lengths, counts, color=colours, width=0.8)
    # Counts of a real tree span orders of magnitude; none at all is shown as 0.
    shown = [c for c in counts if c > 0]
    log = bool(shown) and max(shown) > 100 * min(shown)
    if log:
        axes.set_yscale("log")
        axes.set_ylim(min(shown) / 2, max(shown) * 4)
    for nl, count in zip(lengths, counts):
        if count == 0:
            axes.annotate("0", xy=(nl, 0), xytext=(0, 2), textcoords="offset points",
                          xycoords=("data", "axes fraction"), ha="center", color="grey")
    axes.set_xlabel("NL: edges on the path")
    axes.set_ylabel("pairs whose path weighs NS")
    axes.set_title(f"{title}: NS = {ns}")
    axes.set_xlim(0.3, max(lengths) + 0.7)
    axes.grid(axis="y", alpha=0.3)
    nl, count, pair = rows[best]
    if count > 0:
        axes.annotate(f"{count:,} pairs at NL = {nl}\nsmallest {pair[0]}-{pair[1]}",
                      xy=(nl, count), xytext=(8, 0), textcoords="offset points",
                      ha="left", va="bottom", color="#a04f0a")
    figure.tight_layout()
    figure.savefig(out)
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tree", help="a tree file in vorlin's input format")
    parser.add_argument("ns", type=int, metavar="NS", help="the weight sum")
    parser.add_argument("--max-len", type=int, default=20, metavar="L",
                        help="the largest NL (default 20)")
    parser.add_argument("--out", default="sweep.png", metavar="PNG",
                        help="the picture (default sweep.png)")
    parser.add_argument("--no-header", action="store_true",
                        help="the file holds the edges alone")
    parser.add_argument("--threads", type=int, default=None,
                        help="search threads (default: one per processor)")
    parser.add_argument("--title", help="the picture's title (default: the file's name)")
    args = parser.parse_args()
    if args.max_len < 1:
        parser.error("--max-len must be at least 1")
    try:
        tree = vorlin.Tree.read(args.tree, header=not args.no_header, threads=args.threads)
        rows = sweep(tree, args.ns, args.max_len, args.threads)
    except vorlin.Error as fault:
        sys.exit(f"sweep.py: {fault}")
    for nl, count, pair in rows:
        print(nl, count, *(pair or (0, 0)))
    draw(rows, args.ns, args.title or args.tree, args.out)


if __name__ == "__main__":
    main()
