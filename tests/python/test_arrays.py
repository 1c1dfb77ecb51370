"""Columns of edges and questions as NumPy arrays of every integer type and
layout, as objects NumPy takes for arrays and as sequences; values, shapes
and types refused with messages that name the column and the index."""
import array

import numpy as np
import pandas as pd
import pytest

import vorlin
from on_demand import OnDemand

# examples/small.in's tree: the header's question (9, 3) is answered by (3, 5).
U = [1, 2, 2, 4, 4, 1, 7]
V = [2, 3, 4, 5, 6, 7, 8]
W = [4, 5, 1, 3, 5, 2, 6]
QUESTION = [(9, 3)]
ANSWER = (3, 5)

INTEGER_TYPES = [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64]


class ArrayLike:
    """Neither a sequence nor an array: an object that hands NumPy an array."""

    def __init__(self, values, dtype):
        self.values, self.dtype = values, dtype

    def __array__(self, dtype=None):
        return np.array(self.values, dtype=dtype or self.dtype)


def read_only(values, dtype):
    values = np.array(values, dtype=dtype)
    values.setflags(write=False)
    return values


def small_answer(u, v, w):
    (a,) = vorlin.Tree.from_edges(u, v, w, threads=1).answer(QUESTION, path=True)
    return a.pair, a.path.tolist()


@pytest.mark.parametrize("dtype", INTEGER_TYPES, ids=lambda t: t.__name__)
def test_every_integer_type(dtype):
    columns = [np.array(c, dtype=dtype) for c in (U, V, W)]
    assert small_answer(*columns) == (ANSWER, [3, 2, 4, 5])


@pytest.mark.parametrize(
    "make",
    [
        list,
        tuple,
        lambda c: [np.int64(x) for x in c],  # NumPy's scalars in a list
        lambda c: array.array("i", c),  # a buffer that is no ndarray
        lambda c: np.array(c, dtype=">i4"),  # bytes in the other order
        lambda c: np.array(c, dtype=">u8"),
        lambda c: np.repeat(np.array(c, dtype=np.int32), 2)[::2],  # strided int32
        lambda c: np.repeat(np.array(c, dtype=np.int64), 3)[::3],  # strided, converted
        lambda c: np.array(c, dtype=np.int32)[::-1][::-1],  # a view, contiguous
        lambda c: np.array(c[::-1], dtype=np.int16)[::-1],  # a negative stride
        lambda c: np.asfortranarray(np.array(c, dtype=np.int32)),
        lambda c: read_only(c, np.int32),  # read in place
        lambda c: read_only(c, np.uint64),  # copied
        lambda c: OnDemand(c, np.int64),  # items no one else holds
        lambda c: OnDemand(c, lambda x: x + 2**40 - 2**40),  # ints no one else holds
        lambda c: pd.Series(c, dtype=np.int32),
        # Labels that are no positions: the series must be read as an array.
        lambda c: pd.Series(c, index=range(100, 100 + len(c)), dtype=np.uint16),
        lambda c: ArrayLike(c, np.int64),
        lambda c: memoryview(array.array("q", c)),
        # int32 at an odd address, which may not be read in place.
        lambda c: np.frombuffer(b"\0" + np.array(c, np.int32).tobytes(), np.int32, offset=1),
    ],
    ids=["list", "tuple", "numpy scalars", "array.array", ">i4", ">u8", "strided int32",
         "strided int64", "view", "negative stride", "fortran", "read-only int32",
         "read-only uint64", "numpy scalars on demand", "ints on demand", "pandas",
         "pandas with labels", "__array__", "memoryview", "misaligned int32"],
)
def test_other_containers(make):
    assert small_answer(make(U), make(V), make(W)) == (ANSWER, [3, 2, 4, 5])


@pytest.mark.parametrize("make", [lambda r: r, lambda r: OnDemand(r, int)], ids=["range", "on demand"])
def test_a_long_path_from_ranges(make):
    # Edge i-(i+1) weighs i - 1: the pair of two edges of weight sum 2a - 1
    # is (a, a + 2). Ids past 256 are ints of their own, freed once read.
    n = 100_000
    tree = vorlin.Tree.from_edges(make(range(1, n)), make(range(2, n + 1)), make(range(n - 1)))
    asked = [(3, 3), (2 * 50_000 - 1, 2), (2 * (n - 2) - 1, 2), (2 * n, 2)]
    answers = [a.pair for a in tree.answer(asked)]
    assert answers == [(1, 4), (50_000, 50_002), (n - 2, n), None]


def test_negative_weights_in_signed_types():
    w = np.array([-1, 2, 2, -4], dtype=np.int8)
    tree = vorlin.Tree.from_edges(np.array([1, 2, 3, 4], np.int16), [2, 3, 4, 5], w)
    (a,) = tree.answer([(-1, 4)], count=True)
    assert (a.pair, a.count) == ((1, 5), 1)


