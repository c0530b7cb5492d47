"""A key set is a Mapping from matrix name to array; key sets and attacks pickle and copy as
what they were made from; records cannot be changed through their attributes."""
import collections.abc
import copy
import multiprocessing
import pickle
import warnings

import numpy
import pytest

import tembris
from conftest import phrase_of, vector


def key_sets():
    phrase = tembris.KeySet(2, "my own phrase")
    return {
        "phrase": phrase,
        "public": tembris.KeySet.from_public_key_file(phrase.public_key_file()),
        "private": tembris.KeySet.from_private_key_file(phrase.private_key_file()),
    }


@pytest.mark.parametrize("kind", ["phrase", "public", "private"])
def test_a_key_set_is_a_mapping_in_its_own_order(kind):
    ks = key_sets()[kind]
    assert isinstance(ks, collections.abc.Mapping)
    assert list(ks) == ks.names == list(ks.keys()) == ks._ipython_key_completions_()
    assert len(ks) == len(ks.names)
    assert dict(ks).keys() == set(ks.names)
    for (name, array), value in zip(ks.items(), ks.values()):
        assert value is array is ks[name] is ks.get(name)
        assert not array.flags.writeable
    assert ks.get("key_X") is None and ks.get("key_X", 7) == 7
    assert "public_key_K" in ks
    for other in ("key_X", 5, None, b"public_key_K", ("public_key_K",), ["list"]):
        assert other not in ks
    if kind == "public":
        assert ks.names == ["public_key_K"]
        assert "key_M" not in ks


def test_an_array_is_built_once_and_another_name_is_a_key_error():
    ks = tembris.KeySet(1, "p")
    assert ks["key_M"] is ks["key_M"]
    for name in ("key_X", 5, None):
        with pytest.raises(KeyError):
            ks[name]


def test_key_sets_of_the_same_keys_are_equal_and_unhashable():
    sets = key_sets()
    again = tembris.KeySet(2, "my own phrase")
    assert sets["phrase"] == again and not sets["phrase"] != again
    # A private-key file holds fewer matrices than the phrase makes: not the same mapping.
    assert sets["private"] != sets["phrase"]
    assert sets["private"] == tembris.KeySet.from_private_key_file(again.private_key_file())
    assert sets["phrase"] != tembris.KeySet(2, "another phrase")
    assert sets["phrase"] != tembris.KeySet(1, "my own phrase")
    assert sets["phrase"] != "my own phrase"
    # As the Mapping's contract has it: equal to a dict of the same arrays.
    assert sets["public"] == {"public_key_K": again["public_key_K"]}
    assert tembris.KeySet.__hash__ is None
    with pytest.raises(TypeError):
        hash(again)


@pytest.mark.parametrize("groups,text", [(1, "1 group (24-bit blocks)"),
                                         (2, "2 groups (48-bit blocks)")])
def test_reprs_say_groups_as_the_other_front_ends_do(groups, text):
    ks = tembris.KeySet(groups, "p")
    assert repr(ks) == f"<tembris.KeySet of {text} from a phrase>"
    public = tembris.KeySet.from_public_key_file(ks.public_key_file())
    assert repr(public) == f"<tembris.KeySet of {text} from a public-key file>"
    private = tembris.KeySet.from_private_key_file(ks.private_key_file())
    assert repr(private) == f"<tembris.KeySet of {text} from a private-key file>"
    assert repr(tembris.attack(ks.public_key_file())) == \
        f"<tembris.Attack on a public key of {text.split(' (')[0]}>"


def copies(value):
    return [pickle.loads(pickle.dumps(value, protocol)) for protocol in
            range(2, pickle.HIGHEST_PROTOCOL + 1)] + [copy.copy(value), copy.deepcopy(value)]


@pytest.mark.parametrize("kind", ["phrase", "public", "private"])
def test_a_key_set_pickles_and_copies_as_what_it_was_made_from(kind):
    ks = key_sets()[kind]
    for made in copies(ks):
        assert type(made) is tembris.KeySet
        assert made == ks and repr(made) == repr(ks)
        assert made.public_key_file() == ks.public_key_file()
    if kind == "phrase":
        # The pickle holds the phrase itself, as a private-key file holds the private key.
        assert b"my own phrase" in pickle.dumps(ks)
        assert pickle.loads(pickle.dumps(ks)).encrypt(b"x") == ks.encrypt(b"x")
    if kind == "private":
        assert pickle.loads(pickle.dumps(ks)).private_key_file() == ks.private_key_file()


def test_a_long_phrase_comes_back_without_a_second_warning():
    with pytest.warns(UserWarning):
        ks = tembris.KeySet(1, "x" * 300)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert pickle.loads(pickle.dumps(ks)) == ks


def test_an_attack_pickles_and_copies():
    attack = tembris.attack(vector("g2.pub"))
    for made in copies(attack):
        assert type(made) is tembris.Attack
        assert made.order == attack.order
        assert made.decrypt(vector("g2.v2.tbr")) == vector("sample.plain")


def public_key_of(ks):
    return ks.public_key_file()


@pytest.mark.parametrize("method", ["spawn", "fork"])
def test_a_pool_maps_over_key_sets_and_gives_equal_ones_back(method):
    sets = [tembris.KeySet(g, phrase_of(g)) for g in (1, 2, 3)]
    with multiprocessing.get_context(method).Pool(2) as pool:
        back = pool.map(copy.copy, sets)
        files = pool.map(public_key_of, sets)
    assert back == sets
    assert files == [vector(f"g{g}.pub") for g in (1, 2, 3)]


def test_a_traces_vectors_cannot_be_changed_through_it():
    trace = tembris.KeySet(1, "p").trace()
    trace.vectors["plain_text"] = None
    trace.vectors.clear()
    assert "plain_text" in trace.vectors and trace.vectors["plain_text"] is not None
    assert not trace.vectors["plain_text"].flags.writeable


def test_records_show_their_tuples_as_tuples():
    ks = tembris.KeySet(1, "p")
    step = ks.trace().steps[0]
    assert f"bits={step.bits!r}, " in repr(step) and f"pair={step.pair!r}, " in repr(step)
    assert isinstance(step.bits, tuple) and repr(step.bits).startswith("(")
    attack_step = tembris.attack(ks.public_key_file()).trace(b"abc").steps[0]
    assert f"bits={attack_step.bits!r}, " in repr(attack_step)


def test_the_jumble_says_where_each_row_group_of_the_public_key_came_from():
    for groups in (1, 3):
        ks = tembris.KeySet(groups, "p")
        jumble = ks.jumble
        assert isinstance(jumble, tuple) and sorted(jumble) == list(range(len(jumble)))
        assert list(jumble) == ks["key_Jumble"][:, :16].dot(1 << numpy.arange(16)).tolist()
        K, T = ks["public_key_K"], ks["key_T_to_be_jumbled"]
        for i, j in enumerate(jumble):
            assert numpy.array_equal(K[4 * i:4 * i + 4], T[4 * j:4 * j + 4])
    public = tembris.KeySet.from_public_key_file(ks.public_key_file())
    with pytest.raises(KeyError) as from_array:
        public["key_Jumble"]
    with pytest.raises(KeyError) as from_tuple:
        public.jumble
    assert str(from_tuple.value) == str(from_array.value)
