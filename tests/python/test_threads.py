"""The long calls let other Python threads run, and calls from several
threads at once each get their own right answers."""
import concurrent.futures
import sys
import threading
import time

import numpy as np
import pytest

import vorlin

N = 2_000_000


@pytest.fixture(scope="module")
def columns():
    rng = np.random.default_rng(7)
    child = np.arange(2, N + 1, dtype=np.int32)
    parent = (rng.random(N - 1) * (child - 1)).astype(np.int32) + 1
    weight = rng.integers(-3, 10, N - 1, dtype=np.int32)
    return child, parent, weight


@pytest.fixture(scope="module")
def large(columns):
    return vorlin.Tree.from_edges(*columns, threads=2)


def other_thread_progress(call):
    """How long `call` ran on a thread of its own, and how many times this
    thread went round a Python loop in the middle half of that time."""
    window = {}

    def work():
        window["start"] = time.perf_counter()
        call()
        window["end"] = time.perf_counter()

    worker = threading.Thread(target=work)
    rounds = []
    worker.start()
    while worker.is_alive():
        rounds.append(time.perf_counter())
    worker.join()
    start, end = window["start"], window["end"]
    quarter = (end - start) / 4
    return end - start, sum(start + quarter < t < end - quarter for t in rounds)


@pytest.mark.parametrize("what", ["answer", "from_edges", "read"])
def test_long_calls_release_the_gil(what, columns, large, tmp_path):
    if what == "answer":
        call = lambda: large.answer([(7, 5), (3, 9)], count=True, path=True, threads=2)  # noqa: E731
    elif what == "from_edges":
        call = lambda: vorlin.Tree.from_edges(*columns, threads=2)  # noqa: E731
    else:
        path = tmp_path / "tree.txt"
        np.savetxt(path, np.column_stack(columns), fmt="%d")
        call = lambda: vorlin.Tree.read(path, header=False, threads=2)  # noqa: E731
    took, rounds = other_thread_progress(call)
    # Holding the GIL, the call would let this thread in only at its switch
    # interval's ends, never through the middle of a call this long.
    assert took > 20 * sys.getswitchinterval(), "the call is too short to tell"
    assert rounds > 100


def test_calls_at_once_get_their_own_answers(large, examples):
    small = vorlin.Tree.read(examples / "small.in")
    jobs = [(large, [(7, 5), (0, 3)]), (small, [(9, 3), (5, 1)])] * 3
    alone = [tree.answer(q, count=True, path=True, threads=2) for tree, q in jobs]
    with concurrent.futures.ThreadPoolExecutor(len(jobs)) as pool:
        at_once = list(pool.map(lambda job: job[0].answer(job[1], count=True, path=True,
                                                          threads=2), jobs))
    assert at_once == alone
    assert alone[1][0].pair == (3, 5)