def test_extreme_values_that_fit():
    top, bottom = 2**31 - 1, -(2**31)
    tree = vorlin.Tree.from_edges(
        np.array([top, 1], dtype=np.uint32), np.array([1, 2], dtype=np.uint64),
        np.array([bottom, top], dtype=np.int64))
    (a,) = tree.answer([(-1, 2)], path=True)
    assert a.pair == (2, top) and a.path.tolist() == [2, 1, top]


@pytest.mark.parametrize(
    "column, index, value",
    [
        (np.array([1, 2, 2**31], dtype=np.int64), 2, "2147483648"),
        (np.array([1, -(2**31) - 1, 3], dtype=np.int64), 1, "-2147483649"),
        (np.array([2**31, 2, 3], dtype=np.uint32), 0, "2147483648"),
        (np.array([1, 2, 2**63], dtype=np.uint64), 2, "9223372036854775808"),
        (np.array([1, 2, 2**32 + 3], dtype=">i8"), 2, "4294967299"),
        ([1, 2**70, 3], 1, str(2**70)),
        ([1, 2, -(2**31) - 1], 2, "-2147483649"),
    ],
    ids=["int64 high", "int64 low", "uint32", "uint64", ">i8", "list huge", "list low"],
)
@pytest.mark.parametrize("name", ["u", "v"])
def test_ids_outside_32_bits_are_refused(name, column, index, value):
    columns = {"u": [1, 2, 3], "v": [2, 3, 4], "w": [0, 0, 0]}
    columns[name] = column
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.from_edges(**columns)
    assert str(fault.value) == (
        f"{name}[{index}]: expected a 32-bit integer (-2147483648 to 2147483647), found {value}")
    assert isinstance(fault.value, ValueError)


@pytest.mark.parametrize(
    "column",
    [
        np.array([5, 2**31, -(2**31) - 1], dtype=np.int64),
        np.array([5, 2**31, -(2**31) - 1], dtype=">i8"),
        [5, 2**31, -(2**31) - 1],
        OnDemand([5, 2**31, -(2**31) - 1], lambda x: x + 2**40 - 2**40),
    ],
    ids=["int64", ">i8", "list", "ints on demand"],
)
def test_weights_of_64_bits_are_answered(column):
    tree = vorlin.Tree.from_edges([1, 2, 3], [2, 3, 4], column)
    sums = tree.answer([(2**31 + 5, 2), (-1, 2), (-2, 2)])
    assert [a.pair for a in sums] == [(1, 3), (2, 4), None]


@pytest.mark.parametrize(
    "column, index, value",
    [
        (np.array([1, 2, 2**63], dtype=np.uint64), 2, "9223372036854775808"),
        ([1, 2**70, 3], 1, str(2**70)),
        ([1, 2, -(2**63) - 1], 2, str(-(2**63) - 1)),
    ],
    ids=["uint64", "list huge", "list low"],
)
def test_weights_outside_64_bits_are_refused(column, index, value):
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.from_edges([1, 2, 3], [2, 3, 4], column)
    assert str(fault.value) == (f"w[{index}]: expected a 64-bit integer (-9223372036854775808 to "
                                f"9223372036854775807), found {value}")


def test_int32_weights_are_widened_and_left_as_they_were():
    w = np.array([-(2**31), 2**31 - 1, 7], dtype=np.int32)
    tree = vorlin.Tree.from_edges([1, 2, 3], [2, 3, 4], w)
    assert [a.pair for a in tree.answer([(-1, 2), (2**31 - 1, 1), (6, 3)])] == [
        (1, 3), (2, 3), (1, 4)]
    assert w.tolist() == [-(2**31), 2**31 - 1, 7]


@pytest.mark.parametrize(
    "u, v, w, message",
    [
        (np.ones((2, 2), np.int32), [2, 3], [1, 1], "u: expected a 1-D array, found one of shape (2, 2)"),
        ([1, 2], np.array(5), [1, 1], "v: expected a 1-D array, found one of shape ()"),
        ([1, 2], [2, 3], np.zeros((2, 1), np.int64), "w: expected a 1-D array, found one of shape (2, 1)"),
        ([1, 2], [2], [1, 1], "edges: u, v and w differ in length (2, 1, 2)"),
        ([1], [2], np.array([1, 2], np.int8), "edges: u, v and w differ in length (1, 1, 2)"),
        ([], [], [], "edges: expected at least one edge, found none"),
        ([1], [1], [0], "edges[0]: edge 1-1 joins a vertex to itself"),
        ([1, 2], [2, 1], [0, 0], "edges[1]: edge 2-1 is given twice"),
        ([1, 2, 3], [2, 3, 1], [0, 0, 0], "edges[2]: edge 3-1 closes a cycle"),
        ([1, 3], [2, 4], [0, 0], "edges: the 2 edges name 4 vertices, not the 3 of one tree"),
        ([1, 0], [2, 1], [0, 0], 'edges[1]: expected a vertex id of at least 1, found "0"'),
        ([1, 2], np.array([2, -5], np.int16), [0, 0], 'edges[1]: expected a vertex id of at least 1, found "-5"'),
    ],
    ids=["2-D", "0-D", "column", "lengths", "lengths array", "no edge", "loop", "twice", "cycle",
         "forest", "id 0", "negative id"],
)
def test_shapes_and_trees_refused(u, v, w, message):
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.from_edges(u, v, w)
    assert str(fault.value) == message


