"""Which pair of vertices of a weighted tree is joined by a path of exactly a
given weight sum and a given number of edges.

    import vorlin
    tree = vorlin.Tree.from_edges(u, v, w)        # integer arrays or sequences of ints
    tree = vorlin.Tree.from_edges(edges)          # or one integer array of shape (E, 3)
    tree = vorlin.Tree.read("tree.txt", header=True)
    for a in tree.answer([(5, 2), (7, 3)], path=True, count=True):
        a.pair, a.path, a.count                    # (u, v) or None; int32 array of ids; int
    named = vorlin.Tree.from_edges(["a", "b"], ["b", "c"], [4, 5])   # names: str or bytes
    named.answer([(9, 2)], path=True)[0].pair      # ('a', 'c'); the path an object array of str
    tree.answer([(5, 2)], ends="leaves")           # only pairs of two ends: "leaves", ids or names

Faults raise vorlin.Error, a ValueError, with the program's message
("tree.txt:3: expected a vertex id, found "x"", or "edges[2]: ..." for
edges from memory, indexed from 0); arguments of the wrong type raise
TypeError. The search's state is process-wide: calls from several threads
are taken one at a time, each running without the GIL. Ctrl-C stops a long
answer on the main thread (KeyboardInterrupt), the tree ready for the next.

As the program does for itself, importing vorlin makes idle OpenMP threads
sleep (OMP_WAIT_POLICY=PASSIVE, unless set), and building a large tree (64 Ki
edges or more) sets the process's heap up for it (vorlin::prepare_heap of the
C++ API: malloc keeps freed memory for reuse in one arena, the next tables on
huge pages; VORLIN_PREPARE_HEAP=0 in the environment leaves the heap alone).
Each halves the time of a large tree.
"""

import os as _os

# Idle OpenMP threads sleep rather than spin, as in the program: spinning
# ones, on a busy machine, slow the threads that have work. Read by libgomp
# when the compiled half loads it, so a setting of the user's own stands,
# and so does one made by an extension that loaded libgomp first.
_os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

from ._answer import Answer  # noqa: E402
from ._vorlin import Error, Tree, __version__  # noqa: E402

Error.__doc__ = """A fault in a tree, a file or an argument's values, with the program's
message (a ValueError)."""

__all__ = ["Answer", "Error", "Tree", "__version__"]

# Shown in tracebacks and reprs as vorlin.Error, not as the compiled half's.
for _name in ("Answer", "Error", "Tree"):
    globals()[_name].__module__ = __name__
del _name
