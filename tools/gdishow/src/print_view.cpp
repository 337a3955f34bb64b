/*
 * Writes a StreamView as a text listing: the job header if there is one, then each GDI file with
 * its header fields, its index and one line per page. PrintStream drives this and passes a single
 * Lister down, which keeps the field lines aligned. Text and Hex format the values that are not
 * plain decimal numbers. It prints only what the view already holds and does not go back to the
 * input bytes.
 */
#include "print_view.h"

#include <cstdio>
#include <string>

namespace gdishow {
namespace {

// A fixed text field up to its first NUL, quoted, with unprintable bytes as \xNN.
std::string Text(const char* field, size_t size) {
    std::string out = "\"";
    // The size bound comes first because a full field may have no NUL.
    for (size_t i = 0; i < size && field[i] != '\0'; ++i) {
        // Plain char may be signed; without the cast a byte such as 0xE4 could turn negative and
        // print as more than two digits.
        const auto c = static_cast<unsigned char>(field[i]);
        // Quotes and backslashes are escaped too, so the closing quote and the escapes stay
        // unambiguous. A line feed prints as \x0A and a quote as \x22.
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Holds a reference, so the stream must outlive it.
struct Lister {
    std::ostream& out;
    void Field(const char* name, const std::string& value) {
        char pad[32];
        // Pads names to 16 characters so the values line up. A longer name pushes its value right,
        // and snprintf cuts the prefix at 31 characters.
        std::snprintf(pad, sizeof pad, "  %-16s ", name);
        out << pad << value << '\n';
    }
    // Narrower integers widen to this overload, so a one-byte field prints as a number and not as
    // a character.
    void Field(const char* name, uint32_t value) { Field(name, std::to_string(value)); }
};

void PrintJobHeader(const GdiJobHeader& j, Lister& l) {
    l.out << "job header at 0 (" << GDI_JOB_HEADER_SIZE << " bytes)\n";
    l.Field("magic", Text(j.magic, sizeof j.magic));
    l.Field("jobPages", j.jobPages);
    l.Field("jobCopies", j.jobCopies);
    l.Field("jobResolution", j.jobResolution);
    l.Field("jobMethod", j.jobMethod);
    l.Field("jobNup", j.jobNup);
    l.Field("reserved14", j.reserved14);
    l.Field("jobCollate", j.jobCollate);
    l.Field("jobSpoolOption", j.jobSpoolOption);
    l.Field("jobForceSpool", j.jobForceSpool);
    l.Field("jobSpooled", j.jobSpooled);
    l.Field("jobTwoSided", j.jobTwoSided);
    // Byte 0 of the server field stays 0; the name starts at byte 1.
    l.Field("jobServer", Text(j.jobServer + 1, sizeof j.jobServer - 1));
    l.Field("jobText", Text(j.jobText, sizeof j.jobText));
    l.Field("jobDocName", Text(j.jobDocName, sizeof j.jobDocName));
    l.Field("jobFlags", Hex(j.jobFlags));
    // The reserved bytes are summed up in one phrase instead of being dumped; a single nonzero
    // byte changes it.
    bool reservedZero = true;
    for (uint8_t b : j.reserved424) {
        reservedZero = reservedZero && b == 0;
    }
    l.Field("reserved424", reservedZero ? "all 0" : "not all 0");
}

// f.base counts from the start of the input, while the offsets printed below count from the start
// of this file.
void PrintFile(const FileView& f, size_t number, Lister& l) {
    const GdiPageHeader& h = f.header;
    l.out << "GDI file " << number << " at " << f.base << " ("
          << (f.form == GDI_FORM_PACKED ? "packed" : "NT") << " form, " << f.extent << " bytes)\n";
    l.Field("magic", Text(h.magic, sizeof h.magic));
    l.Field("pageCount", h.pageCount);
    l.Field("copies", h.copies);
    l.Field("twoSidedLayout", Hex(h.twoSidedLayout));
    l.Field("sideOrder", h.sideOrder);
    l.Field("resolutionCode", h.resolutionCode);
    l.Field("reserved", std::to_string(h.reserved14[0]) + " " + std::to_string(h.reserved14[1]) +
                            " " + std::to_string(h.reserved14[2]));
    l.Field("method", h.method);
    l.Field("options", Hex(h.options));
    l.Field("headerForm", h.headerForm);
    // This word is listed for the NT form only, as reserved542 further down is for the packed form
    // only.
    if (f.form == GDI_FORM_NT) {
        l.Field("reserved26", h.reserved26);
    }
    l.Field("indexOffset", h.indexOffset);
    l.Field("coverOffset", h.coverOffset);
    l.Field("trailerOffset", h.trailerOffset);
    l.Field("reserved40", h.reserved40);
    l.Field("fixedWord44", h.fixedWord44);
    l.Field("fixedWord46", h.fixedWord46);
    l.Field("coverPath", Text(h.coverPath, sizeof h.coverPath));
    l.Field("trailerPath", Text(h.trailerPath, sizeof h.trailerPath));
    l.Field("overlayPath", Text(h.overlayPath, sizeof h.overlayPath));
    l.Field("docName", Text(h.docName, sizeof h.docName));
    if (f.form == GDI_FORM_PACKED) {
        l.Field("reserved542", f.reserved542);
    }
    // Lists only the blocks in use, as number:offset. Offsets 600 and 9000 in places 0 and 2 give
    // "0:600 2:9000".
    std::string blocks;
    for (size_t k = 0; k < GDI_INDEX_ENTRIES; ++k) {
        if (f.index.blockOffset[k] != 0) {
            blocks += (blocks.empty() ? "" : " ") + std::to_string(k) + ":" +
                      std::to_string(f.index.blockOffset[k]);
        }
    }
    l.Field("index", blocks.empty() ? "no blocks" : blocks);
    // True when the header claims more pages than ReadFile was allowed to read; the page lines
    // below then stop at pagesRead.
    if (h.pageCount > f.pagesRead) {
        l.out << "  (only the first " << f.pagesRead << " of " << h.pageCount
              << " entries exist)\n";
    }
    // number runs through the whole input and is what --page expects, while entry starts again at
    // 1 in each file.
    for (const PageView& p : f.pages) {
        const GdiPageDirEntry& e = p.dir;
        l.out << "  page " << p.number << " entry " << p.entry << " (block " << p.slot.block
              << " slot " << p.slot.entry << "): dataLength=" << e.dataLength
              << " dataOffset=" << e.dataOffset << " bytesPerLine=" << e.bytesPerLine
              << " lines=" << e.lineCount << " paperCode=" << e.paperCode
              << " sourceCode=" << e.sourceCode << " placementA=" << e.placementA
              << " placementB=" << e.placementB << '\n';
    }
}

} // namespace

// Files are numbered from 1, matching the numbers in ReadStream's error messages. Embedded covers
// and trailers show up only through their offsets and paths, as the view keeps no pages for them.
void PrintStream(const StreamView& view, std::ostream& out) {
    Lister l{out};
    if (view.jobHeader) {
        PrintJobHeader(*view.jobHeader, l);
    }
    for (size_t i = 0; i < view.files.size(); ++i) {
        PrintFile(view.files[i], i + 1, l);
    }
}

} // namespace gdishow
