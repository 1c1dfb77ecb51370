"""Tree.answer(..., ends=...): names as ends, and the ends' faults (against
networkx in test_reference.py)."""
import numpy as np
import pytest

import vorlin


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
