"""The key set's matrices as arrays: the bits `tembris show` prints, in key generation's
order, and arrays that cannot be written through."""
import numpy
import pytest

import tembris
from conftest import phrase_of, run_program, vector

# Two key sets: a known-answer one and one of another phrase and size.
KEY_SETS = [(2, phrase_of(2).decode()), (5, "a phrase of the module's own tests")]

BUILD_ORDER = ["key_Jumble", "replacement_rows", "key_M", "key_M_inverse", "key_I", "B", "A",
               "A_inverse", "A_expanded", "key_T_with_noise", "key_T_replaced",
               "key_T_to_be_jumbled", "public_key_K"]


def shown_matrices(groups, phrase):
    """Each matrix `tembris show` prints, as rows of digits under its label."""
    out = run_program("show", "-g", str(groups), "--phrase-env", "TEMBRIS_TEST_PHRASE",
                      *BUILD_ORDER, phrase=phrase).stdout.decode()
    matrices = {}
    rows = None
    for line in out.split("\n"):
        if line and set(line) <= {"0", "1"}:
            rows.append([int(c) for c in line])
        elif line:
            rows = matrices.setdefault(line.split(" ")[0], [])
    return {name: numpy.array(rows, dtype=numpy.uint8) for name, rows in matrices.items()}


@pytest.mark.parametrize("groups,phrase", KEY_SETS)
def test_every_matrix_is_the_one_show_prints(groups, phrase):
    ks = tembris.KeySet(groups, phrase)
    shown = shown_matrices(groups, phrase)
    assert ks.names == BUILD_ORDER
    assert sorted(shown) == sorted(BUILD_ORDER)
    for name in ks.names:
        array = ks[name]
        assert array.dtype == numpy.uint8 and array.ndim == 2, name
        assert numpy.array_equal(array, shown[name]), name


def test_shapes_follow_the_block_length():
    ks = tembris.KeySet(3, "shapes")
    L = 72
    assert (ks.groups, ks.block_bits, ks.block_bytes) == (3, L, 9)
    expected = {"public_key_K": (2 * L, L), "key_M": (L, L), "key_Jumble": (L // 2, 16),
                "A": (L // 3, L // 3), "B": (4 * L // 3, L), "A_expanded": (2 * L // 3, L)}
    for name, shape in expected.items():
        assert ks[name].shape == shape, name
    assert numpy.array_equal(ks["key_I"], numpy.eye(L, dtype=numpy.uint8))
    # key_M times its inverse over GF(2) is the identity.
    product = (ks["key_M"].astype(int) @ ks["key_M_inverse"].astype(int)) % 2
    assert numpy.array_equal(product, numpy.eye(L, dtype=int))


def test_arrays_cannot_be_written_through():
    ks = tembris.KeySet(1, "read only")
    K = ks["public_key_K"]
    assert not K.flags.writeable
    with pytest.raises(ValueError):
        K[0, 0] = 1 - K[0, 0]
    with pytest.raises(ValueError):
        K.setflags(write=True)
    # A copy is the caller's own; the key set is unchanged.
    mine = K.copy()
    mine[0, 0] ^= 1
    assert numpy.array_equal(ks["public_key_K"], K)
    assert ks.public_key_file() == tembris.KeySet(1, "read only").public_key_file()


def test_key_sets_from_key_files_hold_what_the_file_holds(known_key_sets):
    public = tembris.KeySet.from_public_key_file(vector("g4.pub"))
    assert public.names == ["public_key_K"]
    assert "public_key_K" in public and "key_M" not in public
    assert numpy.array_equal(public["public_key_K"], known_key_sets[4]["public_key_K"])
    private = tembris.KeySet.from_private_key_file(vector("g4.priv"))
    assert private.names == ["key_Jumble", "key_M_inverse", "A", "A_inverse", "A_expanded",
                             "key_T_with_noise", "public_key_K"]
    for name in private.names:
        assert numpy.array_equal(private[name], known_key_sets[4][name]), name
    assert private.private_key_file() == vector("g4.priv")


def test_an_unknown_name_is_a_key_error_naming_the_matrices():
    public = tembris.KeySet.from_public_key_file(vector("g1.pub"))
    with pytest.raises(KeyError) as raised:
        public["no_such_matrix"]
    assert raised.value.args[0] == "no matrix no_such_matrix in this key set; it holds public_key_K"
    with pytest.raises(KeyError) as raised:
        public["key_M"]
    assert "key_M" in raised.value.args[0]