@pytest.mark.parametrize(
    "column, message",
    [
        (np.array([1.0, 2.0]), "u: expected an array of integers, found dtype float64"),
        (np.array([True, False]), "u: expected an array of integers, found dtype bool"),
        (np.array([1, 2], dtype=object), "u: expected an array of integers, found dtype object"),
        (np.array([1 + 0j, 2]), "u: expected an array of integers, found dtype complex128"),
        ([1, 2.0], "u[1]: expected an integer, found float"),
        ([1, "2"], "u[1]: expected an integer, found str"),
        ([True, 2], "u[0]: expected an integer, found bool"),
        ([1, None], "u[1]: expected an integer, found NoneType"),
        ("12", "u: expected a NumPy array or a sequence of integers, found str"),
        (b"12", "u: expected a NumPy array or a sequence of integers, found bytes"),
        (None, "u: expected a NumPy array or a sequence of integers, found NoneType"),
        (5, "u: expected a NumPy array or a sequence of integers, found int"),
        ({1, 2}, "u: expected a NumPy array or a sequence of integers, found set"),
    ],
    ids=["float64", "bool", "object", "complex", "float item", "str item",
         "bool item", "None item", "str", "bytes", "None", "int", "set"],
)
def test_wrong_types_are_type_errors(column, message):
    with pytest.raises(TypeError) as fault:
        vorlin.Tree.from_edges(column, [2, 3], [1, 1])
    assert str(fault.value) == message


def test_the_arrays_are_left_as_they_were():
    u = np.array(U, dtype=np.int32)
    w = np.array(W, dtype=np.uint16)
    tree = vorlin.Tree.from_edges(u, V, w)
    u[:] = 99  # the tree holds its own copy of the edges, not the caller's
    assert tree.answer(QUESTION)[0].pair == ANSWER
    assert list(w) == W


@pytest.mark.parametrize(
    "questions, error, message",
    [
        ((9, 3), TypeError, "questions[0]: expected a pair (sum, edges), found int"),
        ([(9, 3, 1)], vorlin.Error, "questions[0]: expected a pair (sum, edges), found 3 values"),
        ([(9, 3), (1,)], vorlin.Error, "questions[1]: expected a pair (sum, edges), found 1 values"),
        ([(9, 3.0)], TypeError, "questions[0][1]: expected an integer, found float"),
        ([(2**63, 1)], vorlin.Error,
         "questions[0][0]: expected a 64-bit integer (-9223372036854775808 to 9223372036854775807), "
         "found 9223372036854775808"),
        ([(1, 2**31)], vorlin.Error,
         "questions[0][1]: expected a 32-bit integer (-2147483648 to 2147483647), found 2147483648"),
        ("93", TypeError, "questions: expected a sequence of (sum, edges) pairs, found str"),
        (["93"], TypeError, "questions[0]: expected a pair (sum, edges), found str"),
        (b"93", TypeError, "questions: expected a sequence of (sum, edges) pairs, found bytes"),
        (np.array([9, 3]), vorlin.Error,
         "questions: expected an array of shape (k, 2), found one of shape (2,)"),
        (np.ones((2, 3), np.int32), vorlin.Error,
         "questions: expected an array of shape (k, 2), found one of shape (2, 3)"),
        (np.ones((1, 2, 2), np.int32), vorlin.Error,
         "questions: expected an array of shape (k, 2), found one of shape (1, 2, 2)"),
        (np.array([[9.0, 3.0]]), TypeError,
         "questions: expected an array of integers, found dtype float64"),
        (ArrayLike([[True, False]], bool), TypeError,
         "questions: expected an array of integers, found dtype bool"),
        (OnDemand([(9, 3), (9, 3.5)], tuple), TypeError,
         "questions[1][1]: expected an integer, found float"),
    ],
    ids=["one pair", "triple", "single", "float", "sum too big", "edges too big", "str",
         "str item", "bytes",
         "1-D array", "3 columns", "3-D array", "float array", "bool array", "float on demand"],
)
def test_questions_refused(questions, error, message):
    tree = vorlin.Tree.from_edges(U, V, W)
    with pytest.raises(error) as fault:
        tree.answer(questions)
    assert str(fault.value) == message


