"""The known answers of tests/data/vectors through the module: key files, raw and framed
ciphertext, each framed file decrypted with the phrase, the private key and the attack."""
import pytest

import tembris
from conftest import GROUP_COUNTS, phrase_of, run_program, vector


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_key_files_are_the_known_ones(known_key_sets, groups):
    ks = known_key_sets[groups]
    assert ks.public_key_file() == vector(f"g{groups}.pub")
    assert ks.private_key_file() == vector(f"g{groups}.priv")


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_raw_ciphertext_is_the_known_one(known_key_sets, sample, groups):
    ks = known_key_sets[groups]
    assert ks.encrypt(sample, framed=False) == vector(f"g{groups}.cipher")
    assert ks.decrypt(vector(f"g{groups}.cipher"), framed=False) == vector(f"g{groups}.decrypted")
    # From the key files alone, the same bytes.
    public = tembris.KeySet.from_public_key_file(vector(f"g{groups}.pub"))
    assert public.encrypt(sample, framed=False) == vector(f"g{groups}.cipher")
    private = tembris.KeySet.from_private_key_file(vector(f"g{groups}.priv"))
    assert private.decrypt(vector(f"g{groups}.cipher"), framed=False) == vector(
        f"g{groups}.decrypted")


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_framed_ciphertext_is_the_known_one(known_key_sets, sample, groups):
    ks = known_key_sets[groups]
    assert ks.encrypt(sample) == vector(f"g{groups}.v2.tbr")
    assert ks.encrypt(b"") == vector(f"g{groups}.empty.v2.tbr")


@pytest.mark.parametrize("groups", GROUP_COUNTS)
@pytest.mark.parametrize("version", ["v1", "v2"])
def test_every_framed_file_decrypts_and_is_attacked(known_key_sets, sample, groups, version):
    private = tembris.KeySet.from_private_key_file(vector(f"g{groups}.priv"))
    attack = tembris.attack(vector(f"g{groups}.pub"))
    for name, plain in [(f"g{groups}.{version}.tbr", sample),
                        (f"g{groups}.empty.{version}.tbr", b"")]:
        framed = vector(name)
        assert known_key_sets[groups].decrypt(framed) == plain, name
        assert private.decrypt(framed) == plain, name
        assert attack.decrypt(framed) == plain, name


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_raw_ciphertext_is_attacked(sample, groups):
    attack = tembris.attack(vector(f"g{groups}.pub"))
    assert attack.decrypt(vector(f"g{groups}.cipher"), framed=False) == vector(
        f"g{groups}.decrypted")


@pytest.mark.parametrize("kind", [bytes, bytearray, memoryview])
def test_any_bytes_like_input_gives_the_same_bytes(known_key_sets, sample, kind):
    ks = known_key_sets[3]
    out = ks.encrypt(kind(sample), framed=False)
    assert type(out) is bytes and out == vector("g3.cipher")
    assert ks.decrypt(kind(vector("g3.v2.tbr"))) == sample
    assert tembris.KeySet.from_public_key_file(kind(vector("g3.pub"))).public_key_file() == \
        vector("g3.pub")


@pytest.mark.parametrize("groups", GROUP_COUNTS)
def test_framed_files_of_every_short_length_are_the_command_lines(known_key_sets, groups,
                                                                   tmp_path):
    ks = known_key_sets[groups]
    attack = tembris.attack(ks.public_key_file())
    lengths = range(3 * ks.block_bytes + 2)
    plain = bytes((7 * i + 1) % 256 for i in lengths)
    for n in lengths:
        framed = ks.encrypt(plain[:n])
        assert ks.decrypt(framed) == plain[:n], n
        assert attack.decrypt(framed) == plain[:n], n
    # A plaintext of whole blocks leaves no part block: its trailer still sums every byte.
    for n in (ks.block_bytes, 2 * ks.block_bytes, 2 * ks.block_bytes + 1):
        (tmp_path / "plain").write_bytes(plain[:n])
        done = run_program("encrypt", "-g", str(groups), "--phrase-env", "TEMBRIS_TEST_PHRASE",
                           "-o", "-", str(tmp_path / "plain"), phrase=phrase_of(groups).decode())
        assert ks.encrypt(plain[:n]) == done.stdout, n


@pytest.mark.parametrize("jobs", [1, 2, 7, 64])
def test_the_job_count_never_changes_a_byte(known_key_sets, jobs):
    ks = known_key_sets[5]
    # Several of the pump's buffers, and a part block at the end.
    plain = bytes(range(256)) * 12289 + b"tail"
    cipher = ks.encrypt(plain, framed=False, jobs=1)
    assert ks.encrypt(plain, framed=False, jobs=jobs) == cipher
    assert ks.decrypt(cipher, framed=False, jobs=jobs) == plain + bytes(len(cipher) - len(plain))
    framed = ks.encrypt(plain, jobs=jobs)
    assert framed == ks.encrypt(plain, jobs=1)
    assert ks.decrypt(framed, jobs=jobs) == plain
    attack = tembris.attack(ks.public_key_file())
    assert attack.decrypt(framed, jobs=jobs) == plain
