// Hooks of the user stand-in for tests and tools: window handles as ids, a
// view of the desktop's window table, and the message-box responder.
//
// Message boxes are answered, in this order, by the in-process script
// (ScriptMessageBoxes), by the script file named in TS_MSGBOX_SCRIPT, and
// otherwise by the box's default button. Every box is logged in memory
// (MessageBoxLog) and appended to <root>/msgbox/msgbox.log.
//
// The script file holds one answer per line: a result name (IDOK, IDCANCEL,
// IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN, IDCONTINUE) or its
// number, optionally followed by a blank and a text that must occur in the
// box's text or caption. Blank lines and lines starting with '#' are skipped.
// The lines are used in order by all processes of the root together. A line
// whose answer is not a button of the box, or whose text does not occur,
// stays for a later box; the box then gets its default button.
#pragma once

#include "winuser.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsuser {

// The 32-bit desktop-wide id a window handle carries, and back.
uint32_t WindowId(HWND hwnd);
HWND FromId(uint32_t id);

// One live entry of the window table.
struct WindowInfo {
    uint32_t id = 0;
    int32_t processId = 0;
    uint32_t threadId = 0;
    uint32_t parent = 0;
    std::string className; // UTF-8
    std::string caption;   // UTF-8
    bool visible = false;
    bool iconic = false;
    bool enabled = true;
    // The Close item of the window's system menu is neither greyed nor disabled.
    bool closeEnabled = true;
};

// Every live window of the desktop (stale entries are dropped on the way).
std::vector<WindowInfo> Windows();

// Where the window table and the message endpoints of the current root live.
std::string DesktopDir();

// Writes a window of any process as a 32-bit PNG after its pending paint:
// frame, caption and menu bar, the client area and the visible children. A
// window of another thread is asked by message, so that thread's loop must
// run. False with a reason when the window is gone or gives no picture.
bool SaveWindowPng(HWND hwnd, const std::filesystem::path& path, std::string* error = nullptr);

// ---- input as a user gives it ----
// Each step posts the mouse or key messages to the window (positions in its
// client coordinates, key data as Windows builds it) and returns when the
// window's thread has taken them through its loop; false with a reason when
// the window is gone or does not take them within 10 seconds.
namespace input {
bool Click(HWND hwnd, POINT at, std::string* error = nullptr);
bool DoubleClick(HWND hwnd, POINT at, std::string* error = nullptr);
// Button down at from, moves with the button held, button up at to.
bool Drag(HWND hwnd, POINT from, POINT to, std::string* error = nullptr);
// The keys of a chord go down in order and up in reverse (VK_CONTROL,
// VK_SHIFT, VK_F1); with Alt held and no Ctrl they are system keys.
bool PressKeys(HWND hwnd, const std::vector<UINT>& chord, std::string* error = nullptr);
// Letters, digits, blanks, tab, return and backspace as key strokes (Shift for capitals).
bool TypeText(HWND hwnd, std::string_view text, std::string* error = nullptr);
// Opens a drop-down list (a click on the box) and clicks the row of item index.
bool PickItem(HWND combo, int index, std::string* error = nullptr);
// A menu command: WM_COMMAND with the item's id, as a menu posts it.
bool MenuCommand(HWND hwnd, UINT id, std::string* error = nullptr);
// A user's use of a scroll bar: bar SB_HORZ or SB_VERT of the window itself,
// or SB_CTL for a SCROLLBAR control (its parent is told). code SB_LINE*,
// SB_PAGE*, SB_TOP or SB_BOTTOM comes with SB_ENDSCROLL after it; a drag of
// the thumb to pos (SB_THUMBTRACK or SB_THUMBPOSITION) comes as
// SB_THUMBTRACK, SB_THUMBPOSITION and SB_ENDSCROLL, as Windows sends them.
bool Scroll(HWND hwnd, int bar, WORD code, int pos = 0, std::string* error = nullptr);
// A click on an item of the window's system menu or its caption buttons
// (SC_CLOSE for the close box): WM_SYSCOMMAND, which the window's
// DefWindowProc refuses when the item is greyed.
bool SystemCommand(HWND hwnd, UINT command, std::string* error = nullptr);
// Returns when the window's thread has taken everything posted to it so far.
bool Settle(HWND hwnd, std::string* error = nullptr);
} // namespace input

// ---- message-box responder ----

struct MessageBoxCall {
    std::string caption; // UTF-8
    std::string text;    // UTF-8
    UINT type = 0;
    HWND owner = nullptr;
};

struct ScriptedAnswer {
    int answer = IDOK;
    std::string mustContain; // empty: any box
};

// A function that answers a box; 0 means "no answer", so the default button is taken.
using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;

// Replaces the in-process script by a queue of answers, or by a function.
void ScriptMessageBoxes(std::vector<ScriptedAnswer> answers);
void ScriptMessageBoxes(MessageBoxResponder responder);
void ClearMessageBoxScript();
// Answers of the in-process queue not used yet.
size_t PendingScriptedAnswers();

enum class AnswerSource { Script, ScriptFile, DefaultButton };

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;
    AnswerSource source = AnswerSource::DefaultButton;
};

// The boxes of this process so far, oldest first.
std::vector<MessageBoxRecord> MessageBoxLog();
void ClearMessageBoxLog();
// The sound types passed to MessageBeep so far.
std::vector<UINT> BeepLog();

// The answer a box gets when nobody scripts it: its default button (the first
// button when the default names a button the set does not have).
int DefaultAnswer(UINT type);
// The name of a result ("IDYES"), or its number as text; and back (nullopt when unknown).
std::string AnswerName(int answer);
std::optional<int> ParseAnswer(const std::string& word);

// ---- file dialogs and help (commdlg.h) ----
// The answers of the next file dialogs of this process, in order: a Windows
// path, or nullopt for Cancel. Without one a dialog is cancelled.
void ScriptFileDialogs(std::vector<std::optional<std::string>> answers);

struct FileDialogRecord {
    bool save = false;
    std::string title;
    std::string initialDir;
    std::string filter; // the pairs joined by '|'
    std::string defaultExtension;
    std::string given; // what lpstrFile held
    std::optional<std::string> answer;
    DWORD error = 0; // CommDlgExtendedError
};
struct HelpRecord {
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
std::vector<FileDialogRecord> FileDialogLog();
std::vector<HelpRecord> HelpLog();
void ClearFileDialogLog();

} // namespace tsuser
