// The program's commands, one line each.
#include "cli/attack_command.h"
#include "cli/command.h"
#include "cli/decrypt_command.h"
#include "cli/encrypt_command.h"
#include "cli/keygen_command.h"
#include "cli/report_command.h"
#include "cli/show_command.h"

namespace tembris {

std::vector<std::unique_ptr<Command>> make_commands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(make_keygen_command());
    commands.push_back(make_encrypt_command());
    commands.push_back(make_decrypt_command());
    commands.push_back(make_attack_command());
    commands.push_back(make_show_command());
    commands.push_back(make_report_command());
    return commands;
}

}  // namespace tembris
