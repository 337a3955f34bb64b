/*
 * Turns the INI text of the port library into a PortSettings value and names the paths of the
 * settings and lock files. LoadSettings reads the whole file and hands it to ParseSettings, which
 * works on text alone and keeps no state between calls. The parser starts from the defaults and
 * overwrites them line by line, so a repeated key takes its last accepted value. Bad lines are
 * skipped without an error.
 */
#include "settings.h"

#include "ts_portlib.h"
#include "ts_root.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace tsportlib {
namespace {

std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Drops a trailing "; comment".
std::string_view WithoutComment(std::string_view line) {
    auto semi = line.find(';');
    return semi == std::string_view::npos ? line : line.substr(0, semi);
}

} // namespace

std::filesystem::path SettingsPath() {
    return tsroot::StateDir("portlib") / "NQMFPL.INI";
}

std::filesystem::path ReservationPath() {
    return tsroot::StateDir("portlib") / "channel.lock";
}

PortSettings ParseSettings(const std::string& text) {
    PortSettings settings;
    bool inPort = false;
    bool kindGiven = false;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // The comment is cut off before anything else is looked at, so no value can contain a
        // semicolon.
        std::string line = Trim(WithoutComment(raw));
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            auto close = line.find(']');
            // Spaces and case do not matter: "[ Port ]" opens the section. Another name, or a
            // header without its bracket, closes it, and the keys that follow are ignored.
            inPort = close != std::string::npos && Lower(Trim(line.substr(1, close - 1))) == "port";
            continue;
        }
        auto eq = line.find('=');
        if (!inPort || eq == std::string::npos) {
            continue;
        }
        std::string key = Lower(Trim(line.substr(0, eq)));
        std::string value = Trim(line.substr(eq + 1));
        if (key == "transport") {
            settings.transport =
                Lower(value) == "device" ? TransportKind::Device : TransportKind::Emulator;
        } else if (key == "device") {
            // Kept in its original case, since device paths are case-sensitive.
            settings.device = value;
        } else if (key == "kind") {
            kindGiven = true;
            settings.deviceKind = Lower(value) == "ppdev" ? DeviceKind::Ppdev : DeviceKind::Lp;
        } else if (key == "readtimeout") {
            uint32_t ms = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            // The whole value must be a number up to 600000: "2500" is taken, while "2500ms" stops
            // at the "m" and leaves the earlier timeout.
            if (ec == std::errc() && end == value.data() + value.size() && ms <= 600000) {
                settings.readTimeoutMs = ms;
            }
        }
    }
    // Decided after the loop because Device may come on any line. Without a Kind key,
    // /dev/parport0 gives Ppdev and /dev/usb/lp0 gives Lp.
    if (!kindGiven) {
        settings.deviceKind = settings.device.find("parport") != std::string::npos
                                  ? DeviceKind::Ppdev
                                  : DeviceKind::Lp;
    }
    return settings;
}

PortSettings LoadSettings() {
    std::ifstream file(SettingsPath());
    if (!file) {
        return PortSettings{};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSettings(text.str());
}

} // namespace tsportlib
