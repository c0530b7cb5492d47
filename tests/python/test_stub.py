"""The stub tembris.pyi names what the module holds: every public function, class, method and
property, and nothing it lacks; and every one of them has a docstring."""
import ast
import inspect
import os
import pathlib

import tembris

STUB = pathlib.Path(os.environ["TEMBRIS_SOURCE"]) / "python" / "tembris.pyi"


def stub_names():
    tree = ast.parse(STUB.read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            # pybind11 gives every class an __init__, one that refuses when none is defined.
            names[node.name] = {n.name for n in node.body
                                if isinstance(n, ast.FunctionDef) and n.name != "__init__"}
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = None
        elif isinstance(node, ast.AnnAssign) and node.target.id.startswith("__"):
            names[node.target.id] = None
    return names


def module_names():
    names = {}
    for name, value in vars(tembris).items():
        if name.startswith("_") and name != "__version__":
            continue
        if inspect.isclass(value):
            names[name] = {m for m in vars(value)
                           if not m.startswith("_") or m in ("__getitem__", "__contains__")}
            if issubclass(value, Exception):
                names[name] = set()
        else:
            names[name] = None
    return names


def test_the_stub_names_exactly_what_the_module_holds():
    assert stub_names() == module_names()


def test_only_a_key_set_is_made_by_calling_its_class():
    assert "def __init__(self, groups: int, phrase: Union[str, bytes])" in STUB.read_text()
    for record in (tembris.Trace, tembris.PeelingStep, tembris.Attack, tembris.AttackStep,
                   tembris.AttackTrace):
        try:
            record()
        except TypeError:
            continue
        raise AssertionError(f"{record.__name__}() made a record from nothing")


def test_everything_public_has_a_docstring():
    assert tembris.__doc__
    for name, members in module_names().items():
        value = getattr(tembris, name)
        if name != "__version__":
            assert value.__doc__, name
        for member in members or ():
            if member != "__contains__":
                assert getattr(value, member).__doc__, f"{name}.{member}"
