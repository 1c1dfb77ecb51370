"""vorlin.Answer, the record Tree.answer makes of each answer."""
import dataclasses
from typing import Any, Dict, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt


def _same_path(a: Optional[npt.NDArray[Any]], b: Optional[npt.NDArray[Any]]) -> bool:
    if a is None or b is None:
        return a is b
    return np.array_equal(a, b)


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

    Answers compare equal when every field does (paths by their ids), hash
    accordingly and pickle; dataclasses.asdict(a) or a._asdict() gives the
    fields as a dict.
    """

    question: Tuple[Union[int, Tuple[int, int]], Union[int, Tuple[int, int]]]
    pair: Optional[Union[Tuple[int, int], Tuple[str, str]]]
    path: Optional[Union[npt.NDArray[np.int32], npt.NDArray[np.object_]]] = None
    count: Optional[int] = None

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Answer):
            return NotImplemented
        return ((self.question, self.pair, self.count) == (other.question, other.pair, other.count)
                and _same_path(self.path, other.path))

    def __hash__(self) -> int:
        # Ids of any integer type that compare equal hash alike; names by
        # their values.
        path: Any = None
        if self.path is not None:
            path = (tuple(self.path.tolist()) if self.path.dtype == object
                    else np.asarray(self.path, dtype=np.int64).tobytes())
        return hash((self.question, self.pair, path, self.count))

    def _asdict(self) -> Dict[str, Any]:
        """The fields by name, as a NamedTuple's _asdict gives them (the path
        is the record's own array, not a copy)."""
        return {field.name: getattr(self, field.name) for field in dataclasses.fields(self)}
