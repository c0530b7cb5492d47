// Every prompt reaches the reader before the program waits: a conversation over pipes,
// where nothing is flushed by the program's end, answers each prompt only once it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "dialogue_texts.h"
#include "program_run.h"

namespace tembris {
namespace {

using testing::decrypt_in;
using testing::decrypt_out;
using testing::encrypt_in;
using testing::encrypt_out;
using testing::public_key_prompt;

using testing::ScratchFolder;
using testing::write_file;

// The program with its standard input and output on pipes, as behind another program.
class Conversation {
  public:
    explicit Conversation(const ScratchFolder& folder) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::close(in[1]);
            ::close(out[0]);
            if (::chdir(folder.path().c_str()) != 0) {
                ::_exit(120);
            }
            ::execl(TEMBRIS_BIN, TEMBRIS_BIN, static_cast<char*>(nullptr));
            ::_exit(121);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_program_ = in[1];
        from_program_ = out[0];
    }

    ~Conversation() {
        if (to_program_ >= 0) {
            ::close(to_program_);
        }
        ::close(from_program_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // True once `text` has arrived after everything already waited for; false when the
    // program stays silent for seconds (it is waiting with the prompt still buffered).
    bool shows(const std::string& text) {
        for (;;) {
            const size_t found = seen_.find(text, consumed_);
            if (found != std::string::npos) {
                consumed_ = found + text.size();
                return true;
            }
            pollfd p{from_program_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t n = ::read(from_program_, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            seen_.append(buffer, static_cast<size_t>(n));
        }
    }

    void answer(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(to_program_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    int status() {
        ::close(to_program_);
        to_program_ = -1;
        int wstatus = 0;
        ::waitpid(pid_, &wstatus, 0);
        pid_ = -1;
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }

  private:
    pid_t pid_ = -1;
    int to_program_ = -1;
    int from_program_ = -1;
    std::string seen_;
    size_t consumed_ = 0;
};

TEST(prompt_visibility_test, each_prompt_shows_before_its_answer_is_typed) {
    ScratchFolder folder;
    write_file(folder / "letter", "a short letter");
    Conversation c(folder);
    const struct {
        const char* prompt;
        const char* answer;
    } steps[] = {
        {"(enter 1,2,3,4, or 5)? ", "1"},
        {"\nPlease enter your key (seed) phrase (in one line)\n", "abcd"},
        {"Press S, U, E, D, L, R, or X: ", "E"},
        {encrypt_in.c_str(), "letter"},
        {encrypt_out.c_str(), "letter.enc"},
        {"Press S, U, E, D, L, R, or X: ", "D"},
        {decrypt_in.c_str(), "letter.enc"},
        {decrypt_out.c_str(), "letter.out"},
        {"Press S, U, E, D, L, R, or X: ", "S"},
        {public_key_prompt.c_str(), "public.key"},
        {"Press S, U, E, D, L, R, or X: ", "X"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.prompt);
        ASSERT_TRUE(c.shows(step.prompt));
        c.answer(step.answer);
    }
    EXPECT_TRUE(c.shows("\ndone"));
    EXPECT_EQ(c.status(), 0);
    EXPECT_EQ(testing::read_file(folder / "letter.out"), std::string("a short letter\0", 15));
}

}  // namespace
}  // namespace tembris
