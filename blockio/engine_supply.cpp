// The default engine supply: tables built for each command.
#include "blockio/engine_supply.h"

namespace tembris {

std::shared_ptr<const FastEncryptor> build_encryptor(const Crypto& C) {
    return std::make_shared<const FastEncryptor>(C);
}

std::shared_ptr<const FastDecryptor> build_decryptor(const Crypto& C) {
    return std::make_shared<const FastDecryptor>(C);
}

EngineSupply& engine_supply() {
    static EngineSupply supply{build_encryptor, build_decryptor, pump_buffer_bytes};
    return supply;
}

}  // namespace tembris
