"""examples/python: the sweep's table and picture, and the directory tree's
file, as a user runs them."""
import subprocess
import sys

import vorlin

from conftest import SOURCE_DIR

SCRIPTS = SOURCE_DIR / "examples" / "python"


def run(*args, cwd=None):
    return subprocess.run([sys.executable, *map(str, args)], check=True, capture_output=True,
                          text=True, cwd=cwd).stdout


def test_sweep_counts_every_length_and_draws_them(tmp_path, examples):
    out = run(SCRIPTS / "sweep.py", examples / "small.in", 9, "--max-len", 5, "--out",
              tmp_path / "s.png", "--threads", 2)
    rows = [tuple(map(int, line.split())) for line in out.splitlines()]
    tree = vorlin.Tree.read(examples / "small.in")
    asked = [(9, nl) for nl in range(1, 6)]
    assert rows == [(nl, a.count, *(a.pair or (0, 0)))
                    for (_, nl), a in zip(asked, tree.answer(asked, count=True))]
    assert rows[2] == (3, 1, 3, 5) and rows[0][1] == 0
    assert (tmp_path / "s.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_sweep_reports_a_bad_file(tmp_path):
    bad = tmp_path / "bad.txt"
    bad.write_text("3 1 1\n1 2 3\n2 x 4\n")
    result = subprocess.run([sys.executable, SCRIPTS / "sweep.py", bad, "1"],
                            capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 1
    assert result.stderr == f'sweep.py: {bad}:3: expected a vertex id, found "x"\n'
    assert not (tmp_path / "sweep.png").exists()


def test_dir_tree_writes_the_directory_as_a_tree(tmp_path):
    root = tmp_path / "root"
    (root / "a" / "b").mkdir(parents=True)
    (root / "a" / "b" / "three.bin").write_bytes(b"x" * 3 * 1024)
    (root / "a" / "half.bin").write_bytes(b"x" * 600)  # rounds up to 1 KiB
    (root / "one.bin").write_bytes(b"x" * 1000)
    (root / "empty").mkdir()
    path = tmp_path / "tree.txt"
    path.write_text(run(SCRIPTS / "dir_tree.py", root))
    tree = vorlin.Tree.read(path)
    assert tree.vertex_count == 7
    # one.bin and three.bin: 4 KiB together, four edges apart (via root, a and b).
    (a,) = tree.answer([(4, 4)], count=True, path=True)
    assert a.count == 1 and len(a.path) == 5
    assert tree.answer([(1, 1)], count=True)[0].count == 2  # root-one.bin, a-half.bin
