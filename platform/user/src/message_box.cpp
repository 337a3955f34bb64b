// MessageBox without a screen: the responder answers and every box is logged.
#include "msgbox_script_file.h"
#include "ts_user.h"
#include "user_internal.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <unistd.h>

using namespace tsuser::detail;

namespace {

// The scripted answers and logs of this process, guarded by one mutex. The queue and the function
// exclude each other: setting one clears the other. The mutex is not recursive, so code that may
// show a box must not run while it is held.
struct Responder {
    std::mutex mutex;
    std::deque<tsuser::ScriptedAnswer> queue;
    tsuser::MessageBoxResponder function;
    std::vector<tsuser::MessageBoxRecord> log;
    std::vector<UINT> beeps;
};

Responder& State() {
    // Made on first use, so it is ready even when a static initialiser elsewhere shows a box. C++
    // guarantees that threads arriving together make it only once.
    static Responder responder;
    return responder;
}

// The buttons of a box, left to right; empty for a button set that does not exist.
std::vector<int> Buttons(UINT type) {
    // The bits outside MB_TYPEMASK, such as icon and default button, are ignored here. The order
    // in each list matters, because DefaultAnswer picks a button by its position.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {};
    }
}

// Quotes a text for the log on one line.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            // The backslash is escaped too, so that a real line break and a backslash followed by
            // the letter n stay different in the log.
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

const char* SourceName(tsuser::AnswerSource source) {
    switch (source) {
    case tsuser::AnswerSource::Script:
        return "script";
    case tsuser::AnswerSource::ScriptFile:
        return "script-file";
    case tsuser::AnswerSource::DefaultButton:
        break;
    }
    return "default";
}

// Looks for an answer in turn from the responder function or the queue, then the script file, then
// the default button. An answer of 0 means "none yet", which works because no button has the value
// 0. An unknown button set skips the search and returns 0, but the box is still logged.
int Show(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    tsuser::MessageBoxCall call{caption, text, type, owner};
    auto buttons = Buttons(type);
    int answer = 0;
    auto source = tsuser::AnswerSource::DefaultButton;
    if (!buttons.empty()) {
        auto& s = State();
        tsuser::MessageBoxResponder function;
        {
            std::lock_guard lock(s.mutex);
            function = s.function;
            // Only the front of the queue is looked at. An answer that does not fit this box stays
            // there and holds back those behind it until a box comes that it fits.
            if (!function && !s.queue.empty() && AnswerApplies(s.queue.front(), call, buttons)) {
                answer = s.queue.front().answer;
                s.queue.pop_front();
                source = tsuser::AnswerSource::Script;
            }
        }
        if (function) {
            // This calls the copy made under the lock, so it stays valid even if another thread
            // changes the script meanwhile.
            int given = function(call); // outside the lock: it may show a box itself
            // The empty text means that only the button is checked. If the function gives IDYES
            // for an MB_OK box, the answer is dropped and the script file is tried next.
            if (AnswerApplies({given, {}}, call, buttons)) {
                answer = given;
                source = tsuser::AnswerSource::Script;
            }
        }
        if (answer == 0) {
            if (auto fromFile = NextScriptFileAnswer(call, buttons)) {
                answer = *fromFile;
                source = tsuser::AnswerSource::ScriptFile;
            }
        }
        if (answer == 0) {
            answer = tsuser::DefaultAnswer(type);
        }
    }
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The record is added once the answer is settled, so a box shown from inside the responder
        // function stands in the log before the box that caused it.
        s.log.push_back({caption, text, type, answer, source});
    }
    char head[96];
    // Only the pid and the type go through the fixed buffer. Caption and text can be of any length
    // and are joined as strings.
    std::snprintf(head, sizeof head, "pid=%d type=0x%08X answer=", static_cast<int>(::getpid()),
                  type);
    AppendMessageBoxLog(std::string(head) + tsuser::AnswerName(answer) + " source=" +
                        SourceName(source) + " caption=" + Quote(caption) + " text=" + Quote(text));
    return answer;
}