# Three questions and their pairs on the small tree; 100 fits every type.
QUESTIONS = [(9, 3), (5, 1), (100, 1)]
PAIRS = [ANSWER, (2, 3), None]


def pairs_of(questions):
    return [a.pair for a in vorlin.Tree.from_edges(U, V, W).answer(questions)]


@pytest.mark.parametrize("dtype", INTEGER_TYPES, ids=lambda t: t.__name__)
def test_questions_of_every_integer_type(dtype):
    assert pairs_of(np.array(QUESTIONS, dtype=dtype)) == PAIRS


def in_columns(q, dtype):
    """The questions as columns 0 and 2 of a wider array: rows and columns strided."""
    wide = np.zeros((len(q), 3), dtype=dtype)
    wide[:, 0], wide[:, 2] = [s for s, _ in q], [e for _, e in q]
    return wide[:, ::2]


@pytest.mark.parametrize(
    "make",
    [
        list,
        tuple,
        lambda q: [list(p) for p in q],
        lambda q: [np.array(p, dtype=np.int8) for p in q],  # rows that are arrays
        lambda q: OnDemand(q, lambda p: (p[0] + 0, p[1] + 0)),  # tuples no one else holds
        lambda q: OnDemand(q, lambda p: np.array(p)),
        lambda q: in_columns(q, np.int32),
        lambda q: in_columns(q, np.uint8),
        lambda q: np.array(q[::-1], dtype=np.int64)[::-1],  # a negative stride
        lambda q: np.asfortranarray(np.array(q, dtype=np.int32)),
        lambda q: read_only(q, np.int16),
        lambda q: np.array(q, dtype=">i8"),
        lambda q: pd.DataFrame(q, columns=["sum", "edges"]),
        lambda q: ArrayLike(q, np.uint32),
    ],
    ids=["list", "tuple", "lists", "row arrays", "tuples on demand", "arrays on demand",
         "strided int32", "strided uint8", "negative stride", "fortran", "read-only", ">i8",
         "pandas", "__array__"],
)
def test_questions_in_other_containers(make):
    assert pairs_of(make(QUESTIONS)) == PAIRS


@pytest.mark.parametrize("empty", [[], (), np.zeros((0, 2), np.int64)], ids=["list", "tuple",
                                                                            "array"])
def test_no_questions(empty):
    assert pairs_of(empty) == []


def test_many_questions_as_an_array_again_and_again():
    # Each row is an array NumPy makes when asked for it.
    tree = vorlin.Tree.from_edges(U, V, W)
    for _ in range(3):
        answers = tree.answer(np.array([[9, 3]] * 300_000))
        assert len(answers) == 300_000 and {a.pair for a in answers} == {ANSWER}


@pytest.mark.parametrize(
    "dtype, row, column, value, bits",
    [
        (np.int64, 2, 1, -(2**31) - 1, 32),
        (np.uint32, 0, 1, 2**31, 32),
        (np.uint64, 2, 0, 2**63, 64),
        (">i8", 1, 1, 2**32 + 3, 32),
    ],
    ids=["int64 low", "uint32", "uint64", ">i8"],
)
def test_question_values_outside_their_bits_are_refused(dtype, row, column, value, bits):
    asked = np.array([[1, 1]] * 3, dtype=dtype)
    asked[row, column] = value
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.from_edges(U, V, W).answer(asked)
    top = 2 ** (bits - 1)
    assert str(fault.value) == (f"questions[{row}][{column}]: expected a {bits}-bit integer "
                                f"({-top} to {top - 1}), found {value}")


@pytest.mark.parametrize(
    "asked", [[(1, 1), (2**40, 2)], np.array([[1, 1], [2**40, 2]], dtype=np.int64)],
    ids=["pairs", "int64 array"])
def test_sums_of_64_bits_are_answered(asked):
    tree = vorlin.Tree.from_edges(U, V, W)
    answers = tree.answer(asked)
    # No path of the small tree weighs 2^40; the first question's answer is
    # the tree's own.
    assert answers[0] == tree.answer([(1, 1)])[0]
    assert answers[1].pair is None
    assert answers[1].question == (2**40, 2)


@pytest.mark.parametrize("threads", [-1, 1025, 2**40])
def test_thread_counts_out_of_range(threads):
    with pytest.raises(vorlin.Error, match="^threads: expected"):
        vorlin.Tree.from_edges(U, V, W, threads=threads)
    with pytest.raises(vorlin.Error, match="^threads: expected"):
        vorlin.Tree.from_edges(U, V, W).answer(QUESTION, threads=threads)
