"""The module's refusals: tembris.Error (a ValueError) with the command line's reasons, named
as the module names its arguments and data."""
import os
import re
import warnings

import numpy
import pytest

import tembris
from conftest import run_program, vector


def error_text(call):
    with pytest.raises(tembris.Error) as raised:
        call()
    return str(raised.value)


def test_error_is_a_value_error():
    assert issubclass(tembris.Error, ValueError)
    assert tembris.Error.__doc__


@pytest.mark.parametrize("groups,text", [
    (0, "groups: Value 0 not in range 1 to 5"),
    (6, "groups: Value 6 not in range 1 to 5"),
    (-1, "groups: Value -1 not in range 1 to 5"),
    (10**30, f"groups: Value {10**30} not in range 1 to 5"),
])
def test_a_count_outside_one_to_five_is_refused(groups, text):
    assert error_text(lambda: tembris.KeySet(groups, "phrase")) == text


def test_the_count_keeps_the_command_lines_wording():
    done = run_program("keygen", "-g", "6", "--phrase-env", "TEMBRIS_TEST_PHRASE", "-o",
                       os.devnull, phrase="phrase", check=False)
    assert done.returncode == 2
    cli = done.stderr.decode().strip()
    module = error_text(lambda: tembris.KeySet(6, "phrase"))
    assert cli.endswith(module.removeprefix("groups"))


@pytest.mark.parametrize("phrase,text", [
    ("", "the key phrase is empty"),
    (b"", "the key phrase is empty"),
    ("two\nlines", "the key phrase holds a line end"),
    (b"ends in a line end\n", "the key phrase holds a line end"),
    ("a\0b", "the key phrase holds a zero byte"),
    (b"\0", "the key phrase holds a zero byte"),
])
def test_a_phrase_no_front_end_could_read_is_refused(phrase, text):
    assert error_text(lambda: tembris.KeySet(1, phrase)) == text


def test_arguments_of_the_wrong_type_are_type_errors():
    with pytest.raises(TypeError):
        tembris.KeySet("3", "phrase")
    with pytest.raises(TypeError):
        tembris.KeySet(3, 12345)
    ks = tembris.KeySet(1, "phrase")
    with pytest.raises(TypeError):
        ks.encrypt("a str is no bytes")
    with pytest.raises(TypeError):
        tembris.KeySet.from_public_key_file("g1.pub")


@pytest.mark.parametrize("count", [numpy.int64(2), numpy.uint8(2), numpy.int16(2)])
def test_counts_and_jobs_take_numpys_integers(count):
    ks = tembris.KeySet(count, "phrase")
    assert ks == tembris.KeySet(2, "phrase")
    assert ks.encrypt(b"abc", jobs=count) == ks.encrypt(b"abc", jobs=2)
    assert error_text(lambda: tembris.KeySet(numpy.int64(6), "p")) == \
        "groups: Value 6 not in range 1 to 5"


@pytest.mark.parametrize("value", [True, False, numpy.bool_(True)])
def test_a_bool_is_no_count(value):
    name = type(value).__name__
    with pytest.raises(TypeError) as raised:
        tembris.KeySet(value, "phrase")
    assert str(raised.value) == f"groups must be an int, not {name}"
    ks = tembris.KeySet(1, "phrase")
    for call in (lambda: ks.encrypt(b"abc", jobs=value), lambda: ks.decrypt(b"abc", jobs=value),
                 lambda: tembris.attack(ks.public_key_file()).decrypt(b"abc", jobs=value)):
        with pytest.raises(TypeError) as raised:
            call()
        assert str(raised.value) == f"jobs must be an int, not {name}"


@pytest.mark.parametrize("phrase,position", [("\ud800", 0), ("abc\udcff", 3),
                                             (os.fsdecode(b"caf\xe9"), 3)])
def test_a_phrase_with_a_lone_surrogate_names_its_position(phrase, position):
    assert error_text(lambda: tembris.KeySet(1, phrase)) == \
        f"phrase: position {position} cannot be written in UTF-8 (a lone surrogate)"


def test_only_the_first_254_bytes_count_with_a_warning():
    base = "é" * 127  # 254 bytes of UTF-8
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        exact = tembris.KeySet(2, base)
    with pytest.warns(UserWarning) as caught:
        longer = tembris.KeySet(2, base + "and more")
    assert [str(w.message) for w in caught] == ["only the first 254 bytes of the key phrase count"]
    assert longer.public_key_file() == exact.public_key_file()
    # A str is its UTF-8 bytes.
    assert tembris.KeySet(2, base.encode()).public_key_file() == exact.public_key_file()


