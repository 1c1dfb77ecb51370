"""Tree.answer(..., ends=...) against networkx on small random trees: only
the pairs of two ends, the leaves or listed ids or names, qualify."""
import random

import numpy as np
import pytest

import vorlin
from test_reference import expected, qualifying_pairs, questions_for, random_tree


@pytest.mark.parametrize("seed", range(150))
def test_pairs_between_ends_match_networkx(seed):
    rng = random.Random(seed)
    edges = random_tree(rng)
    graph, pairs = qualifying_pairs(edges)
    questions = questions_for(rng, graph, pairs)
    u, v, w = zip(*edges)
    tree = vorlin.Tree.from_edges(u, v, w)
    chosen = [x for x in graph.nodes if rng.random() < 0.4]
    kinds = [("leaves", {x for x in graph.nodes if graph.degree(x) == 1}),
             (chosen + chosen[:1], set(chosen)),
             (np.array(chosen, dtype=np.int64), set(chosen))]
    for given, ends in kinds:
        answers = tree.answer(questions, path=True, count=True, ends=given,
                              threads=rng.randint(1, 4))
        for question, answer in zip(questions, answers):
            assert (answer.pair, answer.path.tolist(), answer.count) == \
                expected(graph, pairs, question, ends), (question, given)


def test_named_ends_by_name():
    tree = vorlin.Tree.from_edges(["a", "b", "b", "d"], ["b", "c", "d", "e"], [4, 5, 1, 3])
    assert tree.answer([(9, 2), (4, 2)], ends="leaves")[0].pair == ("a", "c")
    answers = tree.answer([(4, 2), (0, 0)], count=True, ends=np.array(["e", "b", "e"]))
    assert [(a.pair, a.count) for a in answers] == [(("b", "e"), 1), (("b", "b"), 2)]
    assert tree.answer([(4, 2)], ends=[b"e", b"b"])[0].pair == ("b", "e")


@pytest.mark.parametrize("ends, error, message", [
    ([5, 9], vorlin.Error, "ends[1]: the tree has no vertex 9"),
    ([0], vorlin.Error, "ends[0]: the tree has no vertex 0"),
    ("leaf", ValueError, "ends: expected \"leaves\" or a sequence of ids or names, found 'leaf'"),
    (["a"], vorlin.Error, "ends: names given for a tree whose vertices have only ids"),
    ([2**31], ValueError, "ends[0]: expected a 32-bit integer"),
])
def test_faults_name_the_end(ends, error, message):
    tree = vorlin.Tree.from_edges([1, 2, 2, 4], [2, 3, 4, 5], [4, 5, 1, 3])
    with pytest.raises(error) as raised:
        tree.answer([(9, 2)], ends=ends)
    assert str(raised.value).startswith(message)
