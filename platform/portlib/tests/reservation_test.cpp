/*
 * Checks who may hold the port channel, within one process and between several, and which code
 * each refusal returns. The tests call the library directly and drive probe processes by text
 * commands, while an ordinary file serves as the device so that sent bytes can be read back. The
 * reservation is state shared between processes, so each test that takes the channel also frees it
 * or kills the holder.
 */
#include "emulator.h"
#include "nqmfpl.h"
#include "portlib_fixture.h"
#include "probe_process.h"

#include <dlfcn.h>

namespace {

using Reservation = PortlibRoot;

// Sends under the process's current handle, which is 0 while it holds nothing, so one helper
// serves both the refused and the accepted transfer. The result is the number of bytes sent, or
// -1.
LONG Send(const std::string& text) {
    return mfplSendCmdDataH(MFPL_PORT_ID, reinterpret_cast<const BYTE*>(text.data()),
                            static_cast<DWORD>(text.size()), mfplGetHandle());
}

TEST_F(Reservation, HolderRulesInOneProcess) {
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
    EXPECT_EQ(mfplGetHandle(), 0u);
    EXPECT_EQ(Send("abc"), -1) << "no transfer without the channel";

    ASSERT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0);
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0) << "already ours";
    // 0x22 is 34, while the probe prints MFPL_PORT_ID as 33, so this asks under another id and is
    // refused even inside the holding process.
    EXPECT_EQ(mfplResvPortH(0x22, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_BUSY);
    EXPECT_EQ(mfplWhoResvChn(), static_cast<DWORD>(MFPL_PORT_ID));
    EXPECT_EQ(mfplWhoResvChnH(mfplGetHandle()), static_cast<DWORD>(MFPL_PORT_ID));
    EXPECT_NE(mfplGetHandle(), 0u);
    EXPECT_EQ(Send("abc"), 3);
    EXPECT_EQ(mfplSendCmdDataH(0x22, reinterpret_cast<const BYTE*>("x"), 1, 0), -1);
    // Also shows that the two refused sends left no bytes in the device.
    EXPECT_EQ(DeviceBytes(), "abc");

    EXPECT_EQ(mfplFreePortH(0x22, 0), -1);
    // One free ends the reservation although it was requested twice: requests are not counted, so
    // the repeated free below fails.
    EXPECT_EQ(mfplFreePortH(MFPL_PORT_ID, 0), 0);
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
    EXPECT_EQ(mfplFreePortH(MFPL_PORT_ID, 0), -1);
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, nullptr, 1, 0, 0, 0), MFPL_REFUSED_BAD_ARGUMENT);
}

TEST_F(Reservation, AMissingDeviceRefusesAndLeavesTheChannelFree) {
    UseDevice((root_ / "no-such-device").string());
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_NO_PORT);
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
}

TEST_F(Reservation, SecondProcessIsRefusedUntilTheHolderDies) {
    ProbeProcess first(PORTLIB_PROBE);
    ProbeProcess second(PORTLIB_PROBE);
    ASSERT_EQ(first.Ask("reserve"), "0");
    EXPECT_EQ(mfplWhoResvChn(), static_cast<DWORD>(MFPL_PORT_ID)) << "a third process sees it";
    EXPECT_EQ(second.Ask("reserve"), std::to_string(MFPL_REFUSED_BUSY));
    EXPECT_EQ(second.Ask("who"), "33");
    EXPECT_EQ(second.Ask("send x"), "-1");
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_BUSY);

    // The holder is killed, not asked to free, so the channel has to come free through the death
    // of the process alone.
    first.Kill();
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
    EXPECT_EQ(second.Ask("who"), "255");
    EXPECT_EQ(second.Ask("reserve"), "0");
    EXPECT_EQ(second.Ask("send hello"), "5");
    EXPECT_EQ(second.Ask("free"), "0");
    EXPECT_EQ(DeviceBytes(), "hello");
}

TEST(PortLibraryModule, ExportsEveryEntryPointByName) {
    // RTLD_NOW resolves the module's function references at load time, so an unresolved one fails
    // here. The dlsym calls below then look for the plain names, which a mangled C++ export would
    // not match.
    void* module = dlopen(PORTLIB_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const char* names[] = {"mfplResvPortH",
                           "mfplFreePortH",
                           "mfplSetChannelModeH",
                           "mfplSendCmdDataH",
                           "mfplGetDataH",
                           "mfplWhoResvChnH",
                           "mfplDeviceOperationControl",
                           "mfplGetHandle",
                           "mfplSetCurrentMode",
                           "mfplSetCurrentModel",
                           "mfplBoiseProtocol",
                           "mfplNQZGetStatusByte",
                           "mfplWhoResvChn",
                           "TsPortDeviceIoControl",
                           "TsPortWriteFile"};
    for (const char* name : names) {
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    dlclose(module);
}

} // namespace

namespace {

// The refusal tells the printer library which trouble to show: -1 is power or
// cable trouble, any other negative value a port it cannot have.
TEST_F(Reservation, EachRefusalSaysWhatStandsInTheWay) {
    emulator::Settings settings;
    settings.model = 70;
    settings.pageDir = root_ / "pages";
    for (auto kind : {emulator::FaultKind::PowerOff, emulator::FaultKind::CablePulled}) {
        emulator::Printer printer(settings);
        tsportlib::UseInProcessPrinter(&printer);
        printer.SetFault({kind, 0});
        EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_NO_PRINTER)
            << emulator::FaultName(kind);
        printer.ClearFaults();
        // The same printer accepts the reservation once its fault is cleared, which ties the
        // refusal above to the fault.
        EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0);
        EXPECT_EQ(mfplFreePortH(MFPL_PORT_ID, 0), 0);
        // The library was given a pointer to a local printer, so it is withdrawn before the loop
        // body ends and the printer is destroyed.
        tsportlib::UseInProcessPrinter(nullptr);
    }
    ProbeProcess holder(PORTLIB_PROBE);
    ASSERT_EQ(holder.Ask("reserve"), "0");
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_BUSY);
    // The device is changed while the other process still holds the channel; after its death the
    // call that was refused as busy gets as far as the missing device.
    UseDevice((root_ / "no-such-device").string());
    holder.Kill();
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_NO_PORT);
}

} // namespace
