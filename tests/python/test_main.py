"""python -m vorlin against the program: the same standard output and
output files byte for byte, the same messages and exit statuses, for the
operands and the common options, on the example and on generated trees."""
import random
import re
import shutil
import subprocess
import sys

import pytest

SMALL_STDIN = b"3 2 2\n1 2 1\n2 3 1\n"
BAD_TREE = b"3 1 1\n1 2 3\n2 x 4\n"

CASES = [
    # (arguments, standard input)
    ([], None),
    (["-q"], None),
    (["-q", "small.in", "-"], None),
    (["-q", "--path", "--count", "small.in", "-"], None),
    (["--path", "-q", "-Q", "9,3", "-Q", "5,1", "-Q", "0,0", "-Q", "100,2", "small.in", "-"], None),
    (["-q", "--count", "--queries=questions.txt", "-Q", "-4,2", "small.in", "answer.txt"], None),
    (["-q", "--queries", "-", "--path", "small.in", "-"], b"9 3\n5 1\n"),
    (["-q", "--format=json", "--path", "--count", "-Q", "9,3", "-Q", "100,2", "small.in", "-"],
     None),
    (["-q", "--format=json", "small.in", "-"], None),
    (["-qj", "2", "--path", "-", "-"], SMALL_STDIN),
    (["--quiet", "--threads=1", "--count", "-", "-"], SMALL_STDIN),
    (["-q", "--no-header", "-Q", "3,2", "--path", "-", "-"], b"5 7 1\n7 9 2\n"),
    (["-Q", "9,3", "small.in", "-"], None),
    (["--help"], None),
    (["--version"], None),
    (["--frob"], None),
    (["-j", "2000"], None),
    (["--threads=x"], None),
    (["-Q", "9"], None),
    (["a", "b", "c"], None),
    (["--no-header", "-", "-"], b"5 7 1\n"),
    (["-q", "bad.in", "-"], None),
    (["-q", "-", "-"], BAD_TREE),
    (["-q", "none.in", "-"], None),
    (["-q", "--queries=none.txt", "small.in", "-"], None),
    (["-q", "small.in", "nodir/answer.txt"], None),
    (["-q", "--ends=leaves", "--path", "--count", "-Q", "9,3", "-Q", "0,0", "small.in", "-"],
     None),
    (["-q", "--ends=ends.txt", "--format=json", "--count", "-Q", "14,4", "small.in", "-"], None),
    (["-q", "--ends=-", "-Q", "9,3", "small.in", "-"], b"3 5\n"),
    (["-q", "--ends=bad_ends.txt", "small.in", "-"], None),
    (["-q", "--ends=none.txt", "small.in", "-"], None),
    (["--ends=-", "-", "-"], SMALL_STDIN),
    (["-q", "--pairs=2", "--path", "--count", "-Q", "5,1", "-Q", "0,0", "-Q", "100,2", "small.in",
      "-"], None),
    (["-q", "--pairs=all", "--format=json", "--path", "-Q", "5,1", "-Q", "100,2", "small.in", "-"],
     None),
    (["-q", "--pairs=all", "--names", "--no-header", "--format=json", "-Q", "2,2", "-", "-"],
     b"a b 1\nb c 1\nc d 1\n"),
    (["--pairs=0"], None),
]

OUTPUTS = ["vorlin.out", "answer.txt"]


def run(command, directory, stdin):
    result = subprocess.run(command, cwd=directory, input=stdin or b"", capture_output=True)
    written = {name: (directory / name).read_bytes() for name in OUTPUTS
               if (directory / name).exists()}
    return result, written


def timing_free(stderr):
    # Without -q a run that searched ends in its processor seconds, which
    # differ between the two processes.
    return re.sub(rb"\n?[0-9]+\n$", b"", stderr)


