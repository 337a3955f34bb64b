// The entry points of the port library. One channel per machine; a process
// that holds it owns one transport to the printer until it frees it.
#include "nqmfpl.h"
#include "reservation.h"
#include "transport.h"
#include "ts_portlib.h"

#include <cstring>
#include <mutex>

namespace tsportlib {
namespace {

// The channel handle this library hands out while a process holds the channel.
constexpr DWORD kChannelHandle = 0x4D460021;

// A non-null transport is the mark that this process holds the channel; the reservation is then
// held too and portId is non-zero. The three change together under the mutex, so an entry point
// must take the mutex before it looks at any of them.
struct PortState {
    std::recursive_mutex mutex;
    Reservation reservation;
    std::unique_ptr<Transport> transport;
    uint8_t portId = 0;
};

// The one state of the process, built on the first call; C++ makes that first construction safe
// between threads.
PortState& State() {
    static PortState state;
    return state;
}

// The transport when this process holds the channel under portId, else nullptr.
Transport* Holding(PortState& state, BYTE portId) {
    if (!state.transport || state.portId != portId) {
        return nullptr;
    }
    return state.transport.get();
}

// For the entry points that get no port id from the caller. The pointer is good only while the
// mutex is held, since mfplFreePortH destroys the transport.
Transport* HoldingAny(PortState& state) {
    return state.transport.get();
}

} // namespace
} // namespace tsportlib

using tsportlib::State;

extern "C" {

// Takes the lock file first and opens the transport second, so a channel held by another process
// is answered as busy before any printer is touched. The four trailing numbers are ignored.
SHORT WINAPI mfplResvPortH(BYTE portId, LPCSTR ownerTag, DWORD, DWORD, DWORD, DWORD) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Zero stands for no port in PortState, and MFPL_NO_OWNER is what mfplWhoResvChn answers for a
    // free channel, so neither can name a holder.
    if (ownerTag == nullptr || portId == 0 || portId == MFPL_NO_OWNER) {
        return MFPL_REFUSED_BAD_ARGUMENT;
    }
    // Reserving again under the same id succeeds without reopening anything. Nothing is counted:
    // after two reservations a single mfplFreePortH frees the channel. A different id is refused
    // even inside this process.
    if (state.transport) {
        return state.portId == portId ? 0 : MFPL_REFUSED_BUSY;
    }
    // Looks at no more than 64 bytes of the tag, so a longer one is cut. The view need not end in
    // a NUL.
    std::string_view tag(ownerTag, strnlen(ownerTag, 64));
    if (!state.reservation.Acquire(portId, tag)) {
        return MFPL_REFUSED_BUSY;
    }
    auto transport = tsportlib::MakeTransport();
    const int opened = transport ? transport->Open(portId, tag) : MFPL_REFUSED_NO_PORT;
    // Nothing has been stored in the state yet, so giving back the lock file is enough to leave
    // the channel free for the next attempt. The local transport is destroyed on return.
    if (opened != 0) {
        state.reservation.Release();
        // Callers get a negative refusal in each case: a transport's negative code passes through,
        // a positive one becomes MFPL_REFUSED_NO_PORT.
        return static_cast<SHORT>(opened < 0 ? opened : MFPL_REFUSED_NO_PORT);
    }
    state.transport = std::move(transport);
    state.portId = portId;
    return 0;
}

// Answers -1 unless portId is the id the channel was reserved under, so a second free in a row
// also gives -1.
SHORT WINAPI mfplFreePortH(BYTE portId, DWORD) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::Holding(state, portId);
    if (transport == nullptr) {
        return -1;
    }
    // The far end is closed before the lock file is let go. In the other order another process
    // could win the reservation while this one still had the printer open.
    transport->Close();
    state.transport.reset();
    state.portId = 0;
    state.reservation.Release();
    return 0;
}

SHORT WINAPI mfplSetChannelModeH(DWORD, DWORD) {
    return 0;
}

// The handle is the same constant for each reservation and no system descriptor; it has meaning
// only to the TsPort functions, which compare against it.
DWORD WINAPI mfplGetHandle(void) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.transport ? tsportlib::kChannelHandle : 0;
}

// Returns the transport's count, or -1 when the channel is not held under portId. A null buffer is
// accepted with length 0, and an empty send never reaches the transport.
LONG WINAPI mfplSendCmdDataH(BYTE portId, const BYTE* buffer, DWORD length, DWORD) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::Holding(state, portId);
    if (transport == nullptr || (buffer == nullptr && length != 0)) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    return transport->Write({buffer, length});
}

// Unlike mfplSendCmdDataH, a null buffer fails here even when length is 0. A result of 0 means
// nothing was read.
LONG WINAPI mfplGetDataH(BYTE portId, BYTE* buffer, DWORD length, DWORD) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::Holding(state, portId);
    if (transport == nullptr || buffer == nullptr) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    return transport->Read({buffer, length});
}

DWORD WINAPI mfplWhoResvChnH(DWORD) {
    return mfplWhoResvChn();
}

DWORD WINAPI mfplWhoResvChn(void) {
    auto& state = State();
    {
        // The mutex covers just the look at this process's own state and is dropped before the
        // lock file is consulted.
        std::lock_guard lock(state.mutex);
        if (state.transport) {
            return state.portId;
        }
    }
    // This process holds nothing, so the lock file tells whether another one does; 0xFF comes back
    // for nobody.
    return tsportlib::CurrentOwner();
}

