// The `tembris decrypt` command.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tembris {

std::unique_ptr<Command> make_decrypt_command();

}  // namespace tembris
