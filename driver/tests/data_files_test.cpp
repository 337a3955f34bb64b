/*
 * Checks the files the driver exchanges with its surroundings: the settings and control record in
 * NQTSGDI.DAT, the captured page bitmap, and the string table in its own image. The tests put what
 * they need into the fixture's root, enable a device, call a driver function directly with the
 * PDEV or values from it, and compare the file or buffer it leaves. The record has to exist at
 * full size beforehand, since the driver neither creates nor grows it.
 */
#include "data_files.h"
#include "file_layer.h"
#include "driver_fixture.h"

#include <cstring>

namespace {

using namespace tsgdi;

class DriverDataFiles : public DriverRoot {
  protected:
    const std::string bidi_ = std::string(kDriverDir) + "/NQTSGDI.DAT";

    // Writes a full-size record that is zero except for the two words, so other content found
    // later was put there by the driver. It replaces the record left by an earlier case.
    void WriteBiDi(ULONG control, ULONG capture) {
        std::string record(kBiDiRecordSize, '\0');
        std::memcpy(&record[kBiDiControlOffset], &control, 4);
        std::memcpy(&record[kBiDiCaptureOffset], &capture, 4);
        WriteFile(bidi_, record);
    }
    // Copies the word out instead of casting the pointer, as the offset need not be aligned for a
    // ULONG. The file must hold at least at + 4 bytes.
    ULONG Word(const std::string& file, size_t at) {
        ULONG v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    }
};

TEST_F(DriverDataFiles, MissingOrShortDriverDataFileIsLeftAlone) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    CheckCancelRequest(pdev);
    SetPrivateDataFile(pdev);
    EXPECT_FALSE(std::filesystem::exists(Host(bidi_))); // never created
    EXPECT_FALSE(pdev->ulFlags & PDEV_ABORT);
    WriteFile(bidi_, std::string(100, 'S'));
    CheckCancelRequest(pdev);
    EXPECT_EQ(ReadFile(bidi_), std::string(100, 'S')); // too short: untouched, not grown
}

TEST_F(DriverDataFiles, PublishesSettingsAndCaptureMode) {
    // Control starts at 0, so the kBiDiDirect expected below must come from the driver; capture
    // starts at 2, so an overwrite would show.
    WriteBiDi(0, 2);
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    SetPrivateDataFile(pdev);
    std::string file = ReadFile(bidi_);
    ASSERT_EQ(file.size(), kBiDiRecordSize);
    EXPECT_EQ(pdev->iCaptureMode, 2u);
    EXPECT_EQ(Word(file, kBiDiControlOffset), kBiDiDirect);
    EXPECT_EQ(Word(file, kBiDiCaptureOffset), 2u); // never written by the driver
    PrivateDevmode published;
    std::memcpy(&published, file.data(), sizeof published);
    EXPECT_EQ(published.dwPrivDATA, PDM_PRIVDATA_VALIDATED);
    EXPECT_EQ(published.dwPrinterType, 68);
}

TEST_F(DriverDataFiles, CancelBitSetsTheAbortAndIsCleared) {
    struct Case {
        ULONG control;
        bool aborts;
    } cases[] = {{kBiDiCancel, true}, {kBiDiCancel | kBiDiDirect, true}, {kBiDiDirect, false}};
    for (const Case& c : cases) {
        WriteBiDi(c.control, 0);
        // Each case gets a new device, so an abort set by one cannot show up in the next.
        auto device = Enable(DevmodeBuilder()
                                 .Private([](PrivateDevmode& p) {
                                     p.dwFlags =
                                         PDM_FLAG_REMOTE; // spooled: the word goes back to 0
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        CheckCancelRequest(pdev);
        // kBiDiDirect alone must not abort: the cancel bit decides, not a nonzero word.
        EXPECT_EQ((pdev->ulFlags & PDEV_ABORT) != 0, c.aborts) << c.control;
        EXPECT_EQ(Word(ReadFile(bidi_), kBiDiControlOffset), 0u);
    }
}

// The capture file of both modes, for a page of 2 lines of 4 bytes.
TEST_F(DriverDataFiles, CaptureFileGoldenBytes) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    const BYTE page[8] = {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24};
    const unsigned char header[62] = {
        'B', 'M', 70, 0, 0,  0, 0, 0, 0, 0, 62, 0, 0,   0,           // file header
        40,  0,   0,  0, 32, 0, 0, 0, 2, 0, 0,  0, 1,   0,   1,   0, // info: 32 x 2, 1 plane, 1 bit
        0,   0,   0,  0, 0,  0, 0, 0, 0, 0, 0,  0, 0,   0,   0,   0,
        0,   0,   0,  0, 0,  0, 0, 0, 0, 0, 0,  0, 255, 255, 255, 0}; // black, white
    struct Case {
        ULONG mode;
        std::string bits;
    } cases[] = {
        {1, "\x11\x12\x13\x14\x21\x22\x23\x24"}, // memory order
        {2, "\x21\x22\x23\x24\x11\x12\x13\x14"}, // last line first
    };
    for (const Case& c : cases) {
        WriteRawDataToFile(pdev->hModule, pdev->wchSpoolDir, sizeof page, page, 4, 2, c.mode);
        std::string file = ReadFile(std::string(kSystemDir) + "/TSSPOOL/TSIMAGE.BMP");
        ASSERT_EQ(file.size(), 70u);
        EXPECT_EQ(file.substr(0, 62), std::string(reinterpret_cast<const char*>(header), 62));
        EXPECT_EQ(file.substr(62), c.bits) << c.mode;
    }
    // Lines that do not fit the bytes given are not written.
    WriteRawDataToFile(pdev->hModule, pdev->wchSpoolDir, 4, page, 4, 2, 2);
    // Two lines of 4 bytes need 8 bytes and the call gives 4, so the file of the last loop case,
    // mode 2, must still be there.
    EXPECT_EQ(ReadFile(std::string(kSystemDir) + "/TSSPOOL/TSIMAGE.BMP").substr(62), cases[1].bits);
}

TEST_F(DriverDataFiles, StringTableOfTheDriverImage) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    HANDLE h = Pdev(*device)->hModule;
    struct Case {
        ULONG id;
        ULONG cch;
        const char16_t* expected;
    } cases[] = {
        {800, 64, u"NQGDIRC.DLL"},
        {887, 64, u"NQTSGDI.DAT"},
        {884, 64, u"\\SPOOL\\DRIVERS\\W32X86\\3"},
        {809, 4, u"TSX"}, // cut to the buffer
        {807, 64, u""},   // in a block, but empty
        {2000, 64, u""},  // no such block
    };
    for (const Case& c : cases) {
        // Left unset on purpose of the check: ids without text must still yield a terminated,
        // empty string and a count of 0.
        WCHAR buf[64];
        ULONG n = LoadStringFromResourceFile(h, c.id, buf, c.cch);
        EXPECT_EQ(std::u16string(buf), std::u16string(c.expected)) << c.id;
        // The count leaves out the terminator: id 809 with room for 4 characters gives "TSX" and
        // 3.
        EXPECT_EQ(n, std::u16string(c.expected).size());
    }
}

} // namespace