// No sizes are passed, so the caller must provide MFPL_REQUEST_BLOCK readable bytes at input and
// MFPL_REPLY_BLOCK writable bytes at output. The handle in the first argument is not checked.
BOOL WINAPI mfplDeviceOperationControl(DWORD, DWORD code, BYTE* input, BYTE* output,
                                       MFPL_REQUEST_CODE* request) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::HoldingAny(state);
    if (transport == nullptr || input == nullptr || output == nullptr) {
        return FALSE;
    }
    // The value alone is taken from request; the code comes from the separate argument. A null
    // request counts as value 0.
    DWORD value = request != nullptr ? request->value : 0;
    return transport->DeviceRequest(code, {input, MFPL_REQUEST_BLOCK}, {output, MFPL_REPLY_BLOCK},
                                    value)
               ? TRUE
               : FALSE;
}

// Without a held channel the mode is dropped, not kept for a later reservation, so it must be set
// after mfplResvPortH. The same goes for mfplSetCurrentModel.
void WINAPI mfplSetCurrentMode(DWORD mode) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (auto* transport = tsportlib::HoldingAny(state)) {
        transport->SetMode(mode);
    }
}

void WINAPI mfplSetCurrentModel(DWORD model) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (auto* transport = tsportlib::HoldingAny(state)) {
        transport->SetModel(model);
    }
}

// 0xFFFF lies outside the range of a byte, so it can mean both that no channel is held and that no
// answer came.
WORD WINAPI mfplNQZGetStatusByte(void) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::HoldingAny(state);
    return transport != nullptr ? transport->StatusByte() : 0xFFFF;
}

// The buffer's size is not passed: it must have room for MFPL_PJL_BUFFER characters.
WORD WINAPI mfplBoiseProtocol(LPSTR buffer, DWORD flag, DWORD mode) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto* transport = tsportlib::HoldingAny(state);
    if (transport == nullptr || buffer == nullptr) {
        return MFPL_PJL_NOTHING;
    }
    return transport->PjlReply({buffer, MFPL_PJL_BUFFER}, flag, mode);
}

BOOL WINAPI TsPortDeviceIoControl(DWORD handle, DWORD code, LPCVOID input, DWORD inputSize,
                                  LPVOID output, DWORD outputSize, LPDWORD returned) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Cleared before the checks, so a call that fails reports 0 bytes.
    if (returned != nullptr) {
        *returned = 0;
    }
    auto* transport = tsportlib::HoldingAny(state);
    if (transport == nullptr || handle != tsportlib::kChannelHandle) {
        return FALSE;
    }
    uint32_t in = 0;
    // An input that is missing or shorter than 4 bytes is sent as 0 instead of being refused. The
    // copy avoids relying on the caller's pointer being aligned.
    if (input != nullptr && inputSize >= sizeof in) {
        std::memcpy(&in, input, sizeof in);
    }
    uint32_t out = 0;
    if (!transport->DirectRequest(code, in, out)) {
        return FALSE;
    }
    // The request has already been carried out here. With an output of, say, 2 bytes the call
    // still succeeds, but nothing is copied and the returned count stays 0.
    if (output != nullptr && outputSize >= sizeof out) {
        std::memcpy(output, &out, sizeof out);
        if (returned != nullptr) {
            *returned = sizeof out;
        }
    }
    return TRUE;
}

BOOL WINAPI TsPortWriteFile(DWORD handle, LPCVOID data, DWORD size, LPDWORD written) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (written != nullptr) {
        *written = 0;
    }
    auto* transport = tsportlib::HoldingAny(state);
    if (transport == nullptr || handle != tsportlib::kChannelHandle ||
        (data == nullptr && size != 0)) {
        return FALSE;
    }
    // An empty write succeeds without reaching the transport.
    long count = size == 0 ? 0 : transport->WriteRaw({static_cast<const uint8_t*>(data), size});
    if (count < 0) {
        return FALSE;
    }
    // A short write is still a success: if the transport takes 3 of 10 bytes, the caller gets TRUE
    // and 3, and has to compare the count.
    if (written != nullptr) {
        *written = static_cast<DWORD>(count);
    }
    return TRUE;
}

} // extern "C"

namespace tsportlib {

// Exact, case-sensitive lookup by name; an unknown or null name gives nullptr. A new entry point
// can be found here only after it is added to the table.
void* EntryPoint(const char* name) {
    struct Named {
        const char* name;
        void* address;
    };
    static const Named table[] = {
        {"mfplResvPortH", reinterpret_cast<void*>(&mfplResvPortH)},
        {"mfplFreePortH", reinterpret_cast<void*>(&mfplFreePortH)},
        {"mfplSetChannelModeH", reinterpret_cast<void*>(&mfplSetChannelModeH)},
        {"mfplGetHandle", reinterpret_cast<void*>(&mfplGetHandle)},
        {"mfplSendCmdDataH", reinterpret_cast<void*>(&mfplSendCmdDataH)},
        {"mfplGetDataH", reinterpret_cast<void*>(&mfplGetDataH)},
        {"mfplWhoResvChnH", reinterpret_cast<void*>(&mfplWhoResvChnH)},
        {"mfplWhoResvChn", reinterpret_cast<void*>(&mfplWhoResvChn)},
        {"mfplDeviceOperationControl", reinterpret_cast<void*>(&mfplDeviceOperationControl)},
        {"mfplSetCurrentMode", reinterpret_cast<void*>(&mfplSetCurrentMode)},
        {"mfplSetCurrentModel", reinterpret_cast<void*>(&mfplSetCurrentModel)},
        {"mfplNQZGetStatusByte", reinterpret_cast<void*>(&mfplNQZGetStatusByte)},
        {"mfplBoiseProtocol", reinterpret_cast<void*>(&mfplBoiseProtocol)},
        {"TsPortDeviceIoControl", reinterpret_cast<void*>(&TsPortDeviceIoControl)},
        {"TsPortWriteFile", reinterpret_cast<void*>(&TsPortWriteFile)},
    };
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& entry : table) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.address;
        }
    }
    return nullptr;
}

} // namespace tsportlib
