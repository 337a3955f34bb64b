/*
 * Gives each test a throwaway Windows directory tree under /tmp and a driver loaded against it,
 * with a fixed clock. SetUp works in dependency order: root_ first, since Host resolves paths
 * through it, then directories and files, and the driver last. A test then edits a DevmodeBuilder,
 * hands its bytes to Enable and gets a device made from driver_. StringModule stands apart and
 * touches no fixture state.
 */
#include "driver_fixture.h"

#include "driver_devmode.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

DevmodeBuilder::DevmodeBuilder() : dm(testsupport::DefaultDriverDevmode()) {}

DevmodeBuilder& DevmodeBuilder::Public(const std::function<void(DEVMODEW&)>& edit) {
    edit(dm.dmPublic);
    return *this;
}

DevmodeBuilder& DevmodeBuilder::Private(const std::function<void(PrivateDevmode&)>& edit) {
    edit(dm.dmPrivate);
    return *this;
}

// Copies both parts as one block of exactly sizeof(DriverDevmode) bytes, so later edits to the
// builder do not reach a vector already returned.
std::vector<BYTE> DevmodeBuilder::Bytes() const {
    std::vector<BYTE> bytes(sizeof dm);
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return bytes;
}

std::string StringModule(const std::vector<std::pair<unsigned, std::string>>& strings) {
    // Blocks of 16 counted UTF-16 strings, in the resource module format.
    std::map<unsigned, std::vector<std::string>> blocks;
    for (const auto& [id, text] : strings) {
        // Id 35 lands in block 3, slot 3. Slots without a text stay empty and are still written,
        // as a zero count, because position alone identifies a string.
        auto& block = blocks[id / 16 + 1];
        block.resize(16);
        block[id % 16] = text;
    }
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    // The header and all directory entries are reserved up front, so the data offsets taken from
    // file.size() below are final.
    std::string file(16 + 16 * blocks.size(), '\0');
    file.replace(0, 4, "TSRM");
    file[4] = 1;
    file[6] = 16;
    put32(file, 8, static_cast<uint32_t>(blocks.size()));
    size_t entry = 0;
    for (const auto& [number, texts] : blocks) {
        std::string data;
        for (const std::string& t : texts) {
            // The count is in UTF-16 units, low byte first. It equals t.size() because each byte
            // of the text becomes one unit with a zero high byte.
            data.push_back(static_cast<char>(t.size() & 0xFF));
            data.push_back(static_cast<char>(t.size() >> 8));
            for (char c : t) {
                data.push_back(c);
                data.push_back('\0');
            }
        }
        // Padding comes before the offset is recorded, so each block starts on a 4-byte boundary
        // and the padding is not counted in its size.
        while (file.size() % 4 != 0) {
            file.push_back('\0');
        }
        size_t at = 16 + 16 * entry++;
        put32(file, at, RT_STRING);
        put32(file, at + 4, number);
        put32(file, at + 8, static_cast<uint32_t>(file.size()));
        put32(file, at + 12, static_cast<uint32_t>(data.size()));
        file += data;
    }
    // The total size is known only once the last block is appended.
    put32(file, 12, static_cast<uint32_t>(file.size()));
    return file;
}

void DriverRoot::SetUp() {
    char tmpl[] = "/tmp/ts-driver-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // mkdtemp fills in the X characters in place, so the path is copied only afterwards.
    root_ = tmpl;
    tsroot::SetRootDir(root_);
    std::filesystem::create_directories(Host(kDriverDir));
    std::filesystem::create_directories(Host(kSystemDir) / "TSSPOOL");
    std::filesystem::path modules = TS_MODULES_DIR;
    std::filesystem::copy_file(modules / "TSGDI.RES", Host(kDriverDir) / "TSGDI.RES");
    std::filesystem::copy_file(modules / "NQGDIRC.DLL", Host(kDriverDir) / "NQGDIRC.DLL");
    // The driver runs in-process; its image file only has to exist.
    WriteFile(std::string(kDriverDir) + "/TSGDI.DLL", "\x7f"
                                                      "ELF");
    WriteIni("[Printer]\r\nPrinterModel=68\r\n[Directory]\r\nGdiFileDir=C:\\WINNT\\system32\\\r\n");
    ENG_TIME_FIELDS time{2001, 2, 3, 4, 5, 6, 123, 6};
    tsengine::SetLocalTime(time);
    tsengine::ClearAllocFailure();
    driver_ = tsengine::Driver::FromEntry(DrvEnableDriver, kDriverPath);
    ASSERT_NE(driver_, nullptr);
}

void DriverRoot::TearDown() {
    // A test may have stopped with its failure hook still set; it is cleared before the driver is
    // released.
    tsengine::ClearAllocFailure();
    tsengine::SetLocalTime(std::nullopt);
    driver_.reset();
    std::filesystem::remove_all(root_);
}

void DriverRoot::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty one.
std::string DriverRoot::ReadFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void DriverRoot::WriteIni(const std::string& text) const {
    WriteFile(std::string(kSystemDir) + "/NQGDI.INI", text);
}

std::unique_ptr<tsengine::Device> DriverRoot::Enable(std::vector<BYTE> devmode,
                                                     std::u16string deviceName) {
    tsengine::DeviceSetup setup;
    setup.devmode = std::move(devmode);
    setup.deviceName = std::move(deviceName);
    auto device = std::make_unique<tsengine::Device>(*driver_, std::move(setup));
    // On refusal the device object is destroyed on return, so tests can compare live counts
    // straight away.
    if (!device->Enable()) {
        return nullptr;
    }
    return device;
}
