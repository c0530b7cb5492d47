// The program's dialogue: the banner, the dialogue cycles and the menu.
#include "console/TEMBRIS4.h"

#include <cstdio>
#include <string>

#include "cipher/crypto.h"
#include "cipher/group_count.h"
#include "cipher/key_set_from_phrase.h"
#include "keystore/key_file_dialogues.h"
#include "platform/console_input.h"

namespace tembris {

namespace {
void write_banner() {
    std::fputs("\n\n", stdout);
    std::fputs("Welcome to the wonderful world of TEMBRIS!\n\n", stdout);
    std::fputs("***********************************************************************\n\n",
               stdout);
    std::fputs(
        "This program demonstrates a public-key block cipher built entirely\n"
        "from matrices over GF(2). It is meant for study and experiment: do\n"
        "not use it to protect real secrets.\n"
        "\n"
        "Your keys are rebuilt from the number of groups and the key phrase\n"
        "you type: the same two always give the same keys. The menu never\n"
        "writes the private key, so keep the phrase to decrypt again later.\n"
        "\n",
        stdout);
    std::fputs("***********************************************************************", stdout);
    std::fputs("\n\n", stdout);
}

// The count is the first character's code less 48 and, when there is a second
// character, ten times that plus the second code less 48, in signed 16-bit arithmetic
// on sign-extended characters; later characters are ignored ("01abc" is 1).
int16_t count_of(const std::string& answer) {
    auto code = [](char c) { return static_cast<int16_t>(static_cast<signed char>(c)); };
    auto count = static_cast<int16_t>(code(answer[0]) - 48);
    if (answer.size() > 1) {
        count = static_cast<int16_t>(count * 10 + code(answer[1]) - 48);
    }
    return count;
}

// Asks until a count the cipher covers arrives. Empty lines are skipped silently,
// which also swallows the end of the line that held an R; a count outside 1 to 5
// is refused before any object is made.
int16_t ask_group_count() {
    for (;;) {
        std::fputs("\nHow many 24 bit (3 byte) groups do you wish to", stdout);
        prompt(" encrypt at a time \n(enter 1,2,3,4, or 5)? ");
        std::string answer;
        do {
            answer = read_line_or_end();
        } while (answer.empty());
        const int16_t count = count_of(answer);
        if (is_group_count(count)) {
            return count;
        }
        std::fputs("Please enter a count from 1 to 5\n", stdout);
    }
}

void write_menu() {
    std::fputs("\nDo you wish to: ", stdout);
    std::fputs("S)ave ", stdout);
    std::fputs("U)se ", stdout);
    std::fputs("E)ncrypt ", stdout);
    std::fputs("D)ecrypt ", stdout);
    std::fputs("L)ook ", stdout);
    std::fputs("R)estart ", stdout);
    std::fputs("eX)it\n", stdout);
    prompt("Press S, U, E, D, L, R, or X: ");
}
}  // namespace

int16_t old_main() {
    const int16_t specified_block_length = block_length_of(ask_group_count());
    Crypto C(specified_block_length);

    prompt("\nPlease enter your key (seed) phrase (in one line)\n");
    // An empty line is the empty phrase: key generation refuses it at its first draw.
    const std::string answer = read_line_or_end();
    generate_from_phrase(C, answer.c_str());

    for (;;) {
        write_menu();
        const int16_t ch = read_command_char();
        switch (ch) {
            case 'S':
            case 's':
                SAVE(C);
                break;
            case 'U':
            case 'u':
                USE(C);
                break;
            case 'E':
            case 'e':
                C.ENCRYPT();
                break;
            case 'D':
            case 'd':
                C.DECRYPT();
                break;
            case 'L':
            case 'l':
                C.show_stuff();
                break;
            case 'R':
            case 'r':
                return 1;
            case 'X':
            case 'x':
            case -1:  // the input has ended: nothing more can be asked, so stop as X does
                return 0;
            default:  // any other character only brings the menu back
                break;
        }
    }
}

int tembris_main() {
    write_banner();
    while (old_main() != 0) {
    }
    std::fputs("\ndone", stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace tembris
