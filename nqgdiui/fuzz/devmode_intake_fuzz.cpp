// Fuzz target for the UI DLL's intake of a caller's DEVMODE: the merge into
// the working DEVMODE, the copy into an output and the version conversions.
// The bytes are the DEVMODE; as the spooler hands it on, dmSize +
// dmDriverExtra bytes of it are readable and no more. The merged private
// part's texts must end inside their fields.
#include "devmode_convert.h"
#include "devmode_merge.h"
#include "devmode_storage.h"
#include "paper_tables.h"
#include "ts_root.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace nqgdiui;

const PaperTables& Tables() {
    static const PaperTables t = [] {
        PaperTables p{};
        p.papers = {{1, 0, 0, 0, 0, 156672, 202752, 0, 0, 0, 1, 0, 0},
                    {9, 0, 0, 0, 0, 152390, 215523, 0, 0, 2, 1, 0, 0}};
        p.paperNames.resize(2);
        p.bins = {{1, 0, 1}, {4, 1, 0}};
        p.binNames.resize(2);
        p.resolutions = {{300, 300}, {600, 600}};
        return p;
    }();
    return t;
}

DriverDevmode Working() {
    DriverDevmode w{};
    w.dmPublic.dmSpecVersion = PDM_SPEC_VERSION;
    w.dmPublic.dmDriverVersion = PDM_DRIVER_VERSION;
    w.dmPublic.dmSize = PDM_PUBLIC_SIZE;
    w.dmPublic.dmDriverExtra = PDM_DRIVER_EXTRA;
    w.dmPublic.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    w.dmPrivate.wResolution = 600;
    w.dmPrivate.dwPrinterType = 68;
    return w;
}

template <size_t N> void CheckEnds(const char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto root = std::filesystem::temp_directory_path() / "nqgdiui_devmode_fuzz";
    std::filesystem::create_directories(root / "C" / "WINNT" / "system32");
    tsroot::SetRootDir(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DEVMODEW head{};
    std::memcpy(&head, data, std::min(size, sizeof head));
    const size_t declared = static_cast<size_t>(head.dmSize) + head.dmDriverExtra;
    if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || declared > size ||
        head.dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD))
        return 0;
    std::vector<uint8_t> bytes(data, data + declared); // exactly what may be read
    auto* in = reinterpret_cast<DEVMODEW*>(bytes.data());

    DriverDevmode w = Working();
    if (MergeDevmode(&w, in, Tables(), nullptr)) {
        const PrivateDevmode& p = w.dmPrivate;
        CheckEnds(p.szJobText);
        CheckEnds(p.szCoverFile);
        CheckEnds(p.szTrailerFile);
        CheckEnds(p.szOverlayFile);
        CheckEnds(p.szReserved1158);
        CheckEnds(p.szDocName);
        if (w.dmPublic.dmSize != PDM_PUBLIC_SIZE || w.dmPublic.dmDriverExtra != PDM_DRIVER_EXTRA)
            std::abort();
    }
    DriverDevmode out{};
    CopyDevmodeToOutput(&w, IsValidDriverDevmode(in) ? in : nullptr, &out.dmPublic);
    for (DWORD mode : {CDM_CONVERT, CDM_CONVERT351}) {
        DriverDevmode converted = Working();
        LONG count = sizeof converted;
        DrvConvertDevMode(nullptr, in, &converted.dmPublic, &count, mode);
    }
    GetDevmodeVersion(in);
    return 0;
}
