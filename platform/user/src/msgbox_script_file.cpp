/*
 * Answers message boxes from a script whose lines are used up in order by several processes, and
 * appends to their common log. Each request locks the cursor file, reads how many entries are
 * used, rereads the script and writes the new count back before the lock goes. Two processes
 * therefore cannot take the same entry. ParseLine splits an entry into an answer and a text to
 * look for, and AnswerApplies decides whether it fits the box. An entry that does not fit stays
 * next in line, and the caller must find its answer elsewhere.
 */
#include "msgbox_script_file.h"

#include "ts_root.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsuser::detail {
namespace {

struct ScriptLine {
    // The line in the file counted from 1, with blank and comment lines included, for use in log
    // messages. The cursor instead counts positions in the list, where those lines are left out.
    int lineNumber = 0;
    std::string raw;
};

std::vector<ScriptLine> ReadScript(const std::string& path) {
    std::vector<ScriptLine> lines;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A script with Windows line ends keeps its '\r' after getline, and it would otherwise
        // become part of the answer word or of the text to look for.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        lines.push_back({number, line.substr(first)});
    }
    return lines;
}

// "IDYES Save changes?" gives the answer IDYES and the text "Save changes?"; "IDOK" alone gives an
// empty text, which fits whatever the box says. ReadScript has cut the leading blanks, so the
// first word is not empty.
std::optional<ScriptedAnswer> ParseLine(const std::string& raw) {
    auto blank = raw.find_first_of(" \t");
    auto answer = ParseAnswer(raw.substr(0, blank));
    if (!answer) {
        return std::nullopt;
    }
    ScriptedAnswer a;
    a.answer = *answer;
    if (blank != std::string::npos) {
        auto text = raw.find_first_not_of(" \t", blank);
        if (text != std::string::npos) {
            a.mustContain = raw.substr(text);
        }
    }
    return a;
}

// The cursor file holds "<device>:<inode> <size> <used>" for the script in use.
struct Cursor {
    // Device and inode name the file itself, so a new file put under the same path starts again
    // from its first entry.
    std::string key;
    long long size = 0;
    size_t used = 0;
};

std::optional<Cursor> ReadCursor(int fd) {
    char buf[256];
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    // A cursor file just created is empty and ends up here; the count then starts at 0.
    if (n <= 0) {
        return std::nullopt;
    }
    buf[n] = '\0';
    std::istringstream in(buf);
    Cursor c;
    if (!(in >> c.key >> c.size >> c.used)) {
        return std::nullopt;
    }
    return c;
}

void WriteCursor(int fd, const Cursor& c) {
    std::string text = c.key + " " + std::to_string(c.size) + " " + std::to_string(c.used) + "\n";
    // The new text goes over the old one from offset 0, and a longer old text would leave its tail
    // behind, so the file is then cut to the new length.
    if (::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) {
        (void)::ftruncate(fd, static_cast<off_t>(text.size()));
    }
}

} // namespace

bool AnswerApplies(const ScriptedAnswer& answer, const MessageBoxCall& call,
                   const std::vector<int>& buttons) {
    if (std::find(buttons.begin(), buttons.end(), answer.answer) == buttons.end()) {
        return false;
    }
    return answer.mustContain.empty() || call.text.find(answer.mustContain) != std::string::npos ||
           call.caption.find(answer.mustContain) != std::string::npos;
}

std::optional<int> NextScriptFileAnswer(const MessageBoxCall& call,
                                        const std::vector<int>& buttons) {
    const char* path = std::getenv("TS_MSGBOX_SCRIPT");
    if (path == nullptr || *path == '\0') {
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(path, &st) != 0) {
        AppendMessageBoxLog(std::string("script file missing: ") + path);
        return std::nullopt;
    }
    auto cursorPath = tsroot::StateDir("msgbox") / "script.cursor";
    int fd = ::open(cursorPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return std::nullopt;
    }
    // Closes the descriptor on each return path, which also gives up the lock taken below. The
    // lock thus lasts until the cursor is written.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::flock(fd, LOCK_EX) != 0) {
        return std::nullopt;
    }
    Cursor cursor;
    cursor.key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    cursor.size = static_cast<long long>(st.st_size);
    // A file that grew keeps its count, so lines can be added while the script is in use. One that
    // shrank, say from 200 to 150 bytes, counts as new and starts at 0.
    if (auto old = ReadCursor(fd); old && old->key == cursor.key && old->size <= cursor.size) {
        cursor.used = old->used; // the same script, perhaps with lines added
    }
    auto lines = ReadScript(path);
    std::optional<int> result;
    // Entries with an unknown answer are logged and used up, so they cannot block the script. The
    // first one that can be read ends the loop, whether or not it fits.
    while (cursor.used < lines.size()) {
        const auto& line = lines[cursor.used];
        auto parsed = ParseLine(line.raw);
        if (!parsed) {
            AppendMessageBoxLog("script line " + std::to_string(line.lineNumber) +
                                " skipped, unknown answer: " + line.raw);
            ++cursor.used;
            continue;
        }
        if (AnswerApplies(*parsed, call, buttons)) {
            result = parsed->answer;
            ++cursor.used;
        }
        break;
    }
    WriteCursor(fd, cursor);
    return result;
}

void AppendMessageBoxLog(const std::string& line) {
    auto path = tsroot::StateDir("msgbox") / "msgbox.log";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    // A log that cannot be opened is passed over, so the box still gets its answer.
    if (fd < 0) {
        return;
    }
    std::string text = line + "\n";
    (void)::write(fd, text.data(), text.size()); // one write, so lines of processes do not mix
    ::close(fd);
}

} // namespace tsuser::detail
