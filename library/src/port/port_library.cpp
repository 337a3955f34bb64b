// Binding of NQMFPL.DLL, the channel and the transfers.
#include "port.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace tslib {
namespace {

constexpr uint32_t kNoPortLibraryMessage = 5701;
constexpr UINT kSystemDirRoom = 160;

// Used to decide whether a resolver supplies a port library at all: one name found is enough. The
// two TsPort names that BindAll also looks up do not count.
constexpr const char* kEntryNames[] = {"mfplResvPortH",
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
                                       "mfplNQZGetStatusByte"};

// Gives an untyped address the function type of its slot. A name that was not found leaves the
// slot null, which the calling functions test before use.
template <typename Fn> void Bind(Fn& slot, void* address) {
    slot = reinterpret_cast<Fn>(address);
}

void BindAll(PortEntryPoints& port, const std::function<void*(const char*)>& find) {
    Bind(port.resvPortH, find("mfplResvPortH"));
    Bind(port.freePortH, find("mfplFreePortH"));
    Bind(port.setChannelModeH, find("mfplSetChannelModeH"));
    Bind(port.sendCmdDataH, find("mfplSendCmdDataH"));
    Bind(port.getDataH, find("mfplGetDataH"));
    Bind(port.whoResvChnH, find("mfplWhoResvChnH"));
    Bind(port.deviceOperationControl, find("mfplDeviceOperationControl"));
    Bind(port.getHandle, find("mfplGetHandle"));
    Bind(port.setCurrentMode, find("mfplSetCurrentMode"));
    Bind(port.setCurrentModel, find("mfplSetCurrentModel"));
    Bind(port.boiseProtocol, find("mfplBoiseProtocol"));
    Bind(port.getStatusByte, find("mfplNQZGetStatusByte"));
    Bind(port.deviceIoControl, find("TsPortDeviceIoControl"));
    Bind(port.writeFile, find("TsPortWriteFile"));
}

// The 0 it returns is the failure result of LoadPortLibrary, so the message and the return stay
// together.
int PortLibraryMissing() {
    ShowLibMessage(kNoPortLibraryMessage, 1, nullptr, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return 0;
}

PortChannel* Channel() {
    SharedContext* ctx = Shared();
    return ctx != nullptr ? &ctx->portChannel : nullptr;
}

// The channel handle for a transfer; one cleared while this process still
// holds the channel is fetched again.
uint32_t TransferHandle() {
    PortChannel* channel = Channel();
    if (channel == nullptr) {
        return 0;
    }
    // The handle is in the shared context, while the reservation is recorded per process. Without
    // a reservation here the stored handle is passed on unchanged, even when it is 0.
    if (channel->handle == 0 && Process().reservedChannel != 0) {
        channel->handle = GetChannelHandle();
    }
    return channel->handle;
}

} // namespace

int LoadPortLibrary() {
    auto& process = Process();
    // A filled resvPortH slot marks the library as bound, which makes repeated calls cheap and
    // keeps the module from being loaded twice.
    if (process.port.resvPortH != nullptr) {
        return 1;
    }
    // A resolver takes precedence over the DLL. No module is recorded in that case, which is how
    // FreePortLibrary tells the two bindings apart.
    if (const auto& resolver = PortLibraryResolver()) {
        BindAll(process.port, resolver);
        bool any = false;
        for (const char* name : kEntryNames) {
            any = any || resolver(name) != nullptr;
        }
        return any ? 1 : PortLibraryMissing();
    }
    char dir[kSystemDirRoom] = {};
    UINT length = GetSystemDirectoryA(dir, kSystemDirRoom);
    // The call returns 0 on failure and the needed size when the buffer is too small, so a length
    // of 160 or more means that dir holds no usable path.
    if (length == 0 || length >= kSystemDirRoom) {
        return PortLibraryMissing();
    }
    std::string path = std::string(dir, length) + "\\NQMFPL.DLL";
    // A module that is already loaded is used without taking a reference. Its handle is not
    // recorded, so FreePortLibrary leaves it loaded; only a module loaded below is released there.
    HMODULE module = GetModuleHandleA(path.c_str());
    if (module == nullptr) {
        module = LoadLibraryA(path.c_str());
        if (module == nullptr) {
            return PortLibraryMissing();
        }
        process.portLibraryModule = module;
    }
    BindAll(process.port, [module](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(module, name));
    });
    return 1;
}

void FreePortLibrary() {
    auto& process = Process();
    if (process.portLibraryModule == nullptr) {
        if (PortLibraryResolver()) {
            // With a resolver there is nothing to unload, so clearing the slots is enough to make
            // the next LoadPortLibrary bind again.
            process.port = {};
        }
        return;
    }
    FreeLibrary(process.portLibraryModule);
    process.portLibraryModule = nullptr;
    // The slots point into the unloaded module and must be cleared with it. The reservation record
    // goes too, as the entry that could release it is no longer bound.
    process.port = {};
    process.reservedChannel = 0;
    process.reservationDepth = 0;
}

