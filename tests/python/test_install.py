"""The package installs as Python users expect, offline, on the one CMake build: pip into a
virtual environment, and a wheel from python3 -m build."""
import os
import pathlib
import subprocess
import sys
import zipfile

import pytest

SOURCE = pathlib.Path(os.environ["TEMBRIS_SOURCE"])
VECTORS = pathlib.Path(os.environ["TEMBRIS_TEST_DATA"]) / "vectors"
# The build these tests run in, reused: nothing is built twice.
BUILD = pathlib.Path(os.environ["TEMBRIS_PROGRAM"]).parent


def environment(tmp_path):
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "MYPYPATH")}
    env.update(TEMBRIS_BUILD_DIR=str(BUILD), PIP_NO_CACHE_DIR="1", HOME=str(tmp_path))
    return env


# One test, one step after the other: setuptools keeps its steps in one folder of the checkout.
def test_pip_installs_into_a_venv_offline_and_build_makes_a_wheel(tmp_path):
    for needed in ("ensurepip", "setuptools", "wheel"):
        pytest.importorskip(needed)
    venv = tmp_path / "v"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                   check=True)
    env = environment(tmp_path)
    done = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-index",
                           "--no-build-isolation", str(SOURCE)], env=env, cwd=tmp_path,
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stdout + done.stderr
    script = ("import sys, tembris; print(tembris.__file__); "
              "phrase = open(sys.argv[1] + '/g1.phrase', 'rb').read().split(b'\\n')[0]; "
              "sys.stdout.flush(); "
              "assert tembris.KeySet(1, phrase).public_key_file() == "
              "open(sys.argv[1] + '/g1.pub', 'rb').read()")
    done = subprocess.run([str(venv / "bin" / "python"), "-c", script, str(VECTORS)], env=env,
                          cwd=tmp_path, capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith(str(venv / "lib")), done.stdout
    installed = pathlib.Path(done.stdout.strip()).parent
    assert {p.name for p in installed.iterdir()} >= {"__init__.py", "__init__.pyi", "py.typed"}

    if subprocess.run([sys.executable, "-c", "import build"], check=False).returncode != 0:
        pytest.skip("python3-build not installed")
    done = subprocess.run([sys.executable, "-m", "build", "--wheel", "--no-isolation",
                           "--outdir", str(tmp_path), str(SOURCE)], env=environment(tmp_path),
                          cwd=tmp_path, capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stdout + done.stderr
    wheels = list(tmp_path.glob("tembris-*.whl"))
    assert len(wheels) == 1
    names = set(zipfile.ZipFile(wheels[0]).namelist())
    assert {"tembris/__init__.py", "tembris/__init__.pyi", "tembris/py.typed"} <= names
    assert any(n.startswith("tembris/_engine.") and n.endswith(".so") for n in names)
