// The key phrase's refusals and its warning.
#include "random/key_phrase_checks.h"

#include "random/key_phrase_source.h"

namespace tembris {

PhraseRefusal phrase_refusal(std::string_view phrase) {
    if (phrase.empty()) {
        return PhraseRefusal::empty;
    }
    if (phrase.find('\n') != std::string_view::npos) {
        return PhraseRefusal::line_end;
    }
    if (phrase.find('\0') != std::string_view::npos) {
        return PhraseRefusal::zero_byte;
    }
    return PhraseRefusal::none;
}

const std::string& phrase_refusal_text(PhraseRefusal refusal) {
    static const std::string none;
    static const std::string empty = "the key phrase is empty";
    static const std::string line_end = "the key phrase holds a line end";
    static const std::string zero_byte = "the key phrase holds a zero byte";
    switch (refusal) {
        case PhraseRefusal::empty:
            return empty;
        case PhraseRefusal::line_end:
            return line_end;
        case PhraseRefusal::zero_byte:
            return zero_byte;
        case PhraseRefusal::none:
            break;
    }
    return none;
}

bool phrase_is_cut(std::string_view phrase) {
    return phrase.size() > static_cast<size_t>(key_phrase_bytes_kept);
}

const std::string& cut_phrase_warning() {
    static const std::string text = "only the first " + std::to_string(key_phrase_bytes_kept) +
                                    " bytes of the key phrase count";
    return text;
}

}  // namespace tembris
