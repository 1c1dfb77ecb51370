"""The long calls let other Python threads run, and calls from several
threads at once each get their own right answers."""
import concurrent.futures
import threading

import numpy as np
import pytest

import vorlin


def rounds_during(call):
    """How many rounds another Python thread goes through while this thread
    runs `call`, as this thread counts them just before and just after the
    call. With no forced switches, this thread keeps the GIL from the one
    count to the other unless the call lets go of it: a call that held it
    throughout would see none."""
    rounds = 0
    stop = threading.Event()

    def count():
        nonlocal rounds
        while not stop.is_set():
            rounds += 1
            stop.wait(1e-4)  # lets go of the GIL, so that the calling thread can take it back

    counter = threading.Thread(target=count)
    counter.start()
    try:
        before = rounds
        call()
        return rounds - before
    finally:
        stop.set()
        counter.join()


@pytest.mark.parametrize("what", ["answer", "from_edges", "read"])
def test_long_calls_release_the_gil(what, large_columns, large, tmp_path, no_forced_switches):
    if what == "answer":
        call = lambda: large.answer([(7, 5), (3, 9)], count=True, path=True, threads=2)  # noqa: E731
    elif what == "from_edges":
        call = lambda: vorlin.Tree.from_edges(*large_columns, threads=2)  # noqa: E731
    else:
        path = tmp_path / "tree.txt"
        np.savetxt(path, np.column_stack(large_columns), fmt="%d")
        call = lambda: vorlin.Tree.read(path, header=False, threads=2)  # noqa: E731
    # The counter may still not be given a processor before a call ends, on
    # a loaded machine: each further call is another chance.
    assert any(rounds_during(call) > 0 for _ in range(5))


def test_calls_at_once_get_their_own_answers(large, examples):
    small = vorlin.Tree.read(examples / "small.in")
    jobs = [(large, [(7, 5), (0, 3)]), (small, [(9, 3), (5, 1)])] * 3
    alone = [tree.answer(q, count=True, path=True, threads=2) for tree, q in jobs]
    with concurrent.futures.ThreadPoolExecutor(len(jobs)) as pool:
        at_once = list(pool.map(lambda job: job[0].answer(job[1], count=True, path=True,
                                                          threads=2), jobs))
    assert at_once == alone
    assert alone[1][0].pair == (3, 5)


def test_later_answers_equal_those_of_fresh_trees(large_columns, large):
    """The main thread's long answers run one after another on the thread
    kept for them, whose team keeps its tables from one search to the next:
    each later answer, of other questions, options and thread counts, is
    the first answer of a tree built afresh."""
    rounds = [([(7, 5), (3, 9)], dict(path=True, count=True, threads=2)),
              ([(0, 0), (12, 40), (7, 5)], dict(threads=1)),
              ([(5, 3)], dict(count=True, threads=3)),
              ([(7, 5)], dict(path=True, ends="leaves", threads=2))]
    fresh = [vorlin.Tree.from_edges(*large_columns, threads=2).answer(q, **o) for q, o in rounds]
    for _ in range(2):
        assert [large.answer(q, **o) for q, o in rounds] == fresh
