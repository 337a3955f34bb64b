// GetOpenFileName and GetSaveFileName answered by the in-process responder:
// a queue of answers (a path, or nothing for Cancel), each dialog logged.
#include "commdlg.h"
#include "ts_user.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

// The mutex guards all the other fields. An answer without a value stands for Cancel.
struct Dialogs {
    std::mutex mutex;
    std::deque<std::optional<std::string>> answers;
    std::vector<tsuser::FileDialogRecord> log;
    DWORD lastError = 0;
};

Dialogs& State() {
    static Dialogs* dialogs = new Dialogs;
    return *dialogs;
}

// A request without a buffer returns before it uses up an answer or is logged. One whose buffer is
// too small has already done both.
BOOL Answer(LPOPENFILENAMEA ofn, bool save) {
    Dialogs& d = State();
    std::lock_guard lock(d.mutex);
    d.lastError = 0;
    if (ofn == nullptr || ofn->lpstrFile == nullptr) {
        return FALSE;
    }
    std::optional<std::string> answer;
    // An empty queue leaves the answer unset, which counts as Cancel with error 0.
    if (!d.answers.empty()) {
        answer = d.answers.front();
        d.answers.pop_front();
    }
    d.log.push_back({save, ofn->Flags, answer});
    if (!answer) {
        return FALSE;
    }
    if (answer->size() + 1 > ofn->nMaxFile) {
        d.lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, answer->c_str(), answer->size() + 1);
    const size_t slash = answer->find_last_of("\\/");
    // Offsets count from the start of the path: "C:\dir\a.txt" gives file offset 7 and extension
    // offset 9. A dot before the file name, as in "a.b\c", is no extension and gives 0.
    ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = answer->find_last_of('.');
    ofn->nFileExtension =
        static_cast<WORD>(dot == std::string::npos || dot < ofn->nFileOffset ? 0 : dot + 1);
    if (ofn->nFilterIndex == 0) {
        ofn->nFilterIndex = 1;
    }
    return TRUE;
}

} // namespace

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return Answer(ofn, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return Answer(ofn, true);
}

DWORD WINAPI CommDlgExtendedError() {
    std::lock_guard lock(State().mutex);
    return State().lastError;
}

namespace tsuser {

// Replaces the answers still queued instead of adding to them.
void ScriptFileDialogs(std::vector<std::optional<std::string>> answers) {
    std::lock_guard lock(State().mutex);
    State().answers.assign(answers.begin(), answers.end());
}

std::vector<FileDialogRecord> FileDialogLog() {
    std::lock_guard lock(State().mutex);
    return State().log;
}

void ClearFileDialogLog() {
    std::lock_guard lock(State().mutex);
    State().log.clear();
}

} // namespace tsuser
