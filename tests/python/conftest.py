"""Shared fixtures of the module's tests: the known answers and the built program."""
import os
import pathlib
import subprocess

import pytest

import tembris

DATA = pathlib.Path(os.environ["TEMBRIS_TEST_DATA"])
VECTORS = DATA / "vectors"
GROUP_COUNTS = [1, 2, 3, 4, 5]


def vector(name):
    return (VECTORS / name).read_bytes()


def phrase_of(groups):
    """The known-answer phrase: the line without its line feed."""
    return vector(f"g{groups}.phrase").split(b"\n")[0]


@pytest.fixture(scope="session")
def known_key_sets():
    return {g: tembris.KeySet(g, phrase_of(g)) for g in GROUP_COUNTS}


@pytest.fixture(scope="session")
def sample():
    return vector("sample.plain")


def run_program(*arguments, phrase=None, check=True):
    """The command-line program with the phrase in its environment; its standard output."""
    env = dict(os.environ)
    command = [os.environ["TEMBRIS_PROGRAM"], *arguments]
    if phrase is not None:
        env["TEMBRIS_TEST_PHRASE"] = phrase
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          check=False)
    if check and done.returncode != 0:
        raise AssertionError(f"{command} ended with {done.returncode}: {done.stderr!r}")
    return done
