"""Tree.from_edges(edges) of one (E, 3) array whose columns are u, v and w:
every layout and container NumPy reads as one, and the shapes, values and
argument lists refused."""
import numpy as np
import pandas as pd
import pytest

import vorlin

# examples/small.in's edges, one (u, v, w) a row.
EDGES = [(1, 2, 4), (2, 3, 5), (2, 4, 1), (4, 5, 3), (4, 6, 5), (1, 7, 2), (7, 8, 6)]
QUESTIONS = [(9, 3), (5, 1), (100, 2)]


def answers(tree):
    return tree.answer(QUESTIONS, path=True, count=True, threads=1)


@pytest.mark.parametrize(
    "make",
    [
        lambda e: np.array(e, dtype=np.int32),
        lambda e: np.array(e, dtype=np.uint16),
        lambda e: np.array(e, dtype=">i8"),
        lambda e: np.asfortranarray(np.array(e, dtype=np.int32)),
        lambda e: np.repeat(np.array(e, dtype=np.int64), 2, axis=1)[:, ::2],  # strided columns
        lambda e: np.array(e[::-1], dtype=np.int32)[::-1],  # rows backwards
        lambda e: e,  # a list of tuples
        lambda e: pd.DataFrame(e, columns=["u", "v", "w"]),
        lambda e: pd.DataFrame(e, columns=["u", "v", "w"], index=range(50, 57)),
    ],
    ids=["int32", "uint16", ">i8", "fortran", "strided", "backwards", "list", "DataFrame",
         "DataFrame with labels"],
)
def test_the_same_tree_as_from_three_columns(make):
    u, v, w = zip(*EDGES)
    assert answers(vorlin.Tree.from_edges(make(EDGES))) == answers(vorlin.Tree.from_edges(u, v, w))


def test_threads_by_keyword_and_values_checked_by_row_and_column():
    assert vorlin.Tree.from_edges(np.array(EDGES), threads=2).vertex_count == 8
    edges = np.array(EDGES, dtype=np.int64)
    edges[4, 1] = 2**31
    with pytest.raises(vorlin.Error, match=r"^edges\[4\]\[1\]: expected a 32-bit integer"):
        vorlin.Tree.from_edges(edges)
    # Weights are read as 64-bit integers: one past them is refused by row and
    # column too.
    edges = np.array(EDGES, dtype=np.uint64)
    edges[4, 2] = 2**63
    with pytest.raises(vorlin.Error, match=r"^edges\[4\]\[2\]: expected a 64-bit integer"):
        vorlin.Tree.from_edges(edges)
    with pytest.raises(vorlin.Error, match=r"^edges\[2\]: edge 3-1 closes a cycle$"):
        vorlin.Tree.from_edges([(1, 2, 0), (2, 3, 0), (3, 1, 0)])


@pytest.mark.parametrize(
    "args, error, message",
    [
        ((np.ones((4, 2), np.int32),), ValueError,
         "edges: expected an array of shape (E, 3), columns u, v and w, found one of shape (4, 2)"),
        ((np.ones(3, np.int32),), ValueError,
         "edges: expected an array of shape (E, 3), columns u, v and w, found one of shape (3,)"),
        ((pd.DataFrame({"u": [1], "v": [2]}),), ValueError,
         "edges: expected an array of shape (E, 3), columns u, v and w, found one of shape (1, 2)"),
        ((np.ones((2, 3)),), TypeError, "edges: expected an array of integers, found dtype float64"),
        ((5,), TypeError, "edges: expected an integer array of shape (E, 3) or a sequence of "
                          "(u, v, w) triples, found int"),
        (("1 2 3",), TypeError, "edges: expected an integer array of shape (E, 3) or a sequence of "
                                "(u, v, w) triples, found str"),
        (([1, 2], [2, 3]), TypeError,
         "from_edges: expected the columns u, v and w, or one array of edges"),
    ],
    ids=["(E, 2)", "1-D", "two columns", "floats", "int", "str", "two columns given"],
)
def test_refused(args, error, message):
    with pytest.raises(error) as fault:
        vorlin.Tree.from_edges(*args)
    assert str(fault.value) == message
