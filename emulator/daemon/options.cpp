/*
 * Turns the daemon's command line into a Settings value, reading the arguments as pairs of option
 * and value. The first bad pair ends the parse with a message in *error and no settings, so a
 * caller gets a complete result or none. Numbers go through one strict helper, while script files
 * and condition names are handed to the emulator's own parsers.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace emulator {
namespace {

// The whole text must be a decimal number that fits 32 bits: "12x" stops before the end, and "",
// "-1" and "4294967296" fail in from_chars. After "12x" *value already holds 12, so callers must
// go by the result.
bool Number(const std::string& text, uint32_t* value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// A repeated option replaces its earlier value, except --fault, which adds to the list.
std::optional<Settings> ParseDaemonOptions(const std::vector<std::string>& args,
                                           std::string* error) {
    Settings s;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        // This runs before the name is looked at, so an unknown option at the end is reported as
        // lacking a value.
        if (i + 1 >= args.size()) {
            *error = "option " + opt + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        uint32_t n = 0;
        auto number = [&](uint32_t* out) {
            if (!Number(v, out)) {
                *error = "option " + opt + " needs a number, not " + v;
                return false;
            }
            return true;
        };
        if (opt == "--model") {
            if (!number(&n)) {
                return std::nullopt;
            }
            if (n < 65 || n > 70) {
                *error = "model must be 65 to 70";
                return std::nullopt;
            }
            s.model = static_cast<int>(n);
        } else if (opt == "--firmware") {
            s.firmware = v;
        } else if (opt == "--id") {
            s.idText = v;
        } else if (opt == "--memory") {
            if (!number(&s.memoryMB)) {
                return std::nullopt;
            }
        } else if (opt == "--pages") {
            s.pageDir = v;
        } else if (opt == "--page-ms") {
            if (!number(&s.timing.pageMs)) {
                return std::nullopt;
            }
        } else if (opt == "--page-memory") {
            if (!number(&n)) {
                return std::nullopt;
            }
            // The limit is applied while the value is still unsigned, so a huge number becomes
            // 1000 and not a negative int.
            s.pageMemory = static_cast<int>(std::min<uint32_t>(n, 1000));
        } else if (opt == "--answer-ms") {
            if (!number(&s.timing.answerMs)) {
                return std::nullopt;
            }
        } else if (opt == "--switch-ms") {
            if (!number(&s.timing.languageSwitchMs)) {
                return std::nullopt;
            }
        } else if (opt == "--reset-ms") {
            if (!number(&s.timing.resetMs)) {
                return std::nullopt;
            }
        } else if (opt == "--script") {
            std::ifstream file(v, std::ios::binary);
            if (!file) {
                *error = "cannot read script " + v;
                return std::nullopt;
            }
            std::stringstream text;
            text << file.rdbuf();
            // ParseScript writes its own message into *error; the file name is then put in front
            // of it.
            auto steps = ParseScript(text.str(), error);
            if (!steps) {
                *error = v + ": " + *error;
                return std::nullopt;
            }
            s.script = std::move(*steps);
        } else if (opt == "--fault") {
            // Without '=', find gives npos and substr takes the whole text as the name, leaving
            // the argument at its default. "NAME=3" gives the argument 3, and "NAME=" is refused
            // because an empty number does not parse.
            const size_t eq = v.find('=');
            auto kind = FaultByName(v.substr(0, eq));
            Fault f;
            if (!kind || (eq != std::string::npos && !Number(v.substr(eq + 1), &f.arg))) {
                *error = "bad condition " + v;
                return std::nullopt;
            }
            f.kind = *kind;
            s.faults.push_back(f);
        } else {
            *error = "unknown option " + opt;
            return std::nullopt;
        }
    }
    return s;
}

} // namespace emulator
