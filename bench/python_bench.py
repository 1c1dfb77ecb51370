#!/usr/bin/python3
"""The Python package's cost against the command line's on one large tree:
vorlin.Tree.from_edges of NumPy int32 arrays and one answer(), against the
program reading the same tree as text and answering its header's question.

    cmake --preset release -DVORLIN_PYTHON=ON && cmake --build --preset release -j
    bench/python_bench.py [--edges N | --file PATH] [--rounds R] [--threads T] [--build DIR]

The tree is a random one (each vertex's parent drawn from those before it,
ids shuffled, edges in random order, weights 1 to 100, as vorlin-gen's
random shape), its question planted on the path between two random
vertices. Its text is written once to bench/out/python/. --file takes a
tree file with a header instead (/tmp/perf/r7.in), its question the
header's. Rounds alternate the two, after one of each to warm up; the
figures are medians. A second answer on the same tree is timed too, as
the tree's later questions cost.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import time

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[1]


def random_tree(edges, seed):
    rng = np.random.default_rng(seed)
    n = edges + 1
    # parent[i] of the vertex i (0-based order of arrival), from those before it.
    order = np.arange(1, n)
    parent = (rng.random(edges) * order).astype(np.int64)
    ids = rng.permutation(n).astype(np.int32) + 1
    weight = rng.integers(1, 101, edges, dtype=np.int32)
    # The question: the path between two random vertices, found through the
    # parents (a random tree is shallow).
    a, b = rng.choice(n, 2, replace=False)

    def ancestors(x):
        chain = [x]
        while chain[-1] != 0:
            chain.append(int(parent[chain[-1] - 1]))
        return chain

    up_a, up_b = ancestors(int(a)), ancestors(int(b))
    common = set(up_a) & set(up_b)
    top = next(x for x in up_a if x in common)
    steps = up_a[:up_a.index(top)] + up_b[:up_b.index(top)]
    ns = int(sum(int(weight[x - 1]) for x in steps))
    question = (ns, len(steps))
    shuffle = rng.permutation(edges)
    u = ids[1:][shuffle]
    v = ids[parent][shuffle]
    flip = rng.random(edges) < 0.5
    u, v = np.where(flip, v, u), np.where(flip, u, v)
    return (np.ascontiguousarray(u, np.int32), np.ascontiguousarray(v, np.int32),
            np.ascontiguousarray(weight[shuffle], np.int32), question)


def write_text(path, u, v, w, question):
    rows = 100_000
    with open(path, "w") as out:
        out.write(f"{len(u) + 1} {question[0]} {question[1]}\n")
        table = np.column_stack((u, v, w))
        for start in range(0, len(u), rows):
            chunk = table[start:start + rows]
            out.write(("%d %d %d\n" * len(chunk)) % tuple(chunk.ravel().tolist()))


def read_text(path):
    """The columns and header question of a tree file: ids int32, weights
    int64 until main gives them --weights' dtype."""
    numbers = np.fromfile(path, dtype=np.int64, sep=" ")
    table = numbers[3:].reshape(-1, 3)
    return (np.ascontiguousarray(table[:, 0], np.int32), np.ascontiguousarray(table[:, 1], np.int32),
            table[:, 2].copy(), (int(numbers[1]), int(numbers[2])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--edges", type=int, default=10_000_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--threads", type=int, default=None,
                        help="for both (default: one per processor)")
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--file", help="a tree file with a header, in place of the random tree")
    parser.add_argument("--weights", choices=("int32", "int64"), default="int32",
                        help="the weight column's dtype (int64 is read in place)")
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    args = parser.parse_args()
    load = os.getloadavg()

    build = pathlib.Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import vorlin  # noqa: E402  (the build's, unless installed)

    program = build / "vorlin"
    out_dir = ROOT / "bench" / "out" / "python"
    out_dir.mkdir(parents=True, exist_ok=True)
    if args.file:
        text = pathlib.Path(args.file).resolve()
        u, v, w, question = read_text(text)
    else:
        u, v, w, question = random_tree(args.edges, args.seed)
        text = out_dir / f"random_{args.edges}_{args.seed}.in"
        if not text.exists():
            write_text(text.with_suffix(".part"), u, v, w, question)
            text.with_suffix(".part").rename(text)
    w = np.ascontiguousarray(w, np.dtype(args.weights))
    answer_file = out_dir / "answer.out"

    command = [str(program), "-q", str(text), str(answer_file)]
    if args.threads is not None:
        command[1:1] = ["-j", str(args.threads)]

    def run_program():
        start = time.perf_counter()
        subprocess.run(command, check=True)
        return time.perf_counter() - start

    def run_module():
        start = time.perf_counter()
        tree = vorlin.Tree.from_edges(u, v, w, threads=args.threads)
        built = time.perf_counter()
        (a,) = tree.answer([question], threads=args.threads)
        end = time.perf_counter()
        (again,) = tree.answer([question], threads=args.threads)
        if again != a:
            sys.exit(f"python_bench.py: a second answer {again} differs from the first {a}")
        return end - start, built - start, a.pair, time.perf_counter() - end

    run_program()
    _, _, pair, _ = run_module()
    shown = answer_file.read_text().split()
    if tuple(map(int, shown)) != (pair or (0, 0)):
        sys.exit(f"python_bench.py: the program answered {shown}, the module {pair}")

    program_times, module_times, build_times, again_times = [], [], [], []
    for _ in range(args.rounds):
        program_times.append(run_program())
        total, built, _, again = run_module()
        module_times.append(total)
        build_times.append(built)
        again_times.append(again)

    p = statistics.median(program_times)
    m = statistics.median(module_times)
    b = statistics.median(build_times)
    a = statistics.median(again_times)
    shape = text if args.file else "random"
    print(f"tree: {len(u)} edges, {shape}, weights {args.weights}, question {question}, "
          f"answer {pair}")
    print(f"threads: {args.threads or 'one per processor'}; nproc {len(os.sched_getaffinity(0))}; "
          f"load at the start {' '.join(f'{x:.2f}' for x in load)}")
    print(f"command line (read text, build, search): {p:.3f} s median of {args.rounds}")
    print(f"NumPy from_edges + answer:               {m:.3f} s "
          f"(from_edges {b:.3f} s, answer {m - b:.3f} s)")
    print(f"second answer on the same tree:          {a:.3f} s "
          f"({a / m:.2f} of from_edges + answer)")
    print(f"ratio: {m / p:.2f}")


if __name__ == "__main__":
    main()