uint16_t ReservePort() {
    auto& process = Process();
    PortChannel* channel = Channel();
    if (channel == nullptr) {
        return PORT_UNAVAILABLE;
    }
    if (process.reservedChannel != 0) {
        // A process holds one channel at a time. Asking again for the same port only raises the
        // depth, without a call to the port library; a different port is refused.
        if (process.reservedChannel != channel->portId) {
            return PORT_HOLDS_OTHER;
        }
        ++process.reservationDepth;
        return 0;
    }
    // Binding happens on demand, so the first reservation also loads the library and may show its
    // error message.
    if (LoadPortLibrary() == 0 || process.port.resvPortH == nullptr) {
        return PORT_UNAVAILABLE;
    }
    auto result = static_cast<uint16_t>(
        process.port.resvPortH(channel->portId, MFPL_OWNER_TAG, 1, 0, 0, channel->handle));
    // The handle is fetched after the reservation succeeds. A nonzero result goes to the caller as
    // it is and leaves the reservation record untouched.
    if (result == 0) {
        process.reservedChannel = channel->portId;
        process.reservationDepth = 1;
        channel->handle = GetChannelHandle();
    }
    return result;
}

uint16_t ReleasePort() {
    auto& process = Process();
    PortChannel* channel = Channel();
    if (channel == nullptr || process.port.freePortH == nullptr || process.reservedChannel == 0 ||
        process.reservedChannel != channel->portId) {
        return PORT_UNAVAILABLE;
    }
    // After two reservations the depth is 2: the first release lowers it to 1 and returns 0, the
    // second reaches the port library.
    if (process.reservationDepth > 1) {
        --process.reservationDepth; // an inner conversation ends; the outer one keeps the port
        return 0;
    }
    auto result = static_cast<uint16_t>(process.port.freePortH(channel->portId, channel->handle));
    // The record is cleared whatever the port library answered, so a failed release does not leave
    // this process believing it still holds the channel.
    process.reservedChannel = 0;
    process.reservationDepth = 0;
    channel->handle = 0;
    return result;
}

uint32_t GetChannelHandle() {
    auto& port = Process().port;
    return port.getHandle != nullptr ? port.getHandle() : 0;
}

// Returns the low byte of the owner value. Zero also stands for an unbound library or a missing
// context, and RefusedStatus reads it as no holder.
uint8_t WhoHoldsChannel() {
    auto& port = Process().port;
    PortChannel* channel = Channel();
    if (port.whoResvChnH == nullptr || channel == nullptr) {
        return 0;
    }
    return static_cast<uint8_t>(port.whoResvChnH(channel->handle) & 0xFF);
}

long SendData(std::span<const uint8_t> bytes) {
    auto& port = Process().port;
    PortChannel* channel = Channel();
    if (port.sendCmdDataH == nullptr || channel == nullptr) {
        return -1;
    }
    return port.sendCmdDataH(channel->portId, bytes.data(), static_cast<DWORD>(bytes.size()),
                             TransferHandle());
}

long ReceiveData(std::span<uint8_t> buffer) {
    auto& port = Process().port;
    PortChannel* channel = Channel();
    if (channel == nullptr) {
        return -1;
    }
    // The count is kept in the shared channel as well as returned: 0 while the call runs, -1
    // without an entry point, otherwise what the library reported.
    channel->lastCount = 0;
    if (port.getDataH == nullptr) {
        channel->lastCount = -1;
        return -1;
    }
    long count = port.getDataH(channel->portId, buffer.data(), static_cast<DWORD>(buffer.size()),
                               TransferHandle());
    channel->lastCount = static_cast<int32_t>(count);
    return count;
}

long SendPacket(const Packet& packet) {
    // Sends as many bytes as the length byte says, capped at the array size. Length 0, as
    // FixPacketTemplates sets for packet16, sends nothing.
    size_t length = packet[2];
    if (length == 0) {
        return 0;
    }
    return SendData(std::span<const uint8_t>(packet.data(), std::min(length, packet.size())));
}

long SendPjl(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    return SendData({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

long SendPacketWithReply(std::span<const uint8_t> packet, std::span<uint8_t> reply) {
    long sent = SendData(packet);
    if (sent < 1) {
        return sent;
    }
    // The meaning of the result depends on the command: 0x0F has a reply, so its byte count is
    // returned, while 0x14 has none and the count of bytes sent comes back.
    if (packet.size() >= 2 && CommandHasReply(packet[1])) {
        return ReadPacketReply(reply);
    }
    return sent;
}

long ReadPacketReply(std::span<uint8_t> reply) {
    long count = ReceiveData(reply);
    // An empty reply becomes -1, so callers can treat silence and failure alike.
    return count == 0 ? -1 : count;
}

uint16_t ReadStatusByte() {
    auto& port = Process().port;
    return port.getStatusByte != nullptr ? port.getStatusByte() : 0xFFFF;
}

uint16_t ReadPjlReply(uint32_t flag) {
    auto& port = Process().port;
    SharedContext* ctx = Shared();
    if (port.boiseProtocol == nullptr || ctx == nullptr) {
        return 0xFFFF;
    }
    // The reply text lands in the shared pjlReply buffer, and the current protocolMode tells the
    // library which language is in use.
    return port.boiseProtocol(ctx->pjlReply, flag, ctx->protocolMode);
}

void SetPortMode(uint32_t mode) {
    if (auto fn = Process().port.setCurrentMode) {
        fn(mode);
    }
}

void SetPortModel(uint32_t model) {
    if (auto fn = Process().port.setCurrentModel) {
        fn(model);
    }
}

} // namespace tslib
