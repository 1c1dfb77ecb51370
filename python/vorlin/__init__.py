"""Which pair of vertices of a weighted tree is joined by a path of exactly a
given weight sum and a given number of edges.

    import vorlin
    tree = vorlin.Tree.from_edges(u, v, w)        # NumPy arrays or sequences of ints
    tree = vorlin.Tree.read("tree.txt", header=True)
    for a in tree.answer([(5, 2), (7, 3)], path=True, count=True):
        a.pair, a.path, a.count                    # (u, v) or None; list of ids; int

Faults raise vorlin.Error, a ValueError, with the program's message
("tree.txt:3: expected a vertex id, found "x"", or "edges[2]: ..." for
edges from memory, indexed from 0); arguments of the wrong type raise
TypeError. The search's state is process-wide: calls from several threads
are taken one at a time, each running without the GIL.
"""

from ._vorlin import Answer, Error, Tree, __version__

__all__ = ["Answer", "Error", "Tree", "__version__"]

# Shown in tracebacks and reprs as vorlin.Error, not as the compiled half's.
for _name in ("Answer", "Error", "Tree"):
    globals()[_name].__module__ = __name__
del _name
