/*
 * Answers the printer library's exports out of one scripted state, which the test reaches through
 * the export FakeTsLibState. The calls that print, pause, delete or change a setting are noted as
 * text and passed to the onCall hook before they answer, while plain queries leave no trace in the
 * list. Scripted start and page results are used up from the front, and the defaults answer once a
 * queue is empty.
 */
#include "fake_tslib.h"

#include <cstdio>
#include <cstring>

namespace {

// Built on the first call and shared by the exports. The fixture resets it by assigning a fresh
// FakeTsLib, so a script has to be set after SetUp.
FakeTsLib& S() {
    static FakeTsLib state; // goes with the module
    return state;
}

// The text is stored before the hook runs, so a hook that reads the list already finds this call.
// The export has not answered yet, so the hook can still change its result.
void Record(std::string call) {
    S().calls.push_back(call);
    if (S().onCall) {
        S().onCall(call);
    }
}

} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT FakeTsLib* FakeTsLibState() {
    return &S();
}

EXPORT DWORD WINAPI SetHandle(HWND window, DWORD slot) {
    if (slot == 0) {
        S().registered = window;
    }
    return slot;
}
EXPORT DWORD WINAPI ResetHandle(DWORD slot) {
    Record("ResetHandle");
    if (slot == 0) {
        S().registered = nullptr;
    }
    return slot;
}
EXPORT HWND WINAPI GetHandle(DWORD slot, SHORT, LPCSTR) {
    // A destroyed window no longer counts as registered, even if ResetHandle was not called for
    // it.
    return slot == 0 && IsWindow(S().registered) ? S().registered : nullptr;
}
EXPORT DWORD WINAPI TSLibGetMsg(LibMessage* out, DWORD) {
    // One message leaves per call, oldest first; a null out leaves the mailbox as it is.
    if (out == nullptr || S().mailbox.empty()) {
        return 0;
    }
    *out = S().mailbox.front();
    S().mailbox.pop_front();
    return 1;
}
EXPORT DWORD WINAPI GetJobSourceAndSize(LPCSTR, WORD) {
    return 0;
}
EXPORT void WINAPI GetTSFWDirPath(WORD kind, LPSTR dst) {
    const std::string& dir = kind == 2 ? S().spoolDir : S().programDir;
    std::memcpy(dst, dir.c_str(), dir.size() + 1);
}
EXPORT WORD WINAPI SPOOLER_IsGDIFile(LPCSTR, WORD* out) {
    // With 0xFFFF the caller's word stays untouched, so no resolution is reported for such a file.
    if (out != nullptr && S().isGdiResult != 0xFFFF) {
        out[0] = S().resolutionCode;
    }
    return S().isGdiResult;
}
EXPORT INT WINAPI SPOOLER_GetGDIPage(LPCSTR) {
    return S().gdiPages;
}
EXPORT BOOL WINAPI SPOOLER_GetGDITitle(LPCSTR path, LPSTR title) {
    // Titles are keyed by the bare file name: C:\SPOOL\GDI1.TMP without an entry gives "Title of
    // GDI1.TMP".
    const char* name = std::strrchr(path, '\\');
    const std::string file = name != nullptr ? name + 1 : path;
    const auto given = S().titles.find(file);
    std::string text = given != S().titles.end() ? given->second : "Title of " + file;
    std::memcpy(title, text.c_str(), text.size() + 1);
    return TRUE;
}
EXPORT DWORD WINAPI SPOOLER_StartDoc(JobRecord* record) {
    Record(std::string("StartDoc ") + record->fileName);
    S().pageCursor = 0;
    DWORD r = 4;
    if (!S().startResults.empty()) {
        r = S().startResults.front();
        S().startResults.pop_front();
    }
    // Only a result of 4 is replaced; another scripted result stands. The request is cleared
    // either way, so one delete reaches one start at most.
    if (S().deleteRequested && r == 4) {
        r = 2; // a delete while idle makes a waiting start give up
    }
    S().deleteRequested = false;
    return r;
}
EXPORT DWORD WINAPI SPOOLER_GDIPrintAPage(LPCSTR fileName, INT more) {
    Record(std::string("Page ") + fileName + " " + std::to_string(more));
    // The call with 0 returns before it can use up a scripted result or move the cursor.
    if (more == 0) {
        return 0;
    }
    if (!S().pageResults.empty()) {
        DWORD r = S().pageResults.front();
        S().pageResults.pop_front();
        return r;
    }
    // With pagesPerJob 2 the cursor reads 0, 1, 2 and the answers are 1, 1, 0.
    return S().pageCursor++ < S().pagesPerJob ? 1 : 0;
}
EXPORT DWORD WINAPI SPOOLER_EndDoc() {
    Record("EndDoc");
    return S().endResult;
}
EXPORT void WINAPI PausePrinter(DWORD who) {
    Record("Pause " + std::to_string(who));
}
EXPORT void WINAPI ResumePrinter(DWORD who) {
    Record("Resume " + std::to_string(who));
}
EXPORT void WINAPI DeletePrintJob(DWORD who) {
    Record("Delete " + std::to_string(who));
    S().deleteRequested = true;
}
EXPORT DWORD WINAPI JobRes2PrtCap(DWORD code) {
    return code == 2 ? 3 : code == 1 ? 5 : 2;
}
EXPORT DWORD WINAPI AcquireAJobID() {
    return 77;
}
EXPORT INT WINAPI GetUniqueFileName(LPSTR path) {
    std::string p = S().spoolDir + "\\SPOOL" + std::to_string(++S().uniqueCounter) + ".TMP";
    std::memcpy(path, p.c_str(), p.size() + 1);
    return 1;
}
EXPORT DWORD WINAPI SPOOLER_GetLocalPrinterID() {
    return 0;
}
EXPORT WORD WINAPI GetPrinterType() {
    return S().printerType;
}
EXPORT DWORD WINAPI QueryJobSettings(DWORD) {
    return S().jobSettings;
}
EXPORT HGLOBAL WINAPI TsGlobalAlloc(UINT flags, DWORD size, WORD) {
    return GlobalAlloc(flags, size + 64);
}
EXPORT LPVOID WINAPI TsGlobalLock(HGLOBAL block, WORD) {
    return GlobalLock(block);
}
EXPORT BOOL WINAPI TsGlobalUnlock(HGLOBAL block, WORD) {
    return GlobalUnlock(block);
}
EXPORT HGLOBAL WINAPI TsGlobalFree(HGLOBAL block, WORD) {
    return GlobalFree(block);
}
EXPORT DWORD WINAPI SetJobSettings(DWORD kind, DWORD value) {
    char text[64];
    std::snprintf(text, sizeof text, "SetJobSettings %lu 0x%lX", static_cast<unsigned long>(kind),
                  static_cast<unsigned long>(value));
    Record(text);
    // QueryJobSettings returns this value from now on, whatever the kind was.
    S().jobSettings = value;
    return 1;
}
EXPORT DWORD WINAPI GetPrtJobAckSettings() {
    return S().ackSettings;
}
EXPORT BOOL WINAPI SetPrtJobAckSettings(DWORD word) {
    char text[64];
    std::snprintf(text, sizeof text, "SetPrtJobAckSettings 0x%08lX",
                  static_cast<unsigned long>(word));
    Record(text);
    S().ackSettings = word;
    return TRUE;
}
EXPORT INT WINAPI QuerySetPowerSavR(INT operation, INT minutes) {
    Record("QuerySetPowerSavR " + std::to_string(operation) + " " + std::to_string(minutes));
    return minutes;
}
EXPORT DWORD WINAPI UpdatePrinterModel() {
    Record("UpdatePrinterModel");
    return S().identifiedModel;
}
