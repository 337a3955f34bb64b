/*
 * Turns symbolic constant names into numbers through a fixed table plus two numbered key families
 * that are computed. A lookup scans the table first and, only if no row matches, tries to read the
 * name as a known prefix followed by a decimal number. The virtual-key test is built on that same
 * lookup, so both functions agree on which names exist. Nothing here changes after compilation, so
 * calls need no setup and may come in any order.
 */
#include "symbols.h"

#include <string>

namespace tsrc {

namespace {

struct Symbol {
    // Must be NUL-terminated, because the comparison in LookupSymbol measures it as a C string.
    const char* name;
    // 64 bits wide so that 0x80000000 (WS_POPUP) stays the positive 2147483648 while IDC_STATIC
    // can still be -1.
    int64_t value;
};

// Names must match exactly, including case, and if a name were entered twice the first row would
// win. Values may repeat, as WS_GROUP and WS_MINIMIZEBOX do, since lookup only goes from name to
// value. Combined styles are stored already OR-ed: WS_CAPTION is WS_BORDER | WS_DLGFRAME,
// 0x00800000 | 0x00400000 = 0x00C00000.
constexpr Symbol kSymbols[] = {
    // Window styles.
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
    {"WS_EX_DLGMODALFRAME", 0x1},
    {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20},
    {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000},
    // Dialog styles.
    {"DS_ABSALIGN", 0x1},
    {"DS_SYSMODAL", 0x2},
    {"DS_3DLOOK", 0x4},
    {"DS_FIXEDSYS", 0x8},
    {"DS_NOFAILCREATE", 0x10},
    {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    // Buttons.
    {"BS_PUSHBUTTON", 0x0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_GROUPBOX", 0x7},
    {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_OWNERDRAW", 0xB},
    {"BS_LEFTTEXT", 0x20},
    {"BS_ICON", 0x40},
    {"BS_BITMAP", 0x80},
    {"BS_LEFT", 0x100},
    {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300},
    {"BS_TOP", 0x400},
    {"BS_BOTTOM", 0x800},
    {"BS_VCENTER", 0xC00},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    // Edit controls.
    {"ES_LEFT", 0x0},
    {"ES_CENTER", 0x1},
    {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},
    {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    // Static controls.
    {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},
    {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},
    {"SS_BLACKFRAME", 0x7},
    {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},
    {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_OWNERDRAW", 0xD},
    {"SS_BITMAP", 0xE},
    {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11},
    {"SS_ETCHEDFRAME", 0x12},
    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_SUNKEN", 0x1000},
    // List boxes and combo boxes.
    {"LBS_NOTIFY", 0x1},
    {"LBS_SORT", 0x2},
    {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_STANDARD", 0xA00003},
    {"CBS_SIMPLE", 0x1},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"SBS_HORZ", 0x0},
    {"SBS_VERT", 0x1},
    // Trackbars, up-down and progress controls.
    {"TBS_AUTOTICKS", 0x1},
    {"TBS_VERT", 0x2},
    {"TBS_HORZ", 0x0},
    {"TBS_TOP", 0x4},
    {"TBS_BOTTOM", 0x0},
    {"TBS_BOTH", 0x8},
    {"TBS_NOTICKS", 0x10},
    {"UDS_WRAP", 0x1},
    {"UDS_SETBUDDYINT", 0x2},
    {"UDS_ALIGNRIGHT", 0x4},
    {"UDS_ALIGNLEFT", 0x8},
    {"UDS_AUTOBUDDY", 0x10},
    {"UDS_ARROWKEYS", 0x20},
    {"UDS_HORZ", 0x40},
    {"UDS_NOTHOUSANDS", 0x80},
    {"PBS_SMOOTH", 0x1},
    {"PBS_VERTICAL", 0x4},
    // Dialog button ids.
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDCLOSE", 8},
    {"IDHELP", 9},
    {"IDC_STATIC", -1},
    // Virtual keys (the letters and digits are their ASCII codes).
    {"VK_BACK", 0x08},
    {"VK_TAB", 0x09},
    {"VK_RETURN", 0x0D},
    {"VK_SHIFT", 0x10},
    {"VK_CONTROL", 0x11},
    {"VK_MENU", 0x12},
    {"VK_PAUSE", 0x13},
    {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},
    {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},
    {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},
    {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},
    {"VK_HELP", 0x2F},
    {"VK_APPS", 0x5D},
    {"VK_MULTIPLY", 0x6A},
    {"VK_ADD", 0x6B},
    {"VK_SUBTRACT", 0x6D},
    {"VK_DECIMAL", 0x6E},
    {"VK_DIVIDE", 0x6F},
};

} // namespace

// Returns nullopt for an unknown name. Zero is a valid result (BS_PUSHBUTTON, ES_LEFT), so callers
// must test whether a value is present, not whether it is non-zero.
std::optional<int64_t> LookupSymbol(std::string_view name) {
    for (const Symbol& s : kSymbols)
        if (name == s.name)
            return s.value;
    // VK_F1..VK_F24, VK_NUMPAD0..VK_NUMPAD9.
    auto suffix = [&](std::string_view prefix, int lo, int hi) -> std::optional<int> {
        // A name shorter than the prefix is harmless here, as substr clamps the length. The bare
        // prefix has to be refused explicitly: with no digits v would stay 0, and "VK_NUMPAD"
        // would pass as "VK_NUMPAD0".
        if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size())
            return std::nullopt;
        int v = 0;
        for (char c : name.substr(prefix.size())) {
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
            // Checking after each digit also keeps v from overflowing on a long run of digits:
            // with hi = 24 it never exceeds 24 * 10 + 9 = 249.
            if (v > hi)
                return std::nullopt;
        }
        // Gives each key a single spelling by refusing a leading zero when more digits follow:
        // "VK_F01" fails, while the lone digit of "VK_NUMPAD0" is accepted. "VK_F0" fails on the
        // lower bound instead.
        if (v < lo || (name.size() > prefix.size() + 1 && name[prefix.size()] == '0'))
            return std::nullopt;
        return v;
    };
    // The base is one below the first key because numbering starts at 1: VK_F1 gives 0x70 and
    // VK_F24 gives 0x87.
    if (auto f = suffix("VK_F", 1, 24))
        return 0x6F + *f;
    // The condition tests that a number was parsed, not that it is non-zero, so VK_NUMPAD0
    // succeeds with 0x60; VK_NUMPAD9 gives 0x69.
    if (auto n = suffix("VK_NUMPAD", 0, 9))
        return 0x60 + *n;
    return std::nullopt;
}

bool IsVirtualKeySymbol(std::string_view name) {
    // Both halves are needed: "IDOK" resolves but lacks the prefix, and "VK_F25" has the prefix
    // but does not resolve. The cheap prefix test runs first and spares other names the table
    // scan.
    return name.substr(0, 3) == "VK_" && LookupSymbol(name).has_value();
}

} // namespace tsrc
