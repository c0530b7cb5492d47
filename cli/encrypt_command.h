// The `tembris encrypt` command.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tembris {

std::unique_ptr<Command> make_encrypt_command();

}  // namespace tembris
