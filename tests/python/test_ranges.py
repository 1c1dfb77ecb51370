"""Questions with ranges (lo, hi) of sums and edge counts, against networkx."""
import itertools

import networkx as nx
import numpy as np
import pytest

import vorlin


def reference(graph, sums, edges, ends=None):
    """The smallest pair and the count, by every pair's path."""
    lo, hi = sums if isinstance(sums, tuple) else (sums, sums)
    elo, ehi = edges if isinstance(edges, tuple) else (edges, edges)
    vertices = sorted(graph) if ends is None else sorted(ends)
    pairs = []
    for a, b in itertools.combinations(vertices, 2):
        path = nx.shortest_path(graph, a, b)
        total = sum(graph[x][y]["weight"] for x, y in zip(path, path[1:]))
        if lo <= total <= hi and elo <= len(path) - 1 <= ehi:
            pairs.append((a, b))
    if elo <= 0 <= ehi and lo <= 0 <= hi and vertices:
        return (vertices[0], vertices[0]), len(pairs) + len(vertices)
    return (min(pairs) if pairs else None), len(pairs)


def weighted_tree(seed):
    """A random tree of 2 to 24 vertices and small signed weights, as a
    graph and as the module's Tree."""
    rng = np.random.default_rng(seed)
    n = int(rng.integers(2, 25))
    graph = nx.random_labeled_tree(n, seed=seed) if hasattr(nx, "random_labeled_tree") else nx.random_tree(n, seed=seed)
    graph = nx.relabel_nodes(graph, {v: v + 1 for v in graph})
    u, v = (np.array(c, dtype=np.int32) for c in zip(*graph.edges))
    w = rng.integers(-3, 5, size=len(u))
    for (a, b), weight in zip(graph.edges, w):
        graph[a][b]["weight"] = int(weight)
    return graph, vorlin.Tree.from_edges(u, v, w)


@pytest.mark.parametrize("seed", range(12))
def test_ranges_match_every_pair(seed):
    graph, tree = weighted_tree(seed)
    questions = [((-2, 4), (1, 3)), ((0, 0), (0, 2)), (3, (2, 5)), ((1, 6), 2), (2, 2),
                 ((-100, 100), (0, 100))]
    leaves = [x for x in graph if graph.degree(x) == 1]
    for ends in (None, leaves):
        answers = tree.answer(questions, path=True, count=True, threads=1 + seed % 3,
                              ends="leaves" if ends else None)
        for q, a in zip(questions, answers):
            assert a.question == q
            assert (a.pair, a.count) == reference(graph, *q, ends=ends), q
            assert len(a.path) == (0 if a.pair is None else len(nx.shortest_path(graph, *a.pair)))


def listed(graph, sums, edges, most):
    """The `most` smallest pairs, each vertex with itself among them."""
    lo, hi = sums if isinstance(sums, tuple) else (sums, sums)
    elo, ehi = edges if isinstance(edges, tuple) else (edges, edges)
    pairs = []
    for a, b in itertools.combinations_with_replacement(sorted(graph), 2):
        path = nx.shortest_path(graph, a, b)
        total = sum(graph[x][y]["weight"] for x, y in zip(path, path[1:]))
        if lo <= total <= hi and elo <= len(path) - 1 <= ehi:
            pairs.append((a, b))
    return sorted(pairs) if most == "all" else sorted(pairs)[:most]


@pytest.mark.parametrize("seed", range(12))
def test_ranges_list_their_smallest_pairs(seed):
    graph, tree = weighted_tree(seed)
    questions = [((-2, 4), (1, 3)), ((0, 0), (0, 2)), (3, (2, 5)), ((-100, 100), (0, 100))]
    most = [1, 2, 5, "all"][seed % 4]
    answers = tree.answer(questions, path=True, pairs=most, threads=1 + seed % 3)
    for q, a in zip(questions, answers):
        expected = listed(graph, *q, most)
        assert [tuple(p) for p in a.pairs.tolist()] == expected, q
        assert a.pair == (expected[0] if expected else None)
        assert [p.tolist() for p in a.paths] == [nx.shortest_path(graph, x, y) for x, y in expected]


def test_named_ranges_list_names():
    tree = vorlin.Tree.from_edges(["a", "b", "c"], ["b", "c", "d"], [1, 1, 1])
    (a,) = tree.answer([((1, 2), (1, 2))], pairs="all")
    assert a.pairs == [("a", "b"), ("a", "c"), ("b", "c"), ("b", "d"), ("c", "d")]


def test_range_faults():
    tree = vorlin.Tree.from_edges([1], [2], [3])
    with pytest.raises(vorlin.Error, match=r"questions\[0\]: expected a sum range LO..HI with LO <= HI, found 5..3"):
        tree.answer([((5, 3), 1)])
    with pytest.raises(vorlin.Error, match=r"questions\[0\]: expected an edge count range from 0 up"):
        tree.answer([(1, (-1, 2))])
    with pytest.raises(vorlin.Error, match=r"questions\[0\]\[1\]: expected a range \(lo, hi\), found 3 values"):
        tree.answer([(1, (1, 2, 3))])
    with pytest.raises(TypeError):
        tree.answer([(1, (1, "2"))])
