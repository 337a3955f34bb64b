// Windows path to host path, confined to the root.
#include "ts_root.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace tsroot {
namespace fs = std::filesystem;
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool ValidComponent(std::string_view c) {
    return std::none_of(c.begin(), c.end(), [](char ch) {
        unsigned char u = static_cast<unsigned char>(ch);
        // The unsigned value matters: where char is signed, a UTF-8 byte above 127 would be
        // negative, fall below 32 and be refused.
        return u < 32 || std::string_view("<>:\"|?*").find(ch) != std::string_view::npos;
    });
}

// Compares whole components, so /r/Cx is not inside /r/C, while a path equal to root is. Both
// paths must be resolved first, since a ".." left in p would only be compared as a name.
bool Inside(const fs::path& p, const fs::path& root) {
    auto [rootEnd, pEnd] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return rootEnd == root.end();
}

// Inside the root and there inside a drive folder (a one-letter name): the
// stand-ins' own folders beside the drives are no place a Windows path reaches.
bool InsideADrive(const fs::path& p, const fs::path& root) {
    if (!Inside(p, root)) {
        return false;
    }
    // With root /r, /r/C/x leaves C/x and passes on its first component C; /r/registry leaves
    // registry and fails; /r itself leaves "." and is refused below.
    const fs::path rest = p.lexically_relative(root);
    if (rest.empty() || rest == ".") {
        return false;
    }
    const std::string first = rest.begin()->string();
    return first.size() == 1 && std::isalpha(static_cast<unsigned char>(first[0]));
}

// Finds the entry of dir whose name is name without regard to case, exact match first.
std::optional<std::string> MatchEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as an entry and
    // reaches the link check in HostPath instead of passing for a name that does not exist.
    if (fs::symlink_status(dir / name, ec).type() != fs::file_type::not_found && !ec) {
        return name;
    }
    // A directory that cannot be read ends the loop at once and gives no match. If several entries
    // differ only in case, the first in directory order wins, and that order is unspecified.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name)) {
            return entry;
        }
    }
    return std::nullopt;
}

// A link is followed only when where it leads stays inside a drive of the root.
bool LinkStaysInside(const fs::path& link, const fs::path& canonRoot) {
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    if (ec) {
        return false;
    }
    if (target.is_relative()) {
        // A relative target counts from the link's folder: ../registry/store in <root>/C resolves
        // to <root>/registry/store, which is in no drive folder.
        target = link.parent_path() / target;
    }
    // weakly_canonical accepts a target that does not exist, so a dangling link is judged by where
    // it points.
    fs::path resolved = fs::weakly_canonical(target, ec);
    return !ec && InsideADrive(resolved, canonRoot);
}

// Gives the upper-case drive letter and the components, with "." and ".." worked out on the text
// before any link is looked at. With C:\WINNT current, "a\..\b" gives C and {WINNT, b}.
std::optional<std::pair<char, std::vector<std::string>>> Split(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.starts_with("\\\\")) {
        return std::nullopt; // UNC and device paths
    }
    char drive = 0;
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        s = s.substr(2);
    } else {
        std::string cur = CurrentDirectory();
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(cur[0])));
        // A leading backslash takes only the drive from the current directory. substr(2) relies on
        // the stored directory starting with a letter and a colon.
        if (!s.starts_with('\\')) {
            s = cur.substr(2) + "\\" + s;
        }
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t next = s.find('\\', pos);
        if (next == std::string::npos) {
            next = s.size();
        }
        std::string comp = s.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty() || comp == ".") {
            continue;
        }
        if (comp == "..") {
            if (parts.empty()) {
                return std::nullopt; // would climb above the drive folder
            }
            parts.pop_back();
            continue;
        }
        if (!ValidComponent(comp)) {
            return std::nullopt;
        }
        parts.push_back(std::move(comp));
    }
    return std::make_pair(drive, std::move(parts));
}

} // namespace

std::optional<fs::path> HostPath(std::string_view windowsPath) {
    if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    auto split = Split(std::string(windowsPath));
    if (!split) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path root = RootDir();
    const fs::path canonRoot = fs::weakly_canonical(root, ec);
    if (ec) {
        return std::nullopt;
    }
    fs::path cur = root;
    bool existing = fs::is_directory(root, ec);
    // The drive letter goes through the loop as an ordinary first component, so its folder is
    // matched without regard to case and may itself be a link that needs checking.
    std::vector<std::string> parts{std::string(1, split->first)};
    parts.insert(parts.end(), split->second.begin(), split->second.end());
    for (const std::string& comp : parts) {
        if (existing) {
            if (auto match = MatchEntry(cur, comp)) {
                cur /= *match;
                if (fs::is_symlink(fs::symlink_status(cur, ec)) && !LinkStaysInside(cur, canonRoot)) {
                    return std::nullopt;
                }
                continue;
            }
            // Below the first missing component nothing can exist, so the remaining names are
            // appended as given without searching.
            existing = false;
        }
        cur /= comp;
    }
    // Checks the finished path as a whole against the resolved root, as the root may itself be
    // reached through a link.
    fs::path resolved = fs::weakly_canonical(cur, ec);
    if (ec || !InsideADrive(resolved, canonRoot)) {
        return std::nullopt;
    }
    // The path is returned with its links unresolved: C:\toD\file answers C/toD/file even when toD
    // leads to D.
    return cur;
}

std::optional<fs::path> HostPath(std::u16string_view windowsPath) {
    return HostPath(Narrow(windowsPath));
}

} // namespace tsroot
