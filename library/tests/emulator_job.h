// A root with the library attached, the in-process emulator on the virtual
// clock, small page bitmaps and what the emulator printed.
#pragma once

#include "coord_fixture.h"
#include "emulator.h"
#include "gdi_job_files.h"
#include "job_session.h"
#include "lzrw.h"
#include "packets.h"
#include "png_bits.h"
#include "printer_status.h"
#include "port.h"
#include "ts_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The pages a printer printed, as their bitmaps (a set bit is a black pixel).
inline std::vector<std::vector<uint8_t>> PrintedBitmapsOf(const emulator::Printer& printer) {
    std::vector<std::vector<uint8_t>> pages;
    for (const auto& page : printer.Pages()) {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> bits = testsupport::PngBits(page.png, &width, &height);
        if (bits.empty()) {
            ADD_FAILURE() << page.png;
            continue;
        }
        pages.push_back(std::move(bits));
    }
    return pages;
}

class EmulatorJob : public CoordRoot {
  protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr uint16_t kBpl = 32;
    static constexpr uint16_t kLines = 48;

    void TearDown() override {
        tslib::FreePageCopy();
        tslib::ReleasePort();
        tslib::DetachProcess();
        tsportlib::UseInProcessPrinter(nullptr);
        printer_.reset();
        CoordRoot::TearDown();
        tsclock::UseReal();
    }

    // The emulator of the model, the library attached with the settings given.
    void Start(int model, const std::string& ini, uint32_t pageMs = 500) {
        tsclock::UseVirtual();
        WriteIni(ini);
        emulator::Settings settings;
        settings.model = model;
        settings.pageDir = root_ / "pages";
        settings.timing.pageMs = pageMs;
        printer_ = std::make_unique<emulator::Printer>(settings);
        tsportlib::UseInProcessPrinter(printer_.get());
        AttachInProcess();
        tslib::ResetTemplates();
        Ctx().detectedModel = static_cast<uint32_t>(model);
        Ctx().configuredModel = static_cast<uint16_t>(model);
        Ctx().printerCap = model == 68 ? 3 : model == 69 ? 5 : model == 65 ? 0 : 2;
        Ctx().protocolMode = model == 68 ? tslib::MODE_PJL : tslib::MODE_RASTER;
    }

    // A page bitmap with a pattern that differs line by line.
    static Bytes Bitmap(uint32_t seed, uint16_t bpl = kBpl, uint16_t lines = kLines) {
        Bytes page(size_t{bpl} * lines);
        std::mt19937 random(seed);
        for (auto& b : page) {
            b = static_cast<uint8_t>(random() & 0x81);
        }
        return page;
    }

    static Bytes Lzrw(const Bytes& plain) {
        lzrw::CompressState state;
        lzrw::ResetCompressor(state);
        Bytes out(lzrw::CompressBound(plain.size()));
        auto r = lzrw::Compress(state, plain, out);
        out.resize(r.written);
        return out;
    }

    // A GDI page of the bitmap, LZRW-compressed.
    static readertest::Page LzrwPage(const Bytes& bitmap, uint16_t paper = 1) {
        readertest::Page page;
        page.data = Lzrw(bitmap);
        page.entry.bytesPerLine = kBpl;
        page.entry.lineCount = kLines;
        page.entry.paperCode = paper;
        page.entry.sourceCode = 2;
        page.entry.placementA = 40;
        page.entry.placementB = 80;
        return page;
    }

    // Writes a file of the root from its Windows-style folder under C: ("RLQ4X00/SPOOL").
    void StoreFile(const std::string& folder, const std::string& name, const Bytes& bytes) {
        const std::filesystem::path dir = root_ / "C" / folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // The printed pages as their bitmaps (a set bit is a black pixel).
    std::vector<Bytes> PrintedBitmaps() const { return PrintedBitmapsOf(*printer_); }

    // Pages the printer has taken so far.
    size_t AcceptedPages() const {
        size_t n = 0;
        for (const auto& e : printer_->Log()) {
            n += e.kind == emulator::LogKind::Page && e.text.rfind("page accepted", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    void FinishPages() {
        tsclock::Advance(5000);
        printer_->Tick();
    }

    std::unique_ptr<emulator::Printer> printer_;
};
