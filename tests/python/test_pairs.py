"""pairs=: the smallest qualifying pairs listed, against networkx on small
random trees, numbered and named; the arrays and lists they come in, the
record's equality, hash, pickle and repr with them; and the faults."""
import pickle

import networkx as nx
import numpy as np
import pytest

import vorlin
from test_reference import random_case


def listed(graph, pairs, question, most):
    total, length = question
    if length == 0:
        found = [(x, x) for x in sorted(graph.nodes)] if total == 0 else []
    else:
        found = sorted(pairs.get(question, []))
    return found if most == "all" else found[:most]


@pytest.mark.parametrize("seed", range(120))
def test_pairs_and_paths_match_networkx(seed):
    rng, edges, graph, pairs, questions = random_case(seed)
    u, v, w = zip(*edges)
    tree = vorlin.Tree.from_edges(u, v, w)
    most = rng.choice([1, 2, 5, "all"])
    answers = tree.answer(questions, path=True, pairs=most, threads=rng.randint(1, 4))
    for question, answer in zip(questions, answers):
        expected = listed(graph, pairs, question, most)
        assert isinstance(answer.pairs, np.ndarray), question
        assert (answer.pairs.dtype, answer.pairs.shape) == (np.int32, (len(expected), 2))
        assert not answer.pairs.flags.writeable
        assert [tuple(p) for p in answer.pairs.tolist()] == expected, question
        assert answer.pair == (expected[0] if expected else None)
        assert [p.tolist() for p in answer.paths] == \
            [nx.shortest_path(graph, a, b) for a, b in expected]


def test_named_trees_list_names(examples):
    tree = vorlin.Tree.from_edges(["a", "b", "c"], ["b", "c", "d"], [1, 1, 1])
    a, b = tree.answer([(1, 1), (5, 1)], pairs="all", path=True)
    assert a.pairs == [("a", "b"), ("b", "c"), ("c", "d")]
    assert [p.tolist() for p in a.paths] == [["a", "b"], ["b", "c"], ["c", "d"]]
    assert (b.pair, b.pairs, b.paths) == (None, [], [])


def test_record_with_pairs(examples):
    tree = vorlin.Tree.read(examples / "small.in")
    found = tree.answer([(5, 1), (9, 3)], pairs=2, path=True, count=True)
    again = tree.answer([(5, 1), (9, 3)], pairs=2, path=True, count=True, threads=3)
    assert found == again and {hash(a) for a in found} == {hash(a) for a in again}
    assert pickle.loads(pickle.dumps(found)) == found
    assert found[0] != tree.answer([(5, 1)], pairs=1, path=True, count=True)[0]
    assert found[0] != tree.answer([(5, 1)], path=True, count=True)[0]
    assert repr(found[1]) == (
        "Answer(question=(9, 3), pair=(3, 5), path=array([3, 2, 4, 5], dtype=int32), count=1, "
        "pairs=array([[3, 5]], dtype=int32), paths=[array([3, 2, 4, 5], dtype=int32)])")
    # Without pairs=, the fields and the repr are as before.
    plain = tree.answer([(9, 3)])[0]
    assert (plain.pairs, plain.paths) == (None, None)
    assert repr(plain) == "Answer(question=(9, 3), pair=(3, 5), path=None, count=None)"
    assert tree.answer([(9, 3)], pairs=1)[0].paths is None


@pytest.mark.parametrize("given, error", [
    (0, ValueError), (-3, ValueError), ("some", ValueError), (1.0, TypeError),
    (True, TypeError), ([2], TypeError)])
def test_faults(examples, given, error):
    tree = vorlin.Tree.read(examples / "small.in")
    with pytest.raises(error, match="pairs"):
        tree.answer([(9, 3)], pairs=given)
