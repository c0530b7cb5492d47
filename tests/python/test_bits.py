"""Bits and bytes: tembris.bits and from_bits in the cipher's order (least significant bit of
each byte first), and blocks of bits through encryption, decryption and the attack, equal to
the raw bytes path block by block."""
import numpy
import pytest

import tembris
from conftest import GROUP_COUNTS, vector


def test_bits_are_least_significant_first_as_in_every_trace():
    assert tembris.bits(b"\x01\x80").tolist() == [1] + [0] * 14 + [1]
    ks = tembris.KeySet(2, "p")
    trace = ks.trace(b"TEMBRI")
    assert numpy.array_equal(tembris.bits(b"TEMBRI"), trace.vectors["unpadded_plain_text"])
    assert numpy.array_equal(tembris.bits(b"TEMBRI"),
                             numpy.unpackbits(numpy.frombuffer(b"TEMBRI", numpy.uint8),
                                              bitorder="little"))
    cipher = ks.encrypt(b"TEMBRI", framed=False)
    assert numpy.array_equal(tembris.bits(cipher), trace.vectors["encrypted_text"])


@pytest.mark.parametrize("data", [b"", b"\x00", bytes(range(256)), bytearray(b"abc"),
                                  memoryview(b"xyz"), numpy.frombuffer(b"uint8", numpy.uint8)],
                         ids=["empty", "zero", "every_byte", "bytearray", "memoryview", "uint8"])
def test_from_bits_undoes_bits(data):
    bits = tembris.bits(data)
    assert bits.dtype == numpy.uint8 and bits.shape == (8 * len(bytes(data)),)
    assert tembris.from_bits(bits) == bytes(data)
    assert tembris.from_bits(bits.astype(bool)) == bytes(data)
    assert tembris.from_bits(bits.astype(numpy.int64).tolist()) == bytes(data)


@pytest.mark.parametrize("bits,error,text", [
    ([1, 0, 1], ValueError, "bits must be one row of whole bytes (a multiple of 8 bits), "
                            "not shape (3,)"),
    ([[0] * 8], ValueError, "bits must be one row of whole bytes (a multiple of 8 bits), "
                            "not shape (1, 8)"),
    ([2] + [0] * 7, ValueError, "bits must hold only 0 and 1"),
    ([-1] + [0] * 7, ValueError, "bits must hold only 0 and 1"),
    ([0.0] * 8, TypeError, "bits must be an array of integers or bools, not float64"),
])
def test_from_bits_refuses_what_is_no_bytes(bits, error, text):
    with pytest.raises(error) as raised:
        tembris.from_bits(bits)
    assert str(raised.value) == text


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_blocks_of_bits_are_the_known_raw_ciphertext(known_key_sets, sample, groups):
    ks = known_key_sets[groups]
    padded = sample + bytes(-len(sample) % ks.block_bytes)
    blocks = tembris.bits(padded).reshape(-1, ks.block_bits)
    cipher = ks.encrypt_blocks(blocks)
    assert cipher.dtype == numpy.uint8 and cipher.shape == blocks.shape
    assert tembris.from_bits(cipher.ravel()) == vector(f"g{groups}.cipher")
    assert numpy.array_equal(ks.decrypt_blocks(cipher), blocks)
    attack = tembris.attack(ks.public_key_file())
    assert numpy.array_equal(attack.decrypt_blocks(cipher), blocks)


@pytest.mark.parametrize("dtype", [bool, numpy.int8, numpy.uint16, numpy.int64])
def test_blocks_of_any_integer_or_bool_type_give_the_same_bits(dtype):
    ks = tembris.KeySet(1, "p")
    blocks = tembris.bits(b"abcdefghi").reshape(3, 24)
    expected = ks.encrypt_blocks(blocks)
    assert numpy.array_equal(ks.encrypt_blocks(blocks.astype(dtype)), expected)
    # A strided view is taken as the blocks it shows.
    assert numpy.array_equal(ks.encrypt_blocks(numpy.asfortranarray(blocks)), expected)
    assert ks.encrypt_blocks(numpy.zeros((0, 24), dtype)).shape == (0, 24)


@pytest.mark.parametrize("blocks,error,text", [
    (numpy.full((2, 24), 2), ValueError, "blocks must hold only 0 and 1"),
    (numpy.full((2, 24), 256), ValueError, "blocks must hold only 0 and 1"),
    (numpy.zeros((2, 25), numpy.uint8), ValueError,
     "blocks must be N blocks x 24 bits, not shape (2, 25)"),
    (numpy.zeros(24, numpy.uint8), ValueError,
     "blocks must be N blocks x 24 bits, not shape (24,)"),
    (numpy.zeros((1, 24)), TypeError, "blocks must be an array of integers or bools, not float64"),
])
def test_blocks_that_are_no_blocks_are_refused(blocks, error, text):
    ks = tembris.KeySet(1, "p")
    attack = tembris.attack(ks.public_key_file())
    for call in (ks.encrypt_blocks, ks.decrypt_blocks, attack.decrypt_blocks):
        with pytest.raises(error) as raised:
            call(blocks)
        assert str(raised.value) == text


def test_a_public_key_encrypts_blocks_and_does_not_decrypt_them():
    public = tembris.KeySet.from_public_key_file(vector("g1.pub"))
    blocks = tembris.bits(b"abc").reshape(1, 24)
    assert tembris.from_bits(public.encrypt_blocks(blocks).ravel()) == \
        public.encrypt(b"abc", framed=False)
    with pytest.raises(tembris.Error):
        public.decrypt_blocks(blocks)


def test_an_array_of_wide_items_is_no_bytes_but_uint8_is():
    ks = tembris.KeySet(1, "p")
    trace = ks.trace(b"abc")
    wide = trace.vectors["plain_text"].astype(numpy.int64)
    with pytest.raises(TypeError) as raised:
        ks.encrypt(wide)
    assert str(raised.value) == ("data must be bytes, not an array of 8-byte items; "
                                 "tembris.from_bits turns bits into bytes")
    with pytest.raises(TypeError) as raised:
        ks.decrypt(numpy.zeros(4, numpy.uint16), framed=False)
    assert "not an array of 2-byte items" in str(raised.value)
    with pytest.raises(TypeError):
        tembris.attack(numpy.zeros(4, numpy.int32))
    # The helper's way, and a uint8 array taken as the bytes it holds.
    assert ks.encrypt(tembris.from_bits(trace.vectors["unpadded_plain_text"]),
                      framed=False) == ks.encrypt(b"abc", framed=False)
    assert ks.encrypt(numpy.frombuffer(b"abc", numpy.uint8), framed=False) == \
        ks.encrypt(b"abc", framed=False)
