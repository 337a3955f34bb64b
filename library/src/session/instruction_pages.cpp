// Instruction sheets and blank pages: GDI files shipped in the program directory.
#include "sheet_page.h"

#include "page_order.h"
#include "startup.h"

#include <cstring>
#include <optional>
#include <string>

namespace tslib {
namespace {

const char* InstructionSheetName(uint32_t code) {
    switch (code) {
    case ORDER_BOOK_UP:
        return "BOOKUP.GDI";
    case ORDER_BOOK_DOWN:
        return "BOOKDN.GDI";
    case ORDER_REPORT_UP:
        return "REPORTUP.GDI";
    case ORDER_REPORT_DOWN:
        return "REPORTDN.GDI";
    default:
        return nullptr;
    }
}

std::string ProgramFile(const char* name) {
    const SharedContext& ctx = *Shared();
    return std::string(ctx.targetDir, strnlen(ctx.targetDir, sizeof ctx.targetDir)) + "\\" + name;
}

// A missing or unreadable sheet file ends the job, without a message.
DWORD PrintProgramFile(const char* name, const SheetSending& how) {
    const std::optional<JobFile> file = JobFile::Open(ProgramFile(name));
    return file ? PrintSheetDocument(*file, 0, how) : 0;
}

} // namespace

DWORD PrintInstructionPage(uint32_t code) {
    const char* name = InstructionSheetName(code);
    if (name == nullptr) {
        return 0;
    }
    return PrintProgramFile(
        name, {.copies = 1, .ownPlacement = true, .protect = true, .sheetFlag = true});
}

DWORD PrintBlankPage(uint16_t copies) {
    const char* name = Shared()->detectedModel == 68 ? "WTPAGE600.GDI" : "WTPAGE.GDI";
    return PrintProgramFile(name, {.copies = copies});
}

} // namespace tslib
