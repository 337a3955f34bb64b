// A root laid down by the installer for a test, with the printer emulator
// daemon started in it when asked; both go when the test ends.
#pragma once

#include "shell_command.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport {

inline std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

class InstalledRoot {
  public:
    InstalledRoot() = default;
    InstalledRoot(const InstalledRoot&) = delete;
    InstalledRoot& operator=(const InstalledRoot&) = delete;
    ~InstalledRoot() {
        if (printerStarted_) {
            Shell(env_ + Quoted(printer_) + " stop >/dev/null");
        }
        if (!root_.empty()) {
            std::filesystem::remove_all(root_);
        }
    }

    // Installs into a fresh folder of the temporary directory named for the
    // test and this process; false when the installer fails.
    bool Install(const std::string& name, const std::string& installer,
                 const std::string& buildDir) {
        root_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        env_ = "TS_ROOT=" + Quoted(root_) + " ";
        return Shell(Quoted(installer) + " --root " + Quoted(root_) + " --build " +
                     Quoted(buildDir) + " >/dev/null")
            .has_value();
    }

    // Starts the emulator daemon of the root as this model.
    bool StartPrinter(const std::string& tsprinter, int model) {
        printer_ = tsprinter;
        printerStarted_ = Shell(env_ + Quoted(tsprinter) + " start --model " +
                                std::to_string(model) + " --page-ms 50 >/dev/null")
                              .has_value();
        return printerStarted_;
    }

    const std::filesystem::path& root() const { return root_; }
    // "TS_ROOT='<root>' ", to put before a command line.
    const std::string& env() const { return env_; }

  private:
    std::filesystem::path root_;
    std::string env_;
    std::string printer_;
    bool printerStarted_ = false;
};

} // namespace testsupport
