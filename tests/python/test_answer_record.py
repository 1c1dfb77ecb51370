"""vorlin.Answer as a record: equality by value (paths by their ids), hash,
pickle, its dict form; paths as read-only int32 arrays that outlive the
call and the tree."""
import copy
import dataclasses
import gc
import pickle

import numpy as np
import pytest

import vorlin

QUESTIONS = [(9, 3), (5, 1), (100, 2), (0, 0)]


@pytest.fixture
def small(examples):
    return vorlin.Tree.read(examples / "small.in")


def test_fields_and_paths(small):
    found = small.answer(QUESTIONS, path=True, count=True)
    assert [a.question for a in found] == QUESTIONS
    assert [a.pair for a in found] == [(3, 5), (2, 3), None, (1, 1)]
    assert [a.count for a in found] == [1, 2, 0, 8]
    for a, ids in zip(found, [[3, 2, 4, 5], [2, 3], [], [1]]):
        assert isinstance(a.path, np.ndarray)
        assert (a.path.dtype, a.path.ndim, a.path.tolist()) == (np.int32, 1, ids)
        assert not a.path.flags.writeable
    with pytest.raises(ValueError):
        found[0].path[0] = 7
    with pytest.raises(dataclasses.FrozenInstanceError):
        found[0].pair = None


def test_paths_outlive_the_tree(examples):
    found = vorlin.Tree.read(examples / "small.in").answer([(9, 3)], path=True)
    gc.collect()
    assert found[0].path.tolist() == [3, 2, 4, 5]
    view = found[0].path[1:]
    del found
    gc.collect()
    assert view.tolist() == [2, 4, 5]


def test_equality_and_hash(small):
    first = small.answer(QUESTIONS, path=True, count=True, threads=1)
    again = small.answer(QUESTIONS, path=True, count=True, threads=3)
    assert first == again and first[0] is not again[0]
    assert {hash(a) for a in first} == {hash(a) for a in again}
    assert len(set(first + again)) == len(QUESTIONS)
    a = first[0]
    differing = [
        vorlin.Answer((9, 3), (3, 5), np.array([3, 2, 4, 6], np.int32), 1),
        vorlin.Answer((9, 3), (3, 5), np.array([3, 2, 4], np.int32), 1),
        vorlin.Answer((9, 3), (3, 5), None, 1),
        vorlin.Answer((9, 3), (3, 5), a.path, 2),
        vorlin.Answer((9, 3), (3, 6), a.path, 1),
        vorlin.Answer((9, 4), (3, 5), a.path, 1),
    ]
    assert all(a != other for other in differing)
    # Ids of another integer type are the same path.
    same = vorlin.Answer((9, 3), (3, 5), np.array([3, 2, 4, 5], np.int64), 1)
    assert a == same and hash(a) == hash(same)
    assert a != (9, 3) and a != "Answer"
    without = small.answer([(9, 3)])[0]
    assert (without.path, without.count) == (None, None)
    assert without == vorlin.Answer((9, 3), (3, 5))


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_pickle_and_copies(small, protocol):
    found = small.answer(QUESTIONS, path=True, count=True) + small.answer(QUESTIONS)
    assert pickle.loads(pickle.dumps(found, protocol)) == found
    assert copy.deepcopy(found) == found and copy.copy(found[0]) == found[0]


def test_dict_form(small):
    a = small.answer([(9, 3)], path=True, count=True)[0]
    for form in (a._asdict(), dataclasses.asdict(a)):
        assert list(form) == ["question", "pair", "path", "count", "pairs", "paths"]
        assert (form["question"], form["pair"], form["count"]) == ((9, 3), (3, 5), 1)
        assert (form["pairs"], form["paths"]) == (None, None)
        assert form["path"].tolist() == [3, 2, 4, 5]
    assert vorlin.Answer(**a._asdict()) == a
    assert repr(a) == ("Answer(question=(9, 3), pair=(3, 5), path=array([3, 2, 4, 5], "
                       "dtype=int32), count=1)")
