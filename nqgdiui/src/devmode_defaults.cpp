/*
 * Builds default settings from the numbered strings of a resource library, from NQGDI.INI in the
 * system directory and, for a network queue, from the spooler's printer info. Both halves of a
 * DriverDevmode are filled separately, and the order matters: InitPublicDevmode clears the public
 * fields that LoadPrivateDefaults sets and takes dmPrintQuality from the private wRenderDpi.
 * Inside LoadPrivateDefaults the directories are refreshed before the default files are looked up,
 * because DefaultFile joins its names to Paths().programDir. Those paths and the file filter
 * belong to the whole process, so each load replaces them for every user of Paths().
 */
#include "devmode_defaults.h"

#include "paper_tables.h"
#include "printer_info.h"
#include "process_state.h"
#include "resource_strings.h"
#include "text_copy.h"
#include "tone_tables.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace nqgdiui {
namespace {

// Gathers the outcome of many reads in one flag, so a missing string does not stop the ones after
// it. ok goes from true to false and is never set back; DefaultFile clears the same flag through a
// pointer.
struct Reader {
    HMODULE library;
    bool ok = true;
    int Number(UINT id) {
        int v = 0;
        if (!LoadResNumber(library, id, &v))
            ok = false;
        return v;
    }
};

bool EndsWithBackslash(const char* s) {
    const size_t n = std::strlen(s);
    return n > 0 && s[n - 1] == '\\';
}

// GdiFileDir falls back to the system directory's tsspool when the INI names none, as in
// C:\Windows\System32\tsspool\. The directory is created before the backslash is added, and only
// its last level, so the parent has to exist already. A path that does not fit leaves the stored
// directory empty.
void RefreshDirectories(const char* iniPath) {
    ProcessPaths& paths = Paths();
    char dir[MAX_PATH] = {};
    // The limit of MAX_PATH - 1 leaves room for the backslash added later: at most 258 characters
    // are read, and 258 + 1 + the terminator is 260.
    GetPrivateProfileStringA("Directory", "GdiFileDir", "", dir, MAX_PATH - 1, iniPath);
    if (dir[0] == '\0') {
        char system[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryA(system, MAX_PATH);
        if (n == 0 || n >= MAX_PATH || !JoinAnsi(dir, MAX_PATH - 1, system, "\\tsspool"))
            dir[0] = '\0';
    }
    if (dir[0] != '\0') {
        if (GetFileAttributesA(dir) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryA(dir, nullptr);
        if (!EndsWithBackslash(dir) && !JoinAnsi(dir, MAX_PATH, dir, "\\"))
            dir[0] = '\0';
    }
    std::memcpy(paths.gdiFileDir, dir, sizeof dir);

    char target[MAX_PATH] = {};
    GetPrivateProfileStringA("Directory", "TARGETDIR", "", target, MAX_PATH - 1, iniPath);
    if (!JoinAnsi(paths.programDir, MAX_PATH, target, "\\"))
        paths.programDir[0] = '\0';
}

// Turns strings 8750 to 8753 into the zero-separated list a file dialog takes: a|b|c|d becomes a,
// b, c and d with a zero after each. The buffer is zeroed first, so the list also ends in zeros.
// When a string is missing the earlier filter stays untouched.
bool RefreshFilter(HMODULE library) {
    char parts[4][30];
    for (UINT i = 0; i < 4; ++i)
        if (!LoadResString(library, 8750 + i, parts[i], sizeof parts[i]))
            return false;
    // Four strings of at most 29 characters and three bars make 119 characters, which fit with
    // their terminator.
    char joined[4 * 30 + 4];
    std::snprintf(joined, sizeof joined, "%s|%s|%s|%s", parts[0], parts[1], parts[2], parts[3]);
    WCHAR* filter = Paths().fileFilter;
    std::memset(Paths().fileFilter, 0, sizeof Paths().fileFilter);
    AnsiToWide(filter, joined, FILTER_CHARS);
    // The loop tests a character before it replaces a bar, so it runs past the zeros it writes and
    // stops at the end of the joined text.
    for (size_t i = 0; i < FILTER_CHARS && filter[i] != 0; ++i)
        if (filter[i] == u'|')
            filter[i] = 0;
    return true;
}

} // namespace

// The field is emptied first, so it is empty on each path but success. Only a missing string
// clears *ok; a file that does not exist is a normal outcome.
void DefaultFile(HMODULE library, UINT id, char (&field)[PDM_TEXT_CHARS], bool* ok) {
    char name[32];
    field[0] = '\0';
    if (!LoadResString(library, id, name, sizeof name)) {
        *ok = false;
        return;
    }
    char path[PDM_TEXT_CHARS];
    if (JoinAnsi(path, sizeof path, Paths().programDir, name) && FileExists(path))
        std::memcpy(field, path, sizeof path);
}

void NqgdiIniPath(char (&path)[MAX_PATH]) {
    char system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    path[0] = '\0';
    // GetSystemDirectoryA gives 0 on failure and the needed size when the buffer is too small, so
    // both cases leave the path empty.
    if (n == 0 || n >= MAX_PATH)
        return;
    JoinAnsi(path, MAX_PATH, system, EndsWithBackslash(system) ? "NQGDI.INI" : "\\NQGDI.INI");
}

BOOL FileExists(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return FALSE;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The private part is zeroed first, so a field without a default reads 0 and wOptions can be built
// up bit by bit. Reading goes on after a missing string, so on FALSE the DEVMODE has still been
// changed.
BOOL LoadPrivateDefaults(HMODULE library, HANDLE printer, DriverDevmode* dm) {
    if (dm == nullptr)
        return TRUE;
    DEVMODEW& pub = dm->dmPublic;
    PrivateDevmode& p = dm->dmPrivate;
    pub.dmSize = PDM_PUBLIC_SIZE;
    std::memset(&p, 0, sizeof p);
    Reader r{library};

    p.bLsOrientation = static_cast<uint16_t>(r.Number(8701));
    // Any nonzero number means landscape here, while bLsOrientation keeps the number as read.
    pub.dmOrientation = p.bLsOrientation != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    p.wScale = static_cast<uint16_t>(r.Number(8702));
    pub.dmScale = static_cast<SHORT>(p.wScale);
    p.wCollate = r.Number(8703) != 0 ? 1 : 0;
    pub.dmCollate = static_cast<SHORT>(p.wCollate);
    p.dwSpoolJob = static_cast<uint16_t>(r.Number(8704));
    p.wTwoSided = static_cast<uint16_t>(r.Number(8705));
    p.dwDuplexGuide = static_cast<uint16_t>(r.Number(8706));
    p.dwDuplexOrder = static_cast<uint16_t>(r.Number(8707));
    p.wCompression = static_cast<uint16_t>(r.Number(8709));

    char iniPath[MAX_PATH];
    NqgdiIniPath(iniPath);
    std::memcpy(Paths().iniPath, iniPath, sizeof iniPath);
    p.dwPrinterType = static_cast<uint16_t>(GetPrinterModelCode(printer, library));
    const bool model70 = p.dwPrinterType == 70;

    const int resolution = r.Number(8710);
    p.wRenderDpi = p.wPrinterDpi = p.wResolution =
        static_cast<uint16_t>(model70 ? 300 : resolution);
    p.dwCopies = static_cast<uint16_t>(r.Number(8711));
    pub.dmCopies = static_cast<SHORT>(p.dwCopies);
    p.wNup = static_cast<uint16_t>(r.Number(8712));
    p.wNupFrame = static_cast<uint16_t>(r.Number(8713));
    p.wReserved102 = static_cast<uint16_t>(r.Number(8714));
    for (UINT i = 0; i < 3; ++i)
        p.wReserved106[i] = static_cast<uint16_t>(r.Number(8716 + i));
    p.wOverlayFirst = static_cast<uint16_t>(r.Number(8719));
    p.wOverlayLast = static_cast<uint16_t>(r.Number(8720));
    const uint16_t optionBits[5] = {PDM_OPT_COVER, PDM_OPT_OVERLAY, PDM_OPT_TRAILER,
                                    PDM_OPT_OVERLAY_MODE_1, PDM_OPT_OVERLAY_EVERY_PAGE};
    // Strings 8721 to 8725 match optionBits by index: a nonzero 8722 turns on PDM_OPT_OVERLAY.
    for (UINT i = 0; i < 5; ++i)
        if (r.Number(8721 + i) != 0)
            p.wOptions |= optionBits[i];
    p.wReserved118 = static_cast<uint16_t>(r.Number(8726));
    // The string is read for model 70 too, though its value is then replaced by 300, so a missing
    // one fails the load for every model.
    const int printerDpi = r.Number(8727);
    p.wPrinterDpi = static_cast<uint16_t>(model70 ? 300 : printerDpi);
    const int renderDpi = r.Number(8728);
    p.wRenderDpi = static_cast<uint16_t>(model70 ? 300 : renderDpi);

    // A nonzero 8742 picks the class in which the printer runs at twice the rendering resolution:
    // 600 gives 1260 and 1200, any other value gives 630 and 600. Otherwise all three fields equal
    // wRenderDpi, so that field must have its final value before this point.
    if (r.Number(8742) != 0) {
        const bool fine = p.wRenderDpi == 600;
        p.wResolution = fine ? 1260 : 630;
        p.wPrinterDpi = fine ? 1200 : 600;
    } else {
        p.wPrinterDpi = p.wResolution = p.wRenderDpi;
    }

    p.wBrightness = static_cast<uint16_t>(r.Number(8729));
    // The map is derived from the level, so code that changes one has to rebuild the other; the
    // same holds for contrast.
    BuildBrightnessTable(p.wBrightness, p.BrightnessMap);
    p.wContrast = static_cast<uint16_t>(r.Number(8730));
    BuildContrastTable(p.wContrast, p.ContrastMap);
    p.wReserved644 = static_cast<uint16_t>(r.Number(8731));
    p.wCustomWidth = static_cast<uint16_t>(r.Number(8732));
    p.wCustomLength = static_cast<uint16_t>(r.Number(8733));

    RefreshDirectories(iniPath);
    if (!RefreshFilter(library))
        r.ok = false;

    DefaultFile(library, 8735, p.szCoverFile, &r.ok);
    DefaultFile(library, 8736, p.szOverlayFile, &r.ok);
    DefaultFile(library, 8737, p.szTrailerFile, &r.ok);
    char reserved[PDM_RESERVED_TEXT_CHARS];
    // This string is optional: without it the field stays zeroed and the result is not affected.
    if (LoadResString(library, 8738, reserved, sizeof reserved))
        std::memcpy(p.szReserved1158, reserved, sizeof reserved);
    p.dwPrivDATA = static_cast<uint32_t>(r.Number(8740));
    p.dwFlags = static_cast<uint32_t>(r.Number(8741));
    return r.ok ? TRUE : FALSE;
}

// A null deviceName leaves dmDeviceName empty, and IsValidDriverDevmode rejects such a DEVMODE.
// Colour, TrueType option and collation get values here but no bit in dmFields.
BOOL InitPublicDevmode(DriverDevmode* dm, const WCHAR* deviceName, const PaperTables& t, bool a4) {
    DEVMODEW& d = dm->dmPublic;
    std::memset(&d, 0, sizeof d);
    if (deviceName != nullptr)
        CopyWidePadded(d.dmDeviceName, deviceName, CCHDEVICENAME);
    d.dmSpecVersion = PDM_SPEC_VERSION;
    d.dmDriverVersion = PDM_DRIVER_VERSION;
    d.dmSize = PDM_PUBLIC_SIZE;
    d.dmDriverExtra = PDM_DRIVER_EXTRA;
    d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
                 DM_PRINTQUALITY | DM_DUPLEX;
    d.dmOrientation = DMORIENT_PORTRAIT;
    d.dmPaperSize = a4 ? DMPAPER_A4 : DMPAPER_LETTER;
    const PaperRecord& paper = FindDefaultForm(d.dmPaperSize, t);
    // DEVMODE measures paper in tenths of a millimetre, so 210000 microns become 2100.
    d.dmPaperWidth = static_cast<SHORT>(TableUnitsToMicrons(paper.width) / 100);
    d.dmPaperLength = static_cast<SHORT>(TableUnitsToMicrons(paper.length) / 100);
    d.dmScale = 100;
    d.dmCopies = 1;
    d.dmDefaultSource = static_cast<SHORT>(FindDefaultBin(DMBIN_UPPER, t).binId);
    d.dmPrintQuality = static_cast<SHORT>(dm->dmPrivate.wRenderDpi);
    d.dmColor = 1;
    d.dmDuplex = 1;
    d.dmTTOption = 1;
    d.dmCollate = 0;
    return TRUE;
}

// A queue counts as remote when its name starts with backslashes and it has either a server name
// or a port that starts with them. Its driver name must then match a table entry exactly; with no
// match, or a missing code string, the local INI decides as it does for a local queue.
int GetPrinterModelCode(HANDLE printer, HMODULE library) {
    auto info = GetPrinterInfo(printer);
    if (info && StartsWithBackslashes(info->pPrinterName) &&
        ((info->pServerName != nullptr && info->pServerName[0] != 0) ||
         StartsWithBackslashes(info->pPortName)) &&
        info->pDriverName != nullptr) {
        static const struct {
            const char16_t* driver;
            UINT id;
        } kRemote[] = {{u"Corvantis RL-Q4200 GDI", 8745},
                       {u"Corvantis RL-Q4600 GDI", 8746},
                       {u"Corvantis RL-Q4800 GDI", 8747}};
        for (const auto& k : kRemote) {
            int code = 0;
            if (std::u16string_view(info->pDriverName) == k.driver &&
                LoadResNumber(library, k.id, &code))
                return code;
        }
    }
    char iniPath[MAX_PATH];
    NqgdiIniPath(iniPath);
    // PrinterModel wins when it is nonzero, then DefaultPrinter, then 68: with PrinterModel absent
    // and DefaultPrinter 69 the result is 69.
    const int model =
        static_cast<int>(GetPrivateProfileIntA("Printer", "PrinterModel", 0, iniPath));
    if (model != 0)
        return model;
    return static_cast<int>(GetPrivateProfileIntA("Printer", "DefaultPrinter", 68, iniPath));
}

// Looks the port up among the keys 1 to NetPortNum of the Ports section. The comparison is exact,
// case included, and empty entries are skipped, so an empty port name is never found.
BOOL IsListedNetPort(const WCHAR* portName) {
    if (portName == nullptr)
        return FALSE;
    char iniPath[MAX_PATH];
    NqgdiIniPath(iniPath);
    const int count = static_cast<int>(GetPrivateProfileIntA("Ports", "NetPortNum", 0, iniPath));
    // The cap of 999 keeps the key within three digits, whatever count the INI gives.
    for (int i = 1; i <= count && i < 1000; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        WCHAR wideKey[8];
        AnsiToWide(wideKey, key, 8);
        WCHAR value[MAX_PATH] = {};
        WCHAR wideIni[MAX_PATH];
        AnsiToWide(wideIni, iniPath, MAX_PATH);
        GetPrivateProfileStringW(u"Ports", wideKey, u"", value, MAX_PATH, wideIni);
        if (value[0] != 0 && std::u16string_view(value) == std::u16string_view(portName))
            return TRUE;
    }
    return FALSE;
}

} // namespace nqgdiui
