import os
import pathlib

import pytest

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
