"""Trees read from files, in the program's format and with its messages, and
the module's answers against the program's on the same file."""
import json
import pathlib
import random
import subprocess

import pytest

import vorlin


def test_header_and_question(examples):
    tree = vorlin.Tree.read(examples / "small.in")
    assert (tree.vertex_count, tree.question) == (8, (9, 3))
    (a,) = tree.answer([tree.question], path=True, count=True)
    assert (a.pair, a.path.tolist(), a.count) == ((3, 5), [3, 2, 4, 5], 1)
    assert " ".join(map(str, a.pair)) == (examples / "small.out").read_text().strip()


def test_without_header(tmp_path):
    path = tmp_path / "edges.txt"
    path.write_text("10 20 1\n20 30 2\n")
    tree = vorlin.Tree.read(str(path), header=False)
    assert (tree.vertex_count, tree.question) == (3, None)
    assert tree.answer([(3, 2)], path=True)[0].path.tolist() == [10, 20, 30]


@pytest.mark.parametrize(
    "text, header, message",
    [
        ("3 1 1\n1 2 3\n2 x 4\n", True, '{}:3: expected a vertex id, found "x"'),
        ("3 1 1\n1 2 3\n", True, "{}:2: expected 2 edges, found 1"),
        ("3 1 1\n1 2 3\n2 2 4\n", True, "{}:3: edge 2-2 joins a vertex to itself"),
        ("1 2 3\n2 1 4\n", False, "{}:2: edge 2-1 is given twice"),
        ("", False, "{}:1: expected at least one edge, found end of file"),
    ],
    ids=["token", "short", "loop", "twice", "empty"],
)
def test_bad_files_name_file_and_line(tmp_path, text, header, message):
    path = tmp_path / "tree.txt"
    path.write_text(text)
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.read(path, header=header)
    assert str(fault.value) == message.format(path)


def test_missing_file(tmp_path):
    path = tmp_path / "none.txt"
    with pytest.raises(vorlin.Error) as fault:
        vorlin.Tree.read(path)
    assert str(fault.value) == f"{path}: No such file or directory"


def test_the_same_tree_answered_many_times(examples):
    tree = vorlin.Tree.read(examples / "small.in")
    first = tree.answer([(9, 3), (5, 1), (9, 2)], count=True, path=True)
    for threads in (1, 2, 3, None):
        assert tree.answer([(9, 3), (5, 1), (9, 2)], count=True, path=True,
                           threads=threads) == first


def test_against_the_program(tmp_path, program):
    # A tree large enough that the search splits it many times over.
    rng = random.Random(19)
    n = 3000
    lines = [f"{n} 0 1"]
    for child in range(2, n + 1):
        lines.append(f"{child} {rng.randint(max(1, child - 40), child - 1)} {rng.randint(-5, 9)}")
    path = tmp_path / "tree.txt"
    path.write_text("\n".join(lines) + "\n")
    questions = [(s, l) for s in (-3, 0, 7, 20) for l in (1, 2, 5, 11, 40)]
    command = [program, "-q", "--path", "--count", "--format=json", "-j", "2"]
    for s, l in questions:
        command += ["-Q", f"{s},{l}"]
    out = subprocess.run(command + [str(path), "-"], check=True, capture_output=True,
                         text=True).stdout
    shown = [json.loads(line) for line in out.splitlines()]
    answers = vorlin.Tree.read(path).answer(questions, path=True, count=True, threads=3)
    assert [(a["sum"], a["edges"]) for a in shown] == questions
    assert [(tuple(a["pair"]) if a["pair"] else None, a["path"], a["count"]) for a in shown] == [
        (a.pair, a.path.tolist(), a.count) for a in answers]
