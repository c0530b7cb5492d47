# The package tembris: the compiled engine (tembris._engine) with the manners of Python.
#
# A key set is a Mapping from matrix name to array, every callable has a Python signature,
# key sets and attacks pickle, and what a person wants to look at shows itself in a notebook.
# The engine holds every rule and every text (its docstrings too); this file only arranges
# its calls.
from collections.abc import Iterator, Mapping
from typing import Any

import numpy

from tembris import _engine
from tembris._engine import AttackStep, AttackTrace, Error, PeelingStep, Trace, __version__

__doc__ = _engine.__doc__
__all__ = ["Attack", "AttackStep", "AttackTrace", "Error", "KeySet", "PeelingStep", "Picture",
           "Trace", "attack", "bits", "from_bits"]

for _record in (AttackStep, AttackTrace, Error, PeelingStep, Trace):
    _record.__module__ = __name__


def _documented(engine_function: Any) -> Any:
    """Gives the decorated function the docstring of the engine's function it calls."""
    def take(function: Any) -> Any:
        function.__doc__ = engine_function.__doc__
        return function
    return take


_Engine = _engine.KeySet
# What a bytes argument may be: an object with the buffer protocol whose items are bytes.
_BytesLike = bytes | bytearray | memoryview | numpy.ndarray


@_documented(_engine.bits)
def bits(data: _BytesLike) -> numpy.ndarray:
    return _engine.bits(data)


@_documented(_engine.from_bits)
def from_bits(bits: numpy.ndarray) -> bytes:
    return _engine.from_bits(bits)


class Picture:
    """One key matrix as a picture: `svg` is the file `tembris show --format svg` writes for
    it, and a notebook shows it."""

    __slots__ = {"name": "the matrix's name", "svg": "the picture, an SVG file's text"}

    def __init__(self, name: str, svg: str) -> None:
        self.name = name
        self.svg = svg

    def _repr_svg_(self) -> str:
        return self.svg

    def __repr__(self) -> str:
        return f"<tembris.Picture of {self.name}>"


