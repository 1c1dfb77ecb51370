# The package's types, for type checkers: the compiled half (vorlin._vorlin)
# has no annotations of its own.
import os
from typing import Any, List, Literal, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from ._answer import Answer as Answer

__version__: str

# Ids or weights: integer arrays (ids of 32 bits, weights of 64) or sequences
# of ints; or, for u and v, names: arrays of dtype U, S or object (a pandas
# column of strings) or sequences of str or bytes.
_Column = Union[npt.ArrayLike, Sequence[int], Sequence[str], Sequence[bytes]]
# A question's sum and edge count: each an int, or a range (lo, hi).
_Field = Union[int, Tuple[int, int]]
_Questions = Union[Sequence[Tuple[_Field, _Field]], npt.NDArray[np.integer[Any]]]

class Error(ValueError):
    """A fault in a tree, a file or an argument's values, with the program's message."""

class Tree:
    """A checked tree, answered any number of times, from any thread."""

    @overload
    @staticmethod
    def from_edges(u: _Column, v: _Column, w: _Column, *, threads: Optional[int] = ...) -> Tree:
        """The tree of the edges u[i]-v[i] of weight w[i]; named when u and v hold names."""
    @overload
    @staticmethod
    def from_edges(edges: npt.ArrayLike, *, threads: Optional[int] = ...) -> Tree:
        """The tree of an integer array of shape (E, 3), columns u, v and w."""
    @staticmethod
    def read(file: Union[str, os.PathLike[str]], header: bool = ..., *, names: bool = ...,
             threads: Optional[int] = ...) -> Tree:
        """The tree of a file in the program's input format; with names, as vorlin --names."""
    @property
    def vertex_count(self) -> int:
        """The number of vertices, n."""
    @property
    def named(self) -> bool:
        """Whether the vertices have names, not ids: the answers then give names."""
    @property
    def question(self) -> Optional[Tuple[int, int]]:
        """The header's question (NS, NL) of a tree read with a header, else None."""
    def answer(self, questions: _Questions, *, path: bool = ..., count: bool = ...,
               threads: Optional[int] = ...,
               ends: Union[Literal["leaves"], _Column, None] = ...,
               pairs: Union[int, Literal["all"], None] = ...) -> List[Answer]:
        """Answers each (sum, edges) of questions, in order; a named tree's by name.

        Either field may be a range (lo, hi), both ends included. With ends
        ("leaves", or ids or names), only pairs of two ends qualify.
        With pairs (a count of 1 or more, or "all"), each answer lists that
        many of the smallest qualifying pairs (Answer.pairs; with path, their
        paths in Answer.paths)."""

__all__: List[str]
