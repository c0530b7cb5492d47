"""docs/python.md runs as written: its Python blocks, one after another in one namespace, as
a notebook runs its cells."""
import contextlib
import io
import os
import pathlib
import re

import pytest

DOC = pathlib.Path(os.environ["TEMBRIS_SOURCE"]) / "docs" / "python.md"


def python_blocks():
    return re.findall(r"^```python\n(.*?)^```$", DOC.read_text(), flags=re.S | re.M)


def test_the_walk_through_runs_as_written(tmp_path, monkeypatch):
    blocks = python_blocks()
    assert len(blocks) >= 8
    monkeypatch.chdir(tmp_path)
    namespace = {"__name__": "__notebook__"}
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        for number, block in enumerate(blocks, 1):
            try:
                exec(compile(block, f"{DOC.name} block {number}", "exec"), namespace)
            except Exception as failure:
                pytest.fail(f"block {number} of {DOC.name} fails: {failure!r}\n{block}")
    printed = out.getvalue()
    # What the walk's comments say the blocks print.
    assert printed.startswith("2 48 6\n")
    assert "alice.pub is not a public-key file: it ends inside a key" in printed
    assert "tembris.attack" in printed
    assert "staircase: True" in printed
