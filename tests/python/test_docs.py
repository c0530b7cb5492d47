"""docs/python.md runs as written: its Python blocks, one after another in one namespace, and
as the cells of a Jupyter notebook on Debian's ipykernel, with the pictures in its outputs."""
import contextlib
import io
import json
import os
import pathlib
import re
import sys

import pytest

DOC = pathlib.Path(os.environ["TEMBRIS_SOURCE"]) / "docs" / "python.md"


def python_blocks():
    return re.findall(r"^```python\n(.*?)^```$", DOC.read_text(), flags=re.S | re.M)


def check_printed(printed):
    # What the walk's comments say the blocks print.
    assert printed.startswith("2 48 6\n")
    assert "public_key_K = jumble((replacement_rows + key_T_with_noise) key_M) over GF(2)\n" \
        in printed
    assert "[0 0 1 0 1 0 1 0] b'TEMBRI'\n" in printed
    assert "\n48\n" in printed
    assert "data must be bytes, not an array of 8-byte items; tembris.from_bits turns bits " \
        "into bytes\n" in printed
    assert "alice.pub is not a public-key file: it ends inside a key" in printed
    assert "tembris.attack" in printed
    assert "staircase: True" in printed


def test_the_walk_through_runs_as_written(tmp_path, monkeypatch):
    blocks = python_blocks()
    assert len(blocks) >= 8
    assert not any("matplotlib.use" in block for block in blocks)
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("MPLBACKEND", "Agg")
    namespace = {"__name__": "__notebook__"}
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        for number, block in enumerate(blocks, 1):
            try:
                exec(compile(block, f"{DOC.name} block {number}", "exec"), namespace)
            except Exception as failure:
                pytest.fail(f"block {number} of {DOC.name} fails: {failure!r}\n{block}")
    check_printed(out.getvalue())


def notebook_of_the_walk():
    import nbformat
    cells = []
    for part in re.split(r"^(```python\n.*?^```)$", DOC.read_text(), flags=re.S | re.M):
        if part.startswith("```python\n"):
            cells.append(nbformat.v4.new_code_cell(part[len("```python\n"):-len("```")]))
        elif part.strip():
            cells.append(nbformat.v4.new_markdown_cell(part.strip()))
    return nbformat.v4.new_notebook(cells=cells)


def test_the_walk_through_runs_as_a_notebook(tmp_path, monkeypatch):
    nbclient = pytest.importorskip("nbclient")
    pytest.importorskip("ipykernel")
    # A kernel of this interpreter, with this build's package on its path (the environment).
    kernel_folder = tmp_path / "kernels" / "tembris-test"
    kernel_folder.mkdir(parents=True)
    (kernel_folder / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "tembris test", "language": "python"}))
    monkeypatch.setenv("JUPYTER_PATH", str(tmp_path))
    monkeypatch.setenv("JUPYTER_RUNTIME_DIR", str(tmp_path / "runtime"))
    # A backend that draws without a screen, set from outside as a notebook server would.
    monkeypatch.setenv("MPLBACKEND", "module://matplotlib_inline.backend_inline")
    notebook = notebook_of_the_walk()
    client = nbclient.NotebookClient(notebook, kernel_name="tembris-test", timeout=300,
                                     resources={"metadata": {"path": str(tmp_path)}})
    client.execute()
    printed = ""
    shown = []
    for cell in notebook.cells:
        for output in cell.get("outputs", []):
            assert output["output_type"] != "error", output
            if output["output_type"] == "stream" and output["name"] == "stdout":
                printed += output["text"]
            if output["output_type"] in ("execute_result", "display_data"):
                shown.extend(output["data"])
    check_printed(printed)
    # The matrix's picture and the trace's worked block, shown by the notebook itself.
    assert "image/svg+xml" in shown
    assert "text/html" in shown
