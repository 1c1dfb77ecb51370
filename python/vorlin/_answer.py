"""vorlin.Answer, the record Tree.answer makes of each answer."""
import dataclasses
from typing import Any, Dict, List, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt


def _same_path(a: Optional[npt.NDArray[Any]], b: Optional[npt.NDArray[Any]]) -> bool:
    if a is None or b is None:
        return a is b
    return np.array_equal(a, b)


def _same_pairs(a: Any, b: Any) -> bool:
    if a is None or b is None:
        return a is b
    if isinstance(a, np.ndarray) or isinstance(b, np.ndarray):
        return np.array_equal(np.asarray(a), np.asarray(b))
    return list(a) == list(b)


def _same_paths(a: Optional[List[Any]], b: Optional[List[Any]]) -> bool:
    if a is None or b is None:
        return a is b
    return len(a) == len(b) and all(_same_path(x, y) for x, y in zip(a, b))


def _path_key(path: Optional[npt.NDArray[Any]]) -> Any:
    # Ids of any integer type that compare equal hash alike; names by their
    # values.
    if path is None:
        return None
    if path.dtype == object:
        return tuple(path.tolist())
    return np.asarray(path, dtype=np.int64).tobytes()


# A frozen dataclass rather than a tuple: a tuple's == asks each element for
# its truth, which an array of several ids refuses, so that two answers with
# paths could not be compared at all. The path is read-only, as the record is
# frozen, so that its hash holds.
@dataclasses.dataclass(frozen=True, eq=False)
class Answer:
    """The answer to one question (sum, edges) of Tree.answer.

    question: the question asked, (sum, edges), each field an int or, for a
        range, (lo, hi).
    pair: the lexicographically smallest qualifying pair (u, v), u <= v, or
        None; of a named tree, the two names (str), smallest by bytes first.
    path: with path=True, the ids on the pair's path from u to v, a read-only
        1-D int32 NumPy array (empty without a pair); of a named tree, its
        names, a read-only 1-D NumPy array of dtype object holding str; else
        None.
    count: with count=True, the unordered pairs of distinct vertices whose
        path qualifies (for edges = 0 and sum = 0, the vertex count); else
        None.
    pairs: with pairs=K or "all", the K smallest qualifying pairs (every
        one) in increasing order, pair the first of them: a read-only
        (k, 2) int32 NumPy array; of a named tree, a list of tuples of two
        names (str); else None.
    paths: with pairs and path=True, the path of each of pairs, in their
        order, each as path is; else None.

    Answers compare equal when every field does (paths by their ids), hash
    accordingly and pickle; dataclasses.asdict(a) or a._asdict() gives the
    fields as a dict.
    """

    question: Tuple[Union[int, Tuple[int, int]], Union[int, Tuple[int, int]]]
    pair: Optional[Union[Tuple[int, int], Tuple[str, str]]]
    path: Optional[Union[npt.NDArray[np.int32], npt.NDArray[np.object_]]] = None
    count: Optional[int] = None
    pairs: Optional[Union[npt.NDArray[np.int32], List[Tuple[str, str]]]] = None
    paths: Optional[List[Union[npt.NDArray[np.int32], npt.NDArray[np.object_]]]] = None

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Answer):
            return NotImplemented
        return ((self.question, self.pair, self.count) == (other.question, other.pair, other.count)
                and _same_path(self.path, other.path) and _same_pairs(self.pairs, other.pairs)
                and _same_paths(self.paths, other.paths))

    def __hash__(self) -> int:
        pairs: Any = None
        if self.pairs is not None:
            pairs = (np.asarray(self.pairs, dtype=np.int64).tobytes()
                     if isinstance(self.pairs, np.ndarray) else tuple(self.pairs))
        paths = None if self.paths is None else tuple(_path_key(p) for p in self.paths)
        return hash((self.question, self.pair, _path_key(self.path), self.count, pairs, paths))

    def __repr__(self) -> str:
        # The fields of an answer without pairs, as before pairs came.
        shown = [f"{field.name}={getattr(self, field.name)!r}"
                 for field in dataclasses.fields(self)
                 if field.name not in ("pairs", "paths") or getattr(self, field.name) is not None]
        return f"Answer({', '.join(shown)})"

    def _asdict(self) -> Dict[str, Any]:
        """The fields by name, as a NamedTuple's _asdict gives them (the path
        is the record's own array, not a copy)."""
        return {field.name: getattr(self, field.name) for field in dataclasses.fields(self)}
