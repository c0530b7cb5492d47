"""The package's stub says what the package holds, as mypy.stubtest judges it against the
running package; mypy finds it (PEP 561) with only the package on the path; and everything
public has a docstring and a signature in Python's types."""
import inspect
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

import tembris

SOURCE = pathlib.Path(os.environ["TEMBRIS_SOURCE"])
PACKAGE = pathlib.Path(tembris.__file__).parent
ALLOWLIST = SOURCE / "tests" / "python" / "stubtest_allowlist.txt"


def only_the_package(tmp_path):
    """An environment whose path holds the package's folder and nothing of this checkout."""
    env = {k: v for k, v in os.environ.items() if k not in ("MYPYPATH", "PYTHONPATH")}
    env["PYTHONPATH"] = str(PACKAGE.parent)
    env["MYPY_CACHE_DIR"] = str(tmp_path / "cache")
    return env


def mypy_available():
    return subprocess.run([sys.executable, "-c", "import mypy"], check=False).returncode == 0


needs_mypy = pytest.mark.skipif(not mypy_available(), reason="mypy (python3-mypy) not installed")


@needs_mypy
def test_stubtest_finds_the_stub_and_the_package_agree(tmp_path):
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "tembris", "--allowlist",
                           str(ALLOWLIST)], env=only_the_package(tmp_path), cwd=tmp_path,
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stdout + done.stderr


# What a notebook writes, typed as mypy --strict wants it; the last lines are mistakes the
# types must catch.
NOTEBOOK = """
    import collections.abc
    import numpy
    import tembris

    ks = tembris.KeySet(2, "my own phrase")
    K: numpy.typing.NDArray[numpy.uint8] = ks["public_key_K"]
    names: list[str] = [name for name in ks]
    assert isinstance(ks, collections.abc.Mapping)
    sealed: bytes = ks.encrypt(b"letter", jobs=1)
    blocks = ks.encrypt_blocks(tembris.bits(b"TEMBRI").reshape(1, ks.block_bits))
    plain: bytes = tembris.from_bits(ks.decrypt_blocks(blocks).ravel())
    trace: tembris.Trace = ks.trace()
    step: tembris.PeelingStep = trace.steps[0]
    attack: tembris.Attack = tembris.attack(ks.public_key_file())
    picture: tembris.Picture = ks.picture("key_M")
    order: list[int] = attack.order
    group: int = ks.jumble[0]
    """


@needs_mypy
def test_mypy_strict_takes_a_notebook_and_catches_its_mistakes(tmp_path):
    good = tmp_path / "good.py"
    good.write_text(textwrap.dedent(NOTEBOOK))
    bad = tmp_path / "bad.py"
    bad.write_text(textwrap.dedent(NOTEBOOK) + 'wrong: str = ks.encrypt(b"x")\n'
                   "tembris.Trace()\n")
    env = only_the_package(tmp_path)
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", str(good), str(bad)],
                          env=env, cwd=tmp_path, capture_output=True, text=True, check=False)
    errors = [line for line in done.stdout.splitlines() if ": error:" in line]
    assert all(line.startswith("bad.py") for line in errors), done.stdout
    assert len(errors) == 2, done.stdout
    assert "good.py" not in done.stdout


def test_only_a_key_set_is_made_by_calling_its_class():
    for record in (tembris.Trace, tembris.PeelingStep, tembris.Attack, tembris.AttackStep,
                   tembris.AttackTrace):
        with pytest.raises(TypeError):
            record()


def public_callables():
    for name in tembris.__all__:
        value = getattr(tembris, name)
        yield name, value
        if inspect.isclass(value) and not issubclass(value, Exception):
            for member, attribute in vars(value).items():
                if not member.startswith("_") or member == "__getitem__":
                    yield f"{name}.{member}", getattr(value, member)


def test_everything_public_has_a_docstring():
    assert tembris.__doc__
    for name, value in public_callables():
        assert inspect.getdoc(value), name


def test_signatures_name_python_types():
    seen = {}
    for name, value in public_callables():
        if callable(value) and not inspect.isclass(value) or name == "KeySet":
            text = str(inspect.signature(value))
            assert "handle" not in text and "object" not in text, (name, text)
            seen[name] = text
    assert seen["KeySet"] == "(groups: int, phrase: str | bytes) -> None"
    assert seen["KeySet.encrypt"] == ("(self, data: bytes | bytearray | memoryview | numpy.ndarray, "
                                      "*, framed: bool = True, jobs: int | None = None) -> bytes")
    assert seen["KeySet.trace"].endswith("-> tembris.Trace")
    assert seen["attack"].endswith("-> tembris.Attack")
    assert "__version__" not in seen


def test_docstrings_take_their_numbers_from_the_layers():
    text = tembris.KeySet.__init__.__doc__
    assert "(1 to 5) groups of 24 bits" in text
    assert "Only the first 254 bytes of the key phrase count" in text
