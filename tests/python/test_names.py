"""Named trees: names in every container the module takes them in, answers
that give names, files read with names, and the faults of each, against the
program's own example and against the same tree numbered by its names'
ranks."""
import dataclasses
import pickle
import random

import numpy as np
import pandas as pd
import pytest

import vorlin
from on_demand import OnDemand

# The program's example of --names: "7" and "007" are two vertices.
U = ["v9", "7"]
V = ["7", "007"]
W = [3, 2]
ASKED = [(5, 2), (3, 1), (0, 0), (8, 1)]
PAIRS = [("007", "v9"), ("7", "v9"), ("007", "007"), None]
PATHS = [["007", "7", "v9"], ["7", "v9"], ["007"], []]


def answered(tree):
    answers = tree.answer(ASKED, path=True, count=True, threads=1)
    return [a.pair for a in answers], [a.path.tolist() for a in answers], [a.count for a in answers]


EXPECTED = (PAIRS, PATHS, [1, 1, 3, 0])


@pytest.mark.parametrize(
    "make",
    [
        list,
        tuple,
        np.array,  # dtype U
        lambda c: np.array(c, dtype=">U3"),  # code points in the other order
        lambda c: np.array([n.encode() for n in c]),  # dtype S, padded with NULs
        lambda c: np.repeat(np.array([n.encode() for n in c]), 2)[::2],  # S, strided
        lambda c: np.array(c, dtype=object),
        lambda c: [n.encode() for n in c],
        lambda c: pd.Series(c, dtype="string"),
        lambda c: pd.Series(c, index=[10, 3]),  # object dtype, labels no positions
        lambda c: OnDemand(c, lambda n: (n + "!")[:-1]),  # str no one else holds
    ],
    ids=["list", "tuple", "U", ">U", "S", "strided S", "object", "bytes", "pandas string",
         "pandas object", "on demand"],
)
def test_names_in_every_container(make):
    for w in (W, np.array(W, np.int32), np.array(W, np.int64), np.array(W, np.uint8)):
        tree = vorlin.Tree.from_edges(make(U), make(V), w)
        assert tree.named and tree.vertex_count == 3
        assert answered(tree) == EXPECTED


def test_answers_give_str_names_in_read_only_object_arrays():
    tree = vorlin.Tree.from_edges(U, V, W)
    assert not vorlin.Tree.from_edges([1], [2], [3]).named
    (a,) = tree.answer([(5, 2)], path=True)
    assert a.pair == ("007", "v9") and all(type(name) is str for name in a.pair)
    assert a.path.dtype == object and not a.path.flags.writeable
    assert [type(name) for name in a.path] == [str, str, str]
    # The record compares, hashes and pickles with names as with ids.
    again = tree.answer([(5, 2)], path=True)[0]
    assert a == again and hash(a) == hash(again)
    assert pickle.loads(pickle.dumps(a)) == a
    assert dataclasses.replace(a, path=np.array(["007", "v9"], dtype=object)) != a


def test_names_that_are_no_utf8_come_back_escaped_and_go_in_again():
    tree = vorlin.Tree.from_edges(np.array([b"\xe9t\xe9", b"a"]), [b"a", "\u00e9"], [1, 2])
    (a,) = tree.answer([(3, 2)], path=True)
    # Bytes order them: "\u00e9" is c3 a9 in UTF-8, before e9.
    assert a.pair == ("\u00e9", "\udce9t\udce9")
    # An escaped name is its bytes again.
    again = vorlin.Tree.from_edges([a.pair[1], "a"], ["a", a.pair[0]], [1, 2])
    assert again.answer([(3, 2)])[0].pair == a.pair