def test_the_warning_is_the_command_lines():
    done = run_program("keygen", "-g", "1", "--phrase-env", "TEMBRIS_TEST_PHRASE", "-o",
                       "-", phrase="x" * 255)
    with pytest.warns(UserWarning) as caught:
        tembris.KeySet(1, "x" * 255)
    assert done.stderr.decode() == f"tembris: warning: {caught[0].message}\n"


@pytest.mark.parametrize("jobs", [0, 65, -3])
def test_a_job_count_outside_one_to_64_is_refused(jobs):
    ks = tembris.KeySet(1, "phrase")
    text = f"jobs: Value {jobs} not in range 1 to 64"
    assert error_text(lambda: ks.encrypt(b"abc", jobs=jobs)) == text
    assert error_text(lambda: ks.decrypt(b"abc", framed=False, jobs=jobs)) == text


def bad_key_files():
    pub, priv = vector("g2.pub"), vector("g2.priv")
    return {
        "empty": b"",
        "cut_header": pub[:5],
        "cut_key": pub[:100],
        "bytes_after": pub + b"\0",
        "other_shape": b"\x05\x00" + pub[2:],
        "private_as_public": priv,
        "public_as_private": pub,
        "cut_private": priv[:-1],
    }


@pytest.mark.parametrize("case", sorted(bad_key_files()))
def test_bad_key_files_get_the_command_lines_reason(case, tmp_path):
    data = bad_key_files()[case]
    path = tmp_path / "alice.key"
    path.write_bytes(data)
    private = case.endswith("private")
    if private:
        reading = lambda name: tembris.KeySet.from_private_key_file(data, name=name)
        command = ["decrypt", "--raw", "--private-key", str(path)]
    else:
        reading = lambda name: tembris.KeySet.from_public_key_file(data, name=name)
        command = ["encrypt", "-k", str(path)]
    done = run_program(*command, "-o", str(tmp_path / "out"), os.devnull, check=False)
    assert done.returncode == 1
    assert done.stderr.decode() == f"tembris: {error_text(lambda: reading(str(path)))}\n"
    # Named "data" unless told otherwise.
    assert error_text(lambda: reading("data")).startswith(
        "data is not a private-key file: " if private else "data is not a public-key file: ")


def test_a_private_key_file_given_as_a_public_one_is_named_for_what_it_is():
    text = "alice.priv is not a public-key file: it is a private-key file"
    priv = vector("g2.priv")
    assert error_text(lambda: tembris.KeySet.from_public_key_file(priv, name="alice.priv")) == text
    assert error_text(lambda: tembris.attack(priv, name="alice.priv")) == text
    # Cut, it is no private-key file either: only bytes after a public key.
    assert error_text(lambda: tembris.attack(priv[:-1])).endswith("it has bytes after its keys")


def test_the_issues_example_refusal():
    text = error_text(lambda: tembris.KeySet.from_public_key_file(vector("g1.pub")[:-3]))
    assert text == "data is not a public-key file: it ends inside a key"


def test_a_public_key_does_not_decrypt_and_names_the_way_that_does():
    public = tembris.KeySet.from_public_key_file(vector("g1.pub"))
    expected = ("a key set from a public-key file holds no private key: decryption needs the "
                "phrase or a private-key file, and tembris.attack decrypts with a public key")
    assert error_text(lambda: public.decrypt(vector("g1.v2.tbr"))) == expected
    assert error_text(lambda: public.decrypt(vector("g1.cipher"), framed=False)) == expected
    assert error_text(lambda: public.private_key_file()) == expected
    assert error_text(lambda: public.trace()) == expected
    # It still encrypts, as the command line's -k does.
    assert public.encrypt(vector("sample.plain"), framed=False) == vector("g1.cipher")


def framed_cases():
    framed = vector("g3.v2.tbr")
    damaged = bytearray(framed)
    damaged[40] ^= 1
    return {
        "damaged": bytes(damaged),
        "cut": framed[:-1],
        "not_framed": vector("g3.cipher"),
        "other_count": vector("g2.v2.tbr"),
        "other_key": tembris.KeySet(3, "another phrase").encrypt(vector("sample.plain")),
        "header_only": framed[:16],
    }