def compare(tmp_path, program, args, stdin, setup):
    outcomes = []
    for name, command in (("program", [program]), ("module", [sys.executable, "-m", "vorlin"])):
        directory = tmp_path / name
        directory.mkdir()
        setup(directory)
        outcomes.append(run(command + args, directory, stdin))
    (ours, ours_files), (theirs, theirs_files) = outcomes[1], outcomes[0]
    assert (ours.returncode, ours.stdout, ours_files) == (theirs.returncode, theirs.stdout,
                                                          theirs_files)
    assert timing_free(ours.stderr) == timing_free(theirs.stderr)
    return theirs


@pytest.mark.parametrize("args, stdin", CASES, ids=[" ".join(c[0]) or "(none)" for c in CASES])
def test_the_same_as_the_program(tmp_path, program, examples, args, stdin):
    def setup(directory):
        shutil.copy(examples / "small.in", directory / "small.in")
        shutil.copy(examples / "small.in", directory / "vorlin.in")
        (directory / "questions.txt").write_text("9 3\n5 1\n9 2\n")
        (directory / "bad.in").write_bytes(BAD_TREE)
        (directory / "ends.txt").write_text("3 5\n8\n")
        (directory / "bad_ends.txt").write_text("3\n\n99 5\n")

    shown = compare(tmp_path, program, args, stdin, setup)
    # The table reaches every exit status.
    assert shown.returncode in (0, 1, 2)


@pytest.mark.parametrize("seed", range(4))
def test_generated_trees(tmp_path, program, seed):
    rng = random.Random(seed)
    n = rng.choice([2, 50, 2000])
    lines = [f"{n} {rng.randint(-5, 20)} {rng.randint(1, 6)}"]
    for child in range(2, n + 1):
        lines.append(f"{child} {rng.randint(max(1, child - 30), child - 1)} {rng.randint(-5, 9)}")
    text = "\n".join(lines) + "\n"
    args = ["-q", "--path", "--count", "-j", str(rng.randint(1, 3))]
    for _ in range(6):
        args += ["-Q", f"{rng.randint(-5, 30)},{rng.randint(0, 12)}"]
    for extra in ([], ["--format=json"]):
        directory = tmp_path / ("json" if extra else "text")
        directory.mkdir()
        compare(directory, program, args + extra + ["tree.in", "-"], None,
                lambda d: (d / "tree.in").write_text(text))


NAMED = b"3 5 2\nv9 7 3\n7 007 2\n"
NAMED_CASES = [
    (["--path", "--count"], NAMED),
    (["-j", "2", "-Q", "0,0", "-Q", "3,1", "-Q", "8,1", "--path"], NAMED),
    (["--format=json", "--path", "--count"], NAMED),
    (["--no-header", "-Q", "2,1"], b"b a 2\n"),
    # Any bytes in text; JSON refuses a name that is not UTF-8 where it is read.
    ([], b"3 5 2\nv9 7 3\n7 \xe9t\xe9 2\n"),
    (["--format=json"], b"3 5 2\nv9 7 3\n7 \xe9t\xe9 2\n"),
    ([], b"3 0 1\na b 1\nb b 2\n"),
    ([], b"2 0 1\n"),
]


@pytest.mark.parametrize("args, stdin", NAMED_CASES, ids=range(len(NAMED_CASES)))
def test_names_as_the_program_reads_them(tmp_path, program, args, stdin):
    # From a file and from standard input, whose name messages give as the
    # program's.
    for where in ("file", "stdin"):
        directory = tmp_path / where
        directory.mkdir()
        operand = "named.in" if where == "file" else "-"
        compare(directory, program, ["-q", "--names"] + args + [operand, "-"],
                None if where == "file" else stdin,
                lambda d: (d / "named.in").write_bytes(stdin))


@pytest.mark.parametrize("ends", [b"v9\n007\n", b"7\n0\n"], ids=["known", "unknown"])
def test_named_ends_as_the_program_reads_them(tmp_path, program, ends):
    def setup(directory):
        (directory / "named.in").write_bytes(NAMED)
        (directory / "ends.txt").write_bytes(ends)

    compare(tmp_path, program, ["-q", "--names", "--ends=ends.txt", "--path", "named.in", "-"],
            None, setup)
