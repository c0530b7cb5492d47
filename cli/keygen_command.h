// The `tembris keygen` command.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tembris {

std::unique_ptr<Command> make_keygen_command();

}  // namespace tembris
