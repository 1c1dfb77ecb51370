import os
import pathlib
import sys

import numpy as np
import pytest

import vorlin

SOURCE_DIR = pathlib.Path(os.environ.get("VORLIN_SOURCE_DIR", pathlib.Path(__file__).parents[2]))


@pytest.fixture
def examples():
    return SOURCE_DIR / "examples"


@pytest.fixture
def program():
    """The command-line program beside the module under test, when the build names it."""
    path = os.environ.get("VORLIN_PROGRAM")
    if not path:
        pytest.skip("VORLIN_PROGRAM is not set (the CTest test sets it)")
    return path


LARGE = 2_000_000  # vertices


@pytest.fixture(scope="session")
def large_columns():
    """A random tree of LARGE vertices, as int32 columns (child, parent, weight)."""
    rng = np.random.default_rng(7)
    child = np.arange(2, LARGE + 1, dtype=np.int32)
    parent = (rng.random(LARGE - 1) * (child - 1)).astype(np.int32) + 1
    weight = rng.integers(-3, 10, LARGE - 1, dtype=np.int32)
    return child, parent, weight


@pytest.fixture(scope="session")
def large(large_columns):
    return vorlin.Tree.from_edges(*large_columns, threads=2)


@pytest.fixture
def no_forced_switches():
    """Python hands the GIL from one thread to another only where the holder
    lets go of it itself (a blocking call, a call that runs without it): no
    thread waits long enough to have it taken from the holder. What one
    thread does between two points where it keeps the GIL, no other thread
    can run through."""
    interval = sys.getswitchinterval()
    sys.setswitchinterval(10**6)
    yield
    sys.setswitchinterval(interval)
