"""The module against networkx on small random trees: every qualifying pair
found by walking networkx's own shortest paths, between any two vertices and
between two ends."""
import itertools
import random

import networkx as nx
import numpy as np
import pytest

import vorlin

BIG = 2**31 - 1


def random_tree(rng):
    n = rng.randint(2, 14)
    shape = rng.choice(["random", "random", "path", "star", "caterpillar"])
    parents = []
    for i in range(1, n):
        if shape == "path":
            parents.append(i - 1)
        elif shape == "star":
            parents.append(0)
        elif shape == "caterpillar":
            parents.append(rng.randrange(max(i - 2, 0), i))
        else:
            parents.append(rng.randrange(i))
    # Ids 1..n take the reader's direct numbering, sparse ones its renumbering.
    if rng.random() < 0.5:
        ids = rng.sample(range(1, n + 1), n)
    else:
        ids = rng.sample(range(1, BIG), n - 1) + [BIG]
        rng.shuffle(ids)
    # Small weights make many pairs qualify; extreme ones overflow 32-bit sums.
    if rng.random() < 0.7:
        weight = lambda: rng.randint(-3, 3)  # noqa: E731
    else:
        weight = lambda: rng.choice([BIG, -BIG - 1, 1, -1, 0])  # noqa: E731
    edges = []
    for child, parent in enumerate(parents, start=1):
        a, b = ids[child], ids[parent]
        if rng.random() < 0.5:
            a, b = b, a
        edges.append((a, b, weight()))
    rng.shuffle(edges)
    return edges


def qualifying_pairs(edges):
    graph = nx.Graph()
    graph.add_weighted_edges_from(edges)
    pairs = {}
    for a, b in itertools.combinations(sorted(graph.nodes), 2):
        path = nx.shortest_path(graph, a, b)
        total = sum(graph[x][y]["weight"] for x, y in zip(path, path[1:]))
        pairs.setdefault((total, len(path) - 1), []).append((a, b))
    return graph, pairs


def questions_for(rng, graph, pairs):
    present = sorted(k for k in pairs if -BIG - 1 <= k[0] <= BIG)
    questions = rng.sample(present, min(4, len(present)))
    questions.append((rng.randint(-5, 5), rng.randint(1, 15)))  # often absent
    questions.append(rng.choice([(0, 0), (rng.randint(-3, 3), 0), (1, -1)]))
    return questions


def expected(graph, pairs, question, ends=None):
    """The pair, path and count; with `ends`, of pairs of two of them only."""
    ends = set(graph.nodes) if ends is None else ends
    total, length = question
    if length == 0:
        if total != 0 or not ends:
            return None, [], 0
        smallest = min(ends)
        return (smallest, smallest), [smallest], len(ends)
    found = [p for p in pairs.get(question, []) if p[0] in ends and p[1] in ends]
    if not found:
        return None, [], 0
    pair = min(found)
    return pair, nx.shortest_path(graph, *pair), len(found)


def random_case(seed):
    """A seeded tree, its qualifying pairs and questions, and the rng after them."""
    rng = random.Random(seed)
    edges = random_tree(rng)
    graph, pairs = qualifying_pairs(edges)
    return rng, edges, graph, pairs, questions_for(rng, graph, pairs)


@pytest.mark.parametrize("seed", range(300))
def test_pair_path_and_count_match_networkx(seed):
    rng, edges, graph, pairs, questions = random_case(seed)
    u, v, w = zip(*edges)
    tree = vorlin.Tree.from_edges(u, v, w, threads=rng.randint(1, 4))
    assert tree.vertex_count == len(edges) + 1
    answers = tree.answer(questions, path=True, count=True, threads=rng.randint(1, 4))
    assert [a.question for a in answers] == questions
    for question, answer in zip(questions, answers):
        pair, path, count = expected(graph, pairs, question)
        assert (answer.pair, answer.path.tolist(), answer.count) == (pair, path, count), question
    # Asked again, without path or count and on other threads: the same pairs.
    again = tree.answer(questions, threads=rng.randint(1, 4))
    assert [a.pair for a in again] == [a.pair for a in answers]
    assert all(a.path is None and a.count is None for a in again)
    # Only pairs of two ends: the leaves, some ids (one twice), as an array.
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