class KeySet(Mapping):  # type: ignore[type-arg]
    __doc__ = _Engine.__doc__
    __slots__ = ("_keys", "_names", "_arrays", "_file")
    # Equal key sets hold equal arrays, which may change hands: a key set is no dict key.
    __hash__ = None  # type: ignore[assignment]

    def __init__(self, groups: int, phrase: str | bytes) -> None:
        self._hold(_Engine(groups, phrase), None)

    __init__.__doc__ = _Engine.__init__.__doc__

    def _hold(self, keys: Any, file: bytes | None) -> None:
        self._keys = keys
        self._names = tuple(keys.names)
        self._arrays: dict[str, Any] = {}
        # The key file it was read from, as it pickles.
        self._file = file

    @staticmethod
    @_documented(_Engine.from_public_key_file)
    def from_public_key_file(data: _BytesLike, name: str = "data") -> "KeySet":
        keys = _Engine.from_public_key_file(data, name)
        made = KeySet.__new__(KeySet)
        made._hold(keys, bytes(memoryview(data)))
        return made

    @staticmethod
    @_documented(_Engine.from_private_key_file)
    def from_private_key_file(data: _BytesLike, name: str = "data") -> "KeySet":
        keys = _Engine.from_private_key_file(data, name)
        made = KeySet.__new__(KeySet)
        made._hold(keys, bytes(memoryview(data)))
        return made

    groups = property(lambda self: self._keys.groups, doc=_Engine.groups.__doc__)
    block_bits = property(lambda self: self._keys.block_bits, doc=_Engine.block_bits.__doc__)
    block_bytes = property(lambda self: self._keys.block_bytes, doc=_Engine.block_bytes.__doc__)
    names = property(lambda self: list(self._names), doc=_Engine.names.__doc__)
    jumble = property(lambda self: self._keys.jumble, doc=_Engine.jumble.__doc__)

    @_documented(_Engine.matrix)
    def __getitem__(self, name: str) -> numpy.ndarray:
        try:
            return self._arrays[name]
        except (KeyError, TypeError):
            pass
        if not isinstance(name, str):
            raise KeyError(name)
        array = self._arrays[name] = self._keys.matrix(name)
        return array

    def __contains__(self, name: object) -> bool:
        return isinstance(name, str) and name in self._names

    def __iter__(self) -> Iterator[str]:
        return iter(self._names)

    def __len__(self) -> int:
        return len(self._names)

    def _ipython_key_completions_(self) -> list[str]:
        return list(self._names)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Mapping):
            return NotImplemented
        return set(self._names) == set(other.keys()) and all(
            numpy.array_equal(self[n], other[n]) for n in self._names)

    @_documented(_Engine.picture_svg)
    def picture(self, name: str) -> Picture:
        return Picture(name, self._keys.picture_svg(name))

    @_documented(_Engine.public_key_file)
    def public_key_file(self) -> bytes:
        return self._keys.public_key_file()

    @_documented(_Engine.private_key_file)
    def private_key_file(self) -> bytes:
        return self._keys.private_key_file()

    @_documented(_Engine.encrypt)
    def encrypt(self, data: _BytesLike, *, framed: bool = True, jobs: int | None = None) -> bytes:
        return self._keys.encrypt(data, framed, jobs)

    @_documented(_Engine.decrypt)
    def decrypt(self, data: _BytesLike, *, framed: bool = True, jobs: int | None = None,
                name: str = "data") -> bytes:
        return self._keys.decrypt(data, framed, jobs, name)

    @_documented(_Engine.encrypt_blocks)
    def encrypt_blocks(self, blocks: numpy.ndarray) -> numpy.ndarray:
        return self._keys.encrypt_blocks(blocks)

    @_documented(_Engine.decrypt_blocks)
    def decrypt_blocks(self, blocks: numpy.ndarray) -> numpy.ndarray:
        return self._keys.decrypt_blocks(blocks)

    @_documented(_Engine.trace)
    def trace(self, block: _BytesLike | None = None) -> Trace:
        return self._keys.trace(block)

    def _repr_html_(self) -> str:
        return self._keys.html()

    def __repr__(self) -> str:
        return self._keys.__repr__()

    def __reduce__(self) -> tuple[Any, ...]:
        if self._file is None:
            return (KeySet, (self.groups, self._keys._phrase))
        if self._keys._can_decrypt:
            return (KeySet.from_private_key_file, (self._file,))
        return (KeySet.from_public_key_file, (self._file,))


for _made in (KeySet.from_public_key_file, KeySet.from_private_key_file):
    _made.__annotations__["return"] = KeySet

_EngineAttack = _engine.Attack


class Attack:
    __doc__ = _EngineAttack.__doc__
    __slots__ = ("_attack", "_file")

    def __init__(self, /, *arguments: Any, **keywords: Any) -> None:
        # Made by tembris.attack alone, as the engine's own class is.
        _EngineAttack(*arguments, **keywords)

    groups = property(lambda self: self._attack.groups, doc=_EngineAttack.groups.__doc__)
    block_bytes = property(lambda self: self._attack.block_bytes,
                           doc=_EngineAttack.block_bytes.__doc__)
    view = property(lambda self: self._attack.view, doc=_EngineAttack.view.__doc__)
    order = property(lambda self: self._attack.order, doc=_EngineAttack.order.__doc__)

    @_documented(_EngineAttack.decrypt)
    def decrypt(self, data: _BytesLike, *, framed: bool = True, jobs: int | None = None,
                name: str = "data") -> bytes:
        return self._attack.decrypt(data, framed, jobs, name)

    @_documented(_EngineAttack.decrypt_blocks)
    def decrypt_blocks(self, blocks: numpy.ndarray) -> numpy.ndarray:
        return self._attack.decrypt_blocks(blocks)

    @_documented(_EngineAttack.trace)
    def trace(self, ciphertext_block: _BytesLike) -> AttackTrace:
        return self._attack.trace(ciphertext_block)

    def _repr_svg_(self) -> str:
        return self._attack.view_svg()

    def __repr__(self) -> str:
        return self._attack.__repr__()

    def __reduce__(self) -> tuple[Any, ...]:
        return (attack, (self._file,))


@_documented(_engine.attack)
def attack(public_key_file: _BytesLike, name: str = "data") -> Attack:
    made = Attack.__new__(Attack)
    made._attack = _engine.attack(public_key_file, name)
    made._file = bytes(memoryview(public_key_file))
    return made
