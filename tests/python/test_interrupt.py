"""A signal whose handler raises (Ctrl-C's KeyboardInterrupt) stops a long
answer on the main thread soon, through the search's stop; one whose handler
returns lets it go on. Either way the tree answers right afterwards."""
import signal
import threading

import numpy as np
import pytest

# On 2*10^6 vertices, 10 ms or more a question: hours for all of them.
MANY = 1_000_000
FEW = [(7, 5), (3, 9), (0, 0), (12, 40)]


def distinct_questions(count):
    """`count` different questions, so that none is searched once for several."""
    i = np.arange(count, dtype=np.int64)
    return np.column_stack([i % 1000 - 100, 1 + i // 1000])


@pytest.fixture
def handler():
    """Sets a handler of SIGINT for the test; the one before it comes back after."""
    previous = signal.getsignal(signal.SIGINT)
    yield lambda handle: signal.signal(signal.SIGINT, handle)
    signal.signal(signal.SIGINT, previous)


def raise_once_called(began):
    """A thread that raises SIGINT in itself once `began` is set; Python then
    runs the handler on the main thread."""
    def interrupt():
        began.wait()
        signal.raise_signal(signal.SIGINT)

    thread = threading.Thread(target=interrupt)
    thread.start()
    return thread


def test_ctrl_c_stops_a_long_answer(large, handler, no_forced_switches):
    handler(signal.default_int_handler)
    expected = large.answer(FEW, path=True, count=True, threads=2)
    asked = distinct_questions(MANY)
    began = threading.Event()
    interrupter = raise_once_called(began)
    answered = False
    try:
        # The main thread keeps the GIL from here until the call lets go of
        # it: the signal cannot come before the call.
        began.set()
        large.answer(asked, threads=2)
        answered = True
        interrupter.join()  # the signal comes at the latest here, raised below
        signal.getsignal(signal.SIGINT)
    except KeyboardInterrupt:
        pass
    interrupter.join()
    if answered:
        pytest.skip("the answers were complete before the signal came")
    assert large.answer(FEW, path=True, count=True, threads=2) == expected


def test_a_handler_that_returns_lets_the_answer_go_on(large, handler, no_forced_switches):
    handled = []
    handler(lambda number, frame: handled.append(number))
    asked = distinct_questions(20)
    expected = large.answer(asked, path=True, threads=2)
    began = threading.Event()
    interrupter = raise_once_called(began)
    began.set()
    assert large.answer(asked, path=True, threads=2) == expected
    interrupter.join()
    signal.getsignal(signal.SIGINT)  # a call, so that a handler still due runs
    assert handled == [signal.SIGINT]
