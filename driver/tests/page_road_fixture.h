// A driver root with the compression library installed and the printer's
// job stream caught in memory, and a reader of the stream for the checks.
#pragma once

#include "driver_fixture.h"
#include "gdi_file.h"
#include "lzrw.h"
#include "m9.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#ifndef NQSQUZ_IMAGE
// The compression library as the build lays it down beside the modules.
#define NQSQUZ_IMAGE TS_MODULES_DIR "/../platform/squeeze/libNQSQUZ.so"
#endif

class PageRoadRoot : public DriverRoot {
  protected:
    static constexpr uintptr_t kPrinter = 0x5150; // the engine caller's printer handle

    void SetUp() override {
        DriverRoot::SetUp();
        InstallSquz();
        tsengine::SetPrinterSink(Printer(), [this](std::span<const BYTE> bytes, ULONG* taken) {
            ++writes_;
            size_t n = bytes.size();
            if (writeLimit_ && stream_.size() + n > *writeLimit_) {
                n = *writeLimit_ > stream_.size() ? *writeLimit_ - stream_.size() : 0;
            }
            stream_.insert(stream_.end(), bytes.begin(), bytes.begin() + n);
            *taken = static_cast<ULONG>(n);
            return true;
        });
    }
    void TearDown() override {
        tsengine::SetPrinterSink(Printer(), nullptr);
        DriverRoot::TearDown();
    }

    static HANDLE Printer() { return reinterpret_cast<HANDLE>(kPrinter); }

    void InstallSquz() const {
        std::filesystem::copy_file(NQSQUZ_IMAGE, Host(kSystemDir) / "NQSQUZ.DLL",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void RemoveSquz() const { std::filesystem::remove(Host(kSystemDir) / "NQSQUZ.DLL"); }

    // The page surface as the engine hands it to the DDI calls.
    static SURFOBJ* Surface(tsengine::Device& device) {
        SURFOBJ* pso = EngLockSurface(device.Surface());
        if (pso != nullptr) {
            pso->dhpdev = device.Pdev();
        }
        return pso;
    }

    // NQTSGDI.DAT with a control word and a capture mode.
    void WriteBiDi(ULONG control, ULONG capture = 0) const {
        std::string record(1336, '\0');
        std::memcpy(&record[1196], &control, 4);
        std::memcpy(&record[1328], &capture, 4);
        WriteFile(std::string(kDriverDir) + "/NQTSGDI.DAT", record);
    }

    std::vector<BYTE> stream_;
    size_t writes_ = 0;
    std::optional<size_t> writeLimit_;
};

// One page of a direct job stream: a one-page GDI file.
struct StreamPage {
    GdiPageHeader95 header;
    GdiPageIndex index;
    GdiPageDirBlock dir;
    std::vector<uint8_t> data;
};

struct ParsedStream {
    std::optional<GdiJobHeader> job;
    std::vector<StreamPage> pages;
    bool whole = false; // every byte belongs to a record
};

inline ParsedStream ParseDirectStream(std::span<const BYTE> s) {
    ParsedStream out;
    size_t at = 0;
    if (s.size() >= sizeof(GdiJobHeader) && std::memcmp(s.data(), GDI_JOB_MAGIC, 4) == 0) {
        GdiJobHeader job;
        std::memcpy(&job, s.data(), sizeof job);
        out.job = job;
        at = sizeof job;
    }
    while (s.size() - at >= GDI_FIRST_PAGE_DATA_OFFSET) {
        StreamPage page;
        std::memcpy(&page.header, s.data() + at, sizeof page.header);
        std::memcpy(&page.index, s.data() + at + GDI_INDEX_OFFSET, sizeof page.index);
        std::memcpy(&page.dir, s.data() + at + GDI_FIRST_BLOCK_OFFSET, sizeof page.dir);
        if (std::memcmp(page.header.magic, GDI_MAGIC_PACKED, 4) != 0) {
            return out;
        }
        size_t length = page.dir.entry[0].dataLength;
        if (s.size() - at - GDI_FIRST_PAGE_DATA_OFFSET < length) {
            return out;
        }
        const BYTE* data = s.data() + at + GDI_FIRST_PAGE_DATA_OFFSET;
        page.data.assign(data, data + length);
        out.pages.push_back(std::move(page));
        at += GDI_FIRST_PAGE_DATA_OFFSET + length;
    }
    out.whole = at == s.size();
    return out;
}

// The lines a page's data decode to; nullopt when they do not decode whole.
inline std::optional<std::vector<uint8_t>>
DecodePageData(uint16_t method, std::span<const uint8_t> data, size_t bytesPerLine, size_t lines) {
    std::vector<uint8_t> out(bytesPerLine * lines);
    if (method == GDI_METHOD_LZRW) {
        lzrw::DecodeState state;
        if (lzrw::Decompress(state, data, out).status != lzrw::DecodeStatus::Full) {
            return std::nullopt;
        }
    } else {
        auto r = m9::Decode(data, bytesPerLine, {}, out);
        if (r.status != m9::DecodeStatus::Full || r.consumed != data.size()) {
            return std::nullopt;
        }
    }
    return out;
}