@pytest.mark.parametrize("case", ["cut", "damaged", "header_only", "not_framed", "other_count", "other_key"])
def test_a_framed_file_that_does_not_decrypt_gets_the_command_lines_reason(case, tmp_path):
    data = framed_cases()[case]
    path = tmp_path / "letter.tbr"
    path.write_bytes(data)
    phrase = vector("g3.phrase").split(b"\n")[0].decode()
    ks = tembris.KeySet(3, phrase)
    done = run_program("decrypt", "-g", "3", "--phrase-env", "TEMBRIS_TEST_PHRASE", "-o",
                       str(tmp_path / "out"), str(path), phrase=phrase, check=False)
    assert done.returncode == 1
    module = error_text(lambda: ks.decrypt(data, name=str(path)))
    # The same reason and the same hint of the key; only the hints about a front end's own
    # options differ.
    if case == "not_framed":
        assert without_hint(done.stderr.decode()) == f"tembris: {without_hint(module)}\n"
        assert module.endswith(" (framed=False reads raw ciphertext, the dialogue's)")
    else:
        assert done.stderr.decode() == f"tembris: {module}\n"
    assert str(path) not in error_text(lambda: ks.decrypt(data))
    if case == "other_key":
        assert module == f"{path} does not decrypt under this key (wrong phrase or group count?)"
    if case == "damaged":
        assert module == f"{path} is damaged: its bytes do not match their CRC-32"


@pytest.mark.parametrize("case,text", [
    ("other_key", "data does not decrypt under this key (wrong private key?)"),
    ("damaged", "data is damaged: its bytes do not match their CRC-32"),
])
def test_a_private_key_file_and_the_attack_name_a_wrong_key_and_damage(case, text):
    data = framed_cases()[case]
    private = tembris.KeySet.from_private_key_file(vector("g3.priv"))
    assert error_text(lambda: private.decrypt(data)) == text
    attacked = error_text(lambda: tembris.attack(vector("g3.pub")).decrypt(data))
    if case == "damaged":
        assert attacked == text
    else:
        assert attacked == ("data does not decrypt under this public key "
                            "(damaged, or made with another key?)")


def without_hint(text):
    return re.sub(r" \([^()]*\)(\n?)$", r"\1", text)


def test_the_attack_refuses_a_key_without_its_structure():
    pub = vector("g1.pub")
    flat = pub[:8] + bytes(len(pub) - 8)  # the header of a key, and every bit zero
    assert error_text(lambda: tembris.attack(flat, name="flat.pub")) == \
        "flat.pub does not have the structure the attack needs"
    assert error_text(lambda: tembris.attack(pub[:-1])) == \
        "data is not a public-key file: it ends inside a key"


@pytest.mark.parametrize("value,text", [
    ("avx9", "TEMBRIS_KERNEL=avx9 is not a kernel (portable, sse2, avx2, avx512)"),
    ("AVX2", "TEMBRIS_KERNEL=AVX2 is not a kernel (portable, sse2, avx2, avx512)"),
])
def test_a_kernel_setting_that_names_no_kernel_stops_the_import(value, text):
    import subprocess
    import sys
    env = dict(os.environ, TEMBRIS_KERNEL=value)
    done = subprocess.run([sys.executable, "-c", "import tembris"], env=env,
                          capture_output=True, text=True)
    assert done.returncode == 1
    assert done.stderr.strip().splitlines()[-1] == "ImportError: " + text


def test_the_portable_kernel_forced_gives_the_known_answer():
    import subprocess
    import sys
    env = dict(os.environ, TEMBRIS_KERNEL="portable")
    script = ("import sys, tembris; data = sys.stdin.buffer.read().split(b'\\n')[0]; "
              "sys.stdout.buffer.write(tembris.KeySet(2, data).public_key_file())")
    done = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                          input=vector("g2.phrase"))
    assert done.returncode == 0, done.stderr
    assert done.stdout == vector("g2.pub")


@pytest.mark.parametrize("name,shown", [
    ("a\x00b", "a\\x00b"),
    ("two\nlines", "two\\x0alines"),
    ("a\x1b[2Jb", "a\\x1b[2Jb"),
    ("a\x7fb", "a\\x7fb"),
    ("a\x9bKb", "a\\u009bKb"),
    ("gpj\u202e.tbr", "gpj\\u202e.tbr"),
    ("\u2066x\u2069", "\\u2066x\\u2069"),
    ("caf\u00e9", "caf\u00e9"),
], ids=["zero_byte", "line_end", "escape", "delete", "c1_csi", "right_to_left_override",
        "isolate", "letter_kept"])
def test_a_name_is_shown_escaped_and_the_reason_kept(name, shown):
    ks = tembris.KeySet(1, "phrase")
    assert error_text(lambda: ks.decrypt(b"garbage", name=name)) == \
        f"{shown} is not a framed TEMBRIS file (framed=False reads raw ciphertext, the dialogue's)"
    assert error_text(lambda: tembris.KeySet.from_public_key_file(b"", name=name)) == \
        f"{shown} is not a public-key file: it is too short"
