// A helper process driven line by line over its standard input and output.
#pragma once

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ProbeProcess {
  public:
    explicit ProbeProcess(const std::string& program) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }

    ~ProbeProcess() {
        if (in_ != nullptr) {
            fclose(in_);
        }
        if (out_ != nullptr) {
            fclose(out_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Sends one command and returns the one-line answer ("" when the probe is gone).
    std::string Ask(const std::string& command) {
        Send(command);
        return Receive();
    }

    // The two halves of Ask, to have several probes work at once.
    void Send(const std::string& command) {
        if (in_ != nullptr) {
            std::fprintf(in_, "%s\n", command.c_str());
            std::fflush(in_);
        }
    }

    std::string Receive() {
        if (out_ == nullptr) {
            return {};
        }
        char line[512];
        if (std::fgets(line, sizeof line, out_) == nullptr) {
            return {};
        }
        std::string answer(line);
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
            answer.pop_back();
        }
        return answer;
    }

    // Ends the probe the hard way: nothing of its own clean-up runs.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // Asks the probe to quit and waits for it.
    int Quit() {
        Ask("quit");
        int status = -1;
        if (pid_ > 0) {
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        return status;
    }

  private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};
