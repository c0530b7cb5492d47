// The reasons a framed file is refused, with the facts filled in.
#include "blockio/framed_refusals.h"

#include <iterator>
#include <string_view>

#include "cipher/group_count.h"

namespace tembris {

namespace {

// A reason's text with its facts as fields: {file}, {reader}, {version}, {groups} (the
// header's count with its noun: "1 group", "2 groups"), {key_groups}, {block_bytes},
// {key_hint} (what a wrong key of the kind at hand may be).
struct ReasonRow {
    FramedRefusal refusal;
    const char* name;
    const char* text;
};

constexpr ReasonRow reasons[] = {
    {FramedRefusal::none, "none", ""},
    {FramedRefusal::not_framed, "not_framed", "{file} is not a framed TEMBRIS file"},
    {FramedRefusal::header_cut_short, "header_cut_short",
     "{file} is damaged: its framed header is cut short"},
    {FramedRefusal::unknown_version, "unknown_version",
     "{file} is framed in format version {version}, which {reader} cannot read"},
    {FramedRefusal::header_not_valid, "header_not_valid",
     "{file} is damaged: its framed header is not valid"},
    {FramedRefusal::other_group_count, "other_group_count",
     "{file} was encrypted for {groups}, not {key_groups}"},
    {FramedRefusal::not_whole_blocks, "not_whole_blocks",
     "{file} is damaged: its encrypted body is not a whole number of {block_bytes}-byte blocks"},
    {FramedRefusal::does_not_decrypt, "does_not_decrypt",
     "{file} does not decrypt under this key ({key_hint})"},
    {FramedRefusal::not_made_with_public_key, "not_made_with_public_key",
     "{file} does not decrypt under this public key (damaged, or made with another key?)"},
    {FramedRefusal::damaged_body, "damaged_body",
     "{file} is damaged: its bytes do not match their CRC-32"},
};

// What a wrong key of the kind at hand may be. Under the attack a trailer that does not fit
// has its refusal of its own, which cannot tell another key from damage.
const char* key_hint(FramedKey key) {
    return key == FramedKey::private_key ? "wrong private key?" : "wrong phrase or group count?";
}

// Every refusal has its row, at its own place.
constexpr bool rows_in_order() {
    for (size_t i = 0; i < std::size(reasons); ++i) {
        if (static_cast<size_t>(reasons[i].refusal) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rows_in_order(), "the reasons' rows follow FramedRefusal's order");
static_assert(static_cast<size_t>(FramedRefusal::damaged_body) + 1 == std::size(reasons),
              "every refusal has its reason");

constexpr std::string_view fields[] = {"file",       "reader",      "version", "groups",
                                       "key_groups", "block_bytes", "key_hint"};

// Every {field} of every reason is one of the fields above, and every brace is closed.
constexpr bool fields_known() {
    for (const ReasonRow& row : reasons) {
        const std::string_view text = row.text;
        for (size_t open = text.find('{'); open != std::string_view::npos;
             open = text.find('{', open + 1)) {
            const size_t close = text.find('}', open);
            if (close == std::string_view::npos) {
                return false;
            }
            bool known = false;
            for (const std::string_view field : fields) {
                known = known || text.substr(open + 1, close - open - 1) == field;
            }
            if (!known) {
                return false;
            }
        }
    }
    return true;
}
static_assert(fields_known(), "the reasons use only the fields their facts fill");

const ReasonRow& row_of(FramedRefusal refusal) { return reasons[static_cast<size_t>(refusal)]; }

std::string field_value(std::string_view field, const FramedVerdict& verdict,
                        const std::string& file, const std::string& reader) {
    if (field == "file") {
        return file;
    }
    if (field == "reader") {
        return reader;
    }
    if (field == "version") {
        return std::to_string(verdict.version);
    }
    if (field == "groups") {
        return groups_text(verdict.groups);
    }
    if (field == "key_groups") {
        return std::to_string(verdict.key_groups);
    }
    if (field == "key_hint") {
        return key_hint(verdict.key);
    }
    return std::to_string(verdict.block_bytes);  // "block_bytes": fields_known() holds
}

}  // namespace

const char* framed_refusal_code(FramedRefusal refusal) { return row_of(refusal).name; }

std::string framed_refusal_text(const FramedVerdict& verdict, const std::string& file,
                                const std::string& reader) {
    const std::string_view text = row_of(verdict.refusal).text;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        const size_t close = text.find('}', open);
        out += text.substr(at, open - at);
        out += field_value(text.substr(open + 1, close - open - 1), verdict, file, reader);
        at = close + 1;
    }
    return out;
}

}  // namespace tembris
