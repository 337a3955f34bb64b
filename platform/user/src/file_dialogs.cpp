// The file dialogs and WinHelp of commdlg.h, answered by the responder.
#include "commdlg.h"

#include "msgbox_script_file.h"
#include "ts_root.h"
#include "ts_user.h"

#include <deque>
#include <mutex>

namespace {

struct Responder {
    std::mutex mutex;
    std::deque<std::optional<std::string>> answers;
    std::vector<tsuser::FileDialogRecord> log;
    std::vector<tsuser::HelpRecord> help;
};

Responder& R() {
    static auto* r = new Responder; // outlives thread-exit clean-up at process end
    return *r;
}

thread_local DWORD lastError = 0;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The text of the filter pairs ("Text\0*.txt\0\0") as "Text|*.txt".
template <typename Char> std::string FilterText(const Char* filter) {
    std::string out;
    if (filter == nullptr) {
        return out;
    }
    for (int guard = 0; *filter != 0 && guard < 64; ++guard) {
        std::basic_string<Char> part(filter);
        if (!out.empty()) {
            out += "|";
        }
        if constexpr (sizeof(Char) == 1) {
            out += part;
        } else {
            out += tsroot::Narrow(part);
        }
        filter += part.size() + 1;
    }
    return out;
}

template <typename Ofn, typename Char> BOOL Ask(Ofn* ofn, bool save) {
    lastError = 0;
    if (ofn == nullptr || ofn->lStructSize != sizeof(Ofn)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    auto text = [](const Char* s) -> std::string {
        if (s == nullptr) {
            return {};
        }
        if constexpr (sizeof(Char) == 1) {
            return std::string(s);
        } else {
            return tsroot::Narrow(std::u16string_view(s));
        }
    };
    tsuser::FileDialogRecord record;
    record.save = save;
    record.title = text(ofn->lpstrTitle);
    record.initialDir = text(ofn->lpstrInitialDir);
    record.filter = FilterText(ofn->lpstrFilter);
    record.defaultExtension = text(ofn->lpstrDefExt);
    record.given = text(ofn->lpstrFile);
    {
        auto& r = R();
        std::lock_guard lock(r.mutex);
        if (!r.answers.empty()) {
            record.answer = r.answers.front();
            r.answers.pop_front();
        }
    }
    BOOL result = FALSE;
    if (record.answer) {
        const std::string& path = *record.answer;
        std::basic_string<Char> out;
        if constexpr (sizeof(Char) == 1) {
            out = path;
        } else {
            out = tsroot::Widen(path);
        }
        if (ofn->lpstrFile == nullptr || out.size() + 1 > ofn->nMaxFile) {
            lastError = FNERR_BUFFERTOOSMALL;
        } else {
            std::copy(out.begin(), out.end(), ofn->lpstrFile);
            ofn->lpstrFile[out.size()] = 0;
            size_t slash = out.find_last_of(static_cast<Char>('\\'));
            size_t name = slash == std::basic_string<Char>::npos ? 0 : slash + 1;
            size_t dot = out.find_last_of(static_cast<Char>('.'));
            ofn->nFileOffset = static_cast<WORD>(name);
            ofn->nFileExtension =
                static_cast<WORD>(dot == std::basic_string<Char>::npos || dot < name ? out.size() : dot + 1);
            if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > out.size() - name) {
                std::copy(out.begin() + static_cast<std::ptrdiff_t>(name), out.end(),
                          ofn->lpstrFileTitle);
                ofn->lpstrFileTitle[out.size() - name] = 0;
            }
            result = TRUE;
        }
    }
    record.error = lastError;
    tsuser::detail::AppendMessageBoxLog(
        std::string(save ? "save-file" : "open-file") + " answer=" +
        (result ? Quoted(*record.answer) : lastError != 0 ? "error" : "cancel") +
        " title=" + Quoted(record.title) + " filter=" + Quoted(record.filter));
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.log.push_back(record);
    return result;
}

BOOL Help(const std::string& file, UINT command, ULONG_PTR data) {
    tsuser::detail::AppendMessageBoxLog("help file=\"" + file + "\" command=" +
                                        std::to_string(command) + " data=" + std::to_string(data));
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.help.push_back(tsuser::HelpRecord{file, command, data});
    return TRUE;
}

} // namespace

namespace tsuser {

void ScriptFileDialogs(std::vector<std::optional<std::string>> answers) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.answers.assign(answers.begin(), answers.end());
}

std::vector<FileDialogRecord> FileDialogLog() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    return r.log;
}

std::vector<HelpRecord> HelpLog() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    return r.help;
}

void ClearFileDialogLog() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.log.clear();
    r.help.clear();
}

} // namespace tsuser

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return Ask<OPENFILENAMEA, char>(ofn, false);
}
BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    return Ask<OPENFILENAMEW, char16_t>(ofn, false);
}
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return Ask<OPENFILENAMEA, char>(ofn, true);
}
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) {
    return Ask<OPENFILENAMEW, char16_t>(ofn, true);
}
DWORD WINAPI CommDlgExtendedError() {
    return lastError;
}
BOOL WINAPI WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    return Help(helpFile == nullptr ? std::string() : std::string(helpFile), command, data);
}
BOOL WINAPI WinHelpW(HWND, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
    return Help(helpFile == nullptr ? std::string() : tsroot::Narrow(std::u16string_view(helpFile)),
                command, data);
}