@pytest.mark.parametrize(
    "u, v, message",
    [
        (["a", 1], ["b", "c"], "u[1]: expected a name (str or bytes), found int"),
        (["a", "b"], ["b", None], "v[1]: expected a name (str or bytes), found NoneType"),
        (pd.Series(["a", None], dtype="string"), ["b", "c"],
         "u[1]: expected a name (str or bytes), found NAType"),
        (["a", "b"], [2, 3], "v: expected names (str or bytes), as u holds, found a sequence of int"),
        (["a", "b"], np.array([2, 3]), "v: expected names (str or bytes), as u holds, found dtype int64"),
        (["a", "b"], "bc", "v: expected names (str or bytes), as u holds, found str"),
        ([1, 2], ["b", "c"], "v[0]: expected an integer, found str"),
        ([1, 2], np.array(["b", "c"]), "v: expected an array of integers, found dtype <U1"),
    ],
    ids=["int in names", "None in names", "pandas NA", "ids after names", "id array after names",
         "a str", "names after ids", "name array after ids"],
)
def test_wrong_kinds_of_names_are_type_errors(u, v, message):
    with pytest.raises(TypeError) as fault:
        vorlin.Tree.from_edges(u, v, [1, 1])
    assert str(fault.value) == message


@pytest.mark.parametrize(
    "u, v, w, message",
    [
        (["a", "b"], ["b", "b"], [1, 1], 'edges[1]: edge "b"-"b" joins a vertex to itself'),
        (["a", "b", "c"], ["b", "c", "a"], [1, 1, 1], 'edges[2]: edge "c"-"a" closes a cycle'),
        (["a", ""], ["b", "a"], [1, 1], "edges[1]: expected a vertex name, found an empty one"),
        (np.array(["a", "b\tc"]), ["b", "a"], [1, 1],
         'edges[1]: expected a vertex name without white space, found "b\\x09c"'),
        (np.array([["a", "b"]]), ["b", "c"], [1, 1], "u: expected a 1-D array, found one of shape (1, 2)"),
        (["a", "b"], ["b", "c"], [1], "edges: u, v and w differ in length (2, 2, 1)"),
        (np.array([], dtype=str), [], [], "edges: expected at least one edge, found none"),
    ],
    ids=["loop", "cycle", "empty name", "white space", "2-D", "lengths", "none"],
)
def test_faults_of_named_edges(u, v, w, message):
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.from_edges(u, v, w)
    assert str(fault.value) == message


def test_files_read_with_names(tmp_path):
    path = tmp_path / "named.in"
    path.write_bytes(b"3 5 2\nv9 7 3\n7 007 2\n")
    tree = vorlin.Tree.read(path, names=True, threads=1)
    assert tree.named and tree.question == (5, 2)
    assert answered(tree) == EXPECTED
    path.write_bytes(b"b a 2\n")
    assert vorlin.Tree.read(str(path), False, names=True).answer([(2, 1)])[0].pair == ("a", "b")
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.read(path, header=False)
    assert str(fault.value) == f'{path}:1: expected a vertex id, found "b"'


def test_random_named_trees_answer_as_numbered_by_rank():
    rng = random.Random(3)
    for _ in range(30):
        n = rng.randint(2, 40)
        names = rng.sample([f"{p}{k}" for p in ("", "0", "v") for k in range(60)], n)
        ranked = sorted(names)
        rank = {name: i + 1 for i, name in enumerate(ranked)}
        parents = [rng.randrange(child) for child in range(1, n)]
        u = [names[child] for child in range(1, n)]
        v = [names[parent] for parent in parents]
        w = [rng.randint(-2, 3) for _ in u]
        asked = [(rng.randint(-3, 5), rng.randint(0, 6)) for _ in range(8)]
        named = vorlin.Tree.from_edges(u, v, w).answer(asked, path=True, count=True)
        numbered = vorlin.Tree.from_edges([rank[x] for x in u], [rank[x] for x in v], w).answer(
            asked, path=True, count=True)
        for by_name, by_id in zip(named, numbered):
            to_names = None if by_id.pair is None else tuple(ranked[i - 1] for i in by_id.pair)
            assert by_name.pair == to_names
            assert by_name.path.tolist() == [ranked[i - 1] for i in by_id.path]
            assert by_name.count == by_id.count
