// The page engine: page data decoded and checked, pages queued in the
// printer and written out as PNG files with their setup beside them.
#include "page_decode.h"
#include "png_writer.h"
#include "printer_impl.h"

#include <charconv>
#include <fstream>

namespace emulator {
namespace {

// Compared with bytes per line times lines before decoding, so the announced size bounds the
// output asked of the decoder.
constexpr size_t kPageLimit = 64u << 20; // bytes of a decoded page

// Continues after the highest page already in the directory, so a new run does not overwrite older
// pages. An empty or unreadable directory gives 1.
int ScanNextNumber(const std::filesystem::path& dir) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 13 && name.starts_with("page-") && name.ends_with(".png")) {
            int n = 0;
            // "page-0007.png" has its digits at positions 5 to 8. All four must be consumed, so
            // "page-00a7.png" is passed over.
            auto [end, err] = std::from_chars(name.data() + 5, name.data() + 9, n);
            if (err == std::errc() && end == name.data() + 9) {
                highest = std::max(highest, n);
            }
        }
    }
    return highest + 1;
}

} // namespace

std::string Printer::Impl::SetupText() const {
    std::string s;
    for (const auto& p : setupPackets) {
        s += Hex(p) + "  " + DescribePacket(settings.model, p) + "\n";
    }
    return s;
}

void Printer::Impl::AcceptPageData(std::span<const uint8_t> data) {
    // The data counts as received even if the page is refused below; the host must send a new data
    // start packet for another try.
    awaitingData = false;
    if (settings.model == 69 || settings.model == 70) {
        ackLow = true; // until the host sets the control lines idle again
    }
    Log(LogKind::Page, "page data " + std::to_string(data.size()) + " bytes");
    std::string refusal;
    const uint32_t bpl = setup.bytesPerLine.value_or(0);
    const uint32_t lines = setup.lines.value_or(0);
    DecodeResult decoded;
    // The first reason that applies is reported. The size checks come before the decoder because
    // they settle how much it may produce.
    if (MemoryFull()) {
        refusal = "page memory full (" + std::to_string(memoryLimit) + " pages)";
    } else if (bpl == 0 || lines == 0) {
        refusal = "no bytes per line or lines announced";
    } else if (size_t{bpl} * lines > kPageLimit) {
        refusal = "page larger than the printer's memory";
    } else if (settings.model == 68 && setup.sizeKiB && (data.size() >> 10) != *setup.sizeKiB) {
        // Sizes are compared in whole KiB, rounded down: 10000 bytes count as 9.
        refusal = "data of " + std::to_string(data.size()) + " bytes, announced " +
                  std::to_string(*setup.sizeKiB) + " KiB";
    } else {
        decoded = DecodeLzrw(data, size_t{bpl} * lines);
        if (!decoded.ok) {
            refusal = decoded.error;
        }
    }
    // Must be built before setupPackets is cleared, since SetupText reads it.
    std::string text = "data " + std::to_string(data.size()) + " bytes LZRW, " +
                       std::to_string(bpl) + " bytes per line, " + std::to_string(lines) +
                       " lines\n" + SetupText();
    setupPackets.clear();
    // The announced size holds for one page, while bytes per line and lines stay valid for the
    // pages after it.
    setup.sizeKiB.reset();
    if (!refusal.empty()) {
        Malformed("page refused: " + refusal);
        return;
    }
    if (lostPages != 0) {
        Log(LogKind::Page,
            "the host sends again: " + std::to_string(lostPages) + " lost pages no longer counted");
        lostPages = 0;
    }
    engine.push_back({std::move(decoded.page), bpl, lines, settings.timing.pageMs, text});
    ++pagesAccepted;
    Log(LogKind::Page, "page accepted, " + std::to_string(engine.size()) + " in the printer");
    // Runs after pagesAccepted was raised, because script steps tied to a page number compare with
    // it.
    RunScript(true);
    Tick();
}

void Printer::Impl::EndLegacyPage() {
    legacyData = false;
    std::vector<uint8_t> data;
    data.swap(legacyBuffer);
    Log(LogKind::Page, "end-of-page marker after " + std::to_string(data.size()) + " bytes");
    // High byte in 0x1E, low byte in 0x20, counted in units of two bytes: 01 and 2C give 300, so
    // 600 bytes per line. The line count below is not doubled.
    const uint32_t bpl = ((uint32_t{regs[0x1E]} << 8) | regs[0x20]) * 2;
    const uint32_t lines = (uint32_t{regs[0x2A]} << 8) | regs[0x2C];
    std::string text = "data " + std::to_string(data.size()) + " bytes M9, " + std::to_string(bpl) +
                       " bytes per line, " + std::to_string(lines) + " lines\n" + SetupText();
    setupPackets.clear();
    if (bpl == 0 || lines == 0) {
        Malformed("page refused: no bytes per line or lines in the registers");
        return;
    }
    if (size_t{bpl} * lines > kPageLimit) {
        Malformed("page refused: page larger than the printer's memory");
        return;
    }
    DecodeResult decoded = DecodeM9(data, bpl, lines);
    if (!decoded.ok) {
        Malformed("page refused: " + decoded.error);
        return;
    }
    engine.push_back({std::move(decoded.page), bpl, lines, settings.timing.pageMs, text});
    ++pagesAccepted;
    Log(LogKind::Page, "page accepted, " + std::to_string(engine.size()) + " in the printer");
    RunScript(true);
    Tick();
}

// Requires a page in `engine`. The page leaves the queue before it is written, so a failed write
// loses it instead of blocking the pages behind.
void Printer::Impl::OutputPage() {
    QueuedPage page = std::move(engine.front());
    engine.pop_front();
    std::error_code ec;
    std::filesystem::create_directories(pageDir, ec);
    // Zero means the directory has not been scanned yet; later pages just count on.
    if (nextPageNumber == 0) {
        nextPageNumber = ScanNextNumber(pageDir);
    }
    const int number = nextPageNumber++;
    char name[32];
    // The four-digit form is what ScanNextNumber looks for, so the two must change together.
    std::snprintf(name, sizeof name, "page-%04d", number);
    PageRecord rec;
    rec.number = number;
    rec.png = pageDir / (std::string(name) + ".png");
    rec.setup = pageDir / (std::string(name) + ".txt");
    rec.bytesPerLine = page.bytesPerLine;
    rec.lines = page.lines;
    std::string error;
    if (!WritePagePng(rec.png, page.bits, page.bytesPerLine, page.lines, &error)) {
        Log(LogKind::Page, "page " + std::to_string(number) + " not written: " + error);
        // The number is used up, but no record is added: `pages` lists pages whose PNG was
        // written.
        return;
    }
    std::ofstream txt(rec.setup, std::ios::binary);
    txt << "page " << number << "\nmodel " << settings.model << "\n" << page.setupText;
    Log(LogKind::Page, "page " + std::to_string(number) + " printed: " + rec.png.string());
    pages.push_back(std::move(rec));
}

} // namespace emulator
