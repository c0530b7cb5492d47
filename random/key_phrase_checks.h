// What a key phrase must be before it makes a key set, and the warning when part of it is
// never used, in the words every front end gives.
#pragma once

#include <string>
#include <string_view>

namespace tembris {

// Why a phrase makes no key set. The front ends read a phrase as one line of text: a line
// end or a zero byte inside it would be a phrase none of them could be given.
enum class PhraseRefusal {
    none,
    empty,      // no byte at all: the key-phrase source has nothing to draw from
    line_end,   // it holds "\n"
    zero_byte,  // it holds a zero byte, where the key-phrase source stops reading
};

// The first reason that applies to the phrase taken whole, or none.
PhraseRefusal phrase_refusal(std::string_view phrase);

// "the key phrase is empty", and so on; empty for none.
const std::string& phrase_refusal_text(PhraseRefusal refusal);

// True when bytes past the ones that count (key_phrase_bytes_kept) follow; such a phrase
// makes the same key set as its first bytes alone.
bool phrase_is_cut(std::string_view phrase);

// "only the first 254 bytes of the key phrase count".
const std::string& cut_phrase_warning();

}  // namespace tembris
