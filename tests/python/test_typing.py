"""The package as type checkers and help() see it: its stubs and py.typed
beside the module wherever it was put (the build tree, cmake --install,
pip), a docstring for every public name, and mypy (when installed) taking
typed uses and refusing wrong ones."""
import os
import pathlib
import pydoc
import subprocess
import sys

import pytest

import vorlin

PACKAGE = pathlib.Path(vorlin.__file__).parent


def test_stubs_beside_the_module():
    assert (PACKAGE / "py.typed").read_bytes() == b""
    stubs = (PACKAGE / "__init__.pyi").read_text()
    for name in ("class Tree", "def from_edges", "def read", "def answer", "class Error",
                 "import Answer"):
        assert name in stubs


@pytest.mark.parametrize(
    "name, shown",
    [
        ("Answer", "The answer to one question (sum, edges) of Tree.answer."),
        ("Error", "A fault in a tree, a file or an argument's values"),
        ("Tree", "A checked tree, answered any number of times"),
        ("Tree.from_edges", "from_edges(edges, *, threads=None) -> Tree"),
        ("Tree.read", "read(file, header=True, *, names=False, threads=None) -> Tree"),
        ("Tree.named", "Whether the vertices have names, not ids."),
        ("Tree.answer",
         "answer(questions, *, path=False, count=False, threads=None, ends=None, pairs=None) -> "
         "list[Answer]"),
        ("Tree.vertex_count", "The number of vertices, n."),
        ("Tree.question", "The header's question (NS, NL)"),
    ],
)
def test_help_shows_every_public_name(name, shown):
    assert shown in pydoc.render_doc(f"vorlin.{name}", renderer=pydoc.plaintext)


USE = """\
from typing import List, Optional, Tuple, Union
import numpy as np
import numpy.typing as npt
import vorlin

tree: vorlin.Tree = vorlin.Tree.from_edges([1, 2], [2, 3], np.array([4, 5]), threads=None)
tree = vorlin.Tree.from_edges(np.array([[1, 2, 4], [2, 3, 5]]))
tree = vorlin.Tree.read("tree.txt", header=False, threads=2)
answers: List[vorlin.Answer] = tree.answer([(9, 2)], path=True, threads=2)
answers += tree.answer(np.array([[9, 2]]), count=True)
path: Optional[Union[npt.NDArray[np.int32], npt.NDArray[np.object_]]] = answers[0].path
named = vorlin.Tree.from_edges(["a", "b"], np.array(["b", "c"]), np.array([4, 5], np.int64))
named = vorlin.Tree.read("named.txt", names=True)
pair: Optional[Union[Tuple[int, int], Tuple[str, str]]] = named.answer([(2**40, 2)])[0].pair
is_named: bool = named.named
n: int = tree.vertex_count + len(answers) + (answers[1].count or 0)
question: Optional[tuple[int, int]] = tree.question
try:
    vorlin.Tree.from_edges([(1, 1, 1)])
except vorlin.Error as fault:
    message: str = str(fault)
"""

MISUSE = """\
import vorlin
tree = vorlin.Tree.read("tree.txt")
n: str = tree.vertex_count
tree.answer([(1, 2)], threads="2")
pair: tuple[int, int] = tree.answer([(1, 2)])[0].pair
"""


def mypy(tmp_path, text):
    pytest.importorskip("mypy")
    source = tmp_path / "use.py"
    source.write_text(text)
    # mypy reads the package's files and imports nothing of it: the sanitizer's
    # runtime, which the asan build preloads, is not wanted there.
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("LD_PRELOAD", "PYTHONMALLOC", "ASAN_OPTIONS")}
    environment["PYTHONPATH"] = str(PACKAGE.parent)
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--cache-dir",
         str(tmp_path / "cache"), str(source)],
        capture_output=True, text=True, env=environment, cwd=tmp_path)


def test_mypy_takes_typed_uses(tmp_path):
    result = mypy(tmp_path, USE)
    assert (result.returncode, result.stdout) == (0, "")


def test_mypy_refuses_wrong_ones(tmp_path):
    result = mypy(tmp_path, MISUSE)
    assert result.returncode == 1
    lines = [line.split(": error: ")[0] for line in result.stdout.splitlines()]
    assert lines == ["use.py:3", "use.py:4", "use.py:5"], result.stdout
