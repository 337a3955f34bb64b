// What the road tests of the installed programs share: the emulator daemon's
// commands, the sample tool's drawing and hand-over, the message-box log, the
// spool directory, the printed pages and a wait for a condition.
#pragma once

#include "installed_root.h"
#include "printed_pages.h"
#include "shell_command.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// How many times what stands in text.
inline size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The tools of one installed root.
struct RoadTools {
    std::filesystem::path root;
    std::string env;     // "TS_ROOT='<root>' ", put before each command line
    std::string printer; // tsprinter
    std::string sample;  // tssample

    // Starts the daemon as this model; a script (its steps, such as
    // "at-page 2 fault cover-open") is written to scriptFile as given.
    bool StartPrinter(int model, int pageMs, const std::filesystem::path& scriptFile,
                      const std::string& script) const {
        std::string options = " --page-ms " + std::to_string(pageMs);
        if (!script.empty()) {
            std::ofstream(scriptFile) << script;
            options += " --script " + Quoted(scriptFile);
        }
        return Shell(env + Quoted(printer) + " start --model " + std::to_string(model) + options +
                     " >/dev/null")
            .has_value();
    }
    // A daemon command ("clear", "fault paper-jam", "stop").
    bool Printer(const std::string& words) const {
        return Shell(env + Quoted(printer) + " " + words + " >/dev/null").has_value();
    }
    std::string PrinterLog() const { return Shell(env + Quoted(printer) + " log").value_or(""); }
    // The pages the printer has taken into its memory so far.
    size_t PagesTaken() const { return Occurrences(PrinterLog(), "page accepted"); }
    // Every message box shown so far in the root's processes.
    std::string MessageBoxLog() const {
        std::ifstream in(root / "msgbox" / "msgbox.log");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Draws a job into the spool directory (not announced); its file name.
    std::string Draw(int pages) const {
        auto path = Shell(env + Quoted(sample) + " --pages " + std::to_string(pages));
        if (!path) {
            return {};
        }
        const std::string p = path->substr(0, path->find('\n'));
        return p.substr(p.find_last_of('\\') + 1);
    }
    // The port monitor's hand-over of a job; moreEnv goes after env.
    bool Announce(const std::string& name, const std::string& moreEnv = {}) const {
        return Shell(env + moreEnv + Quoted(sample) + " --announce " + name + " >/dev/null")
            .has_value();
    }
    std::filesystem::path SpoolFile(const std::string& name) const {
        return root / "C/RLQ4X00/SPOOL" / name;
    }
    std::vector<std::filesystem::path> PrintedPngs() const {
        return testsupport::PrintedPngs(root);
    }
};

// Whether the condition holds within about seconds, asked every step.
template <typename Cond> bool WaitFor(Cond cond, int seconds, std::chrono::milliseconds step) {
    const int tries = seconds * static_cast<int>(1000 / step.count());
    for (int i = 0; i < tries; ++i) {
        if (cond()) {
            return true;
        }
        std::this_thread::sleep_for(step);
    }
    return cond();
}

} // namespace testsupport
