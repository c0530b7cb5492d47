// What the page holds between calls: the key set of the form, and the last answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cipher/crypto.h"

namespace tembris {

struct PageSession {
    std::unique_ptr<Crypto> keys;  // null until a key set is made
    std::string answer;            // the bytes or the text of the last call
    std::string error;             // why the last call failed, one line
};

PageSession& page_session();

// Sets the error and returns 1, the failure of every call the page makes.
int page_failure(std::string message);

}  // namespace tembris