std::string CaptionOr(const std::string& caption, bool given) {
    // The flag keeps a null caption apart from an empty one: null becomes "Error", while "" stays
    // empty.
    return given ? caption : std::string("Error"); // the caption of a box that names none
}

} // namespace

namespace tsuser {

void ScriptMessageBoxes(std::vector<ScriptedAnswer> answers) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.function = nullptr;
    // Replaces what was scripted before, answers not yet used included, instead of adding to it.
    s.queue.assign(answers.begin(), answers.end());
}

void ScriptMessageBoxes(MessageBoxResponder responder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.function = std::move(responder);
}

void ClearMessageBoxScript() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.function = nullptr;
}

// Counts the answers left in this process's queue; lines of the script file are not included.
size_t PendingScriptedAnswers() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

std::vector<MessageBoxRecord> MessageBoxLog() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Returns a copy, so the caller can read it without the lock while other threads show boxes.
    return s.log;
}

void ClearMessageBoxLog() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.log.clear();
    s.beeps.clear();
}

std::vector<UINT> BeepLog() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.beeps;
}

int DefaultAnswer(UINT type) {
    auto buttons = Buttons(type);
    if (buttons.empty()) {
        return 0;
    }
    // The shift turns the default button bits into a position counted from 0: MB_YESNOCANCEL with
    // MB_DEFBUTTON2 gives 0x100 >> 8 = 1, which is IDNO. A position past the last button falls
    // back to the first: MB_YESNO with MB_DEFBUTTON3 gives 2, and so IDYES.
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

namespace {
struct AnswerNameEntry {
    int value;
    const char* name;
};
// AnswerName and ParseAnswer both read this table, so an answer added here can be written and read
// alike.
constexpr AnswerNameEntry kAnswerNames[] = {
    {IDOK, "IDOK"},       {IDCANCEL, "IDCANCEL"},     {IDABORT, "IDABORT"},
    {IDRETRY, "IDRETRY"}, {IDIGNORE, "IDIGNORE"},     {IDYES, "IDYES"},
    {IDNO, "IDNO"},       {IDTRYAGAIN, "IDTRYAGAIN"}, {IDCONTINUE, "IDCONTINUE"},
};
} // namespace

std::string AnswerName(int answer) {
    for (const auto& e : kAnswerNames) {
        if (e.value == answer) {
            return e.name;
        }
    }
    // A value outside the table is written as its number; a box with an unknown button set is
    // logged as answer 0.
    return std::to_string(answer);
}

std::optional<int> ParseAnswer(const std::string& word) {
    for (const auto& e : kAnswerNames) {
        if (word == e.name) {
            return e.value;
        }
    }
    // The limit of two digits keeps std::stoi from throwing. The number must also be in the table:
    // "6" gives IDYES, while "99" gives nothing.
    if (!word.empty() && word.size() <= 2 &&
        word.find_first_not_of("0123456789") == std::string::npos) {
        int value = std::stoi(word);
        for (const auto& e : kAnswerNames) {
            if (e.value == value) {
                return value;
            }
        }
    }
    return std::nullopt;
}

} // namespace tsuser

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return Show(owner, Utf8(text), CaptionOr(Utf8(caption), caption != nullptr), type);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return Show(owner, Utf8(text), CaptionOr(Utf8(caption), caption != nullptr), type);
}

int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
    return MessageBoxA(owner, text, caption, type);
}

int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD) {
    return MessageBoxW(owner, text, caption, type);
}

BOOL WINAPI MessageBeep(UINT type) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.beeps.push_back(type);
    }
    char line[64];
    std::snprintf(line, sizeof line, "pid=%d beep=0x%08X", static_cast<int>(::getpid()), type);
    AppendMessageBoxLog(line);
    return TRUE;
}
