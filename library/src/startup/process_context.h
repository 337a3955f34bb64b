// What belongs to one process that loads the library: its view of the
// SharedContext, its module handle, the port library it bound, and its hold
// on the port channel.
#pragma once

#include "context_file.h"
#include "nqmfpl.h"
#include "shared_context.h"

#include <windows.h>

#include <functional>

namespace tslib {

// The port library's entry points, null when absent.
struct PortEntryPoints {
    PFN_mfplResvPortH resvPortH;
    PFN_mfplFreePortH freePortH;
    PFN_mfplSetChannelModeH setChannelModeH;
    PFN_mfplSendCmdDataH sendCmdDataH;
    PFN_mfplGetDataH getDataH;
    PFN_mfplWhoResvChnH whoResvChnH;
    PFN_mfplDeviceOperationControl deviceOperationControl;
    PFN_mfplGetHandle getHandle;
    PFN_mfplSetCurrentMode setCurrentMode;
    PFN_mfplSetCurrentModel setCurrentModel;
    PFN_mfplBoiseProtocol boiseProtocol;
    PFN_mfplNQZGetStatusByte getStatusByte;
    // The device control of the handle mfplGetHandle gives out, and the
    // write of page data to it.
    PFN_TsPortDeviceIoControl deviceIoControl;
    PFN_TsPortWriteFile writeFile;
};

struct ProcessContext {
    ContextFile file;
    SharedContext* shared = nullptr;
    HINSTANCE module = nullptr;
    PortEntryPoints port{};
    HMODULE portLibraryModule = nullptr; // only when this library loaded it
    HMODULE stringModule = nullptr;      // NQTSLIB.RES, the string table, once loaded
    uint8_t reservedChannel = 0;         // port id held by this process, 0 for none
    uint32_t reservationDepth = 0;       // nested reservations of that port id
};

ProcessContext& Process();

// The shared record of this process, nullptr while the library is not attached.
inline SharedContext* Shared() {
    return Process().shared;
}

// Instead of loading NQMFPL.DLL, find the port library's entry points by
// name through this function (tests bind a statically linked port library).
using PortResolver = std::function<void*(const char* name)>;
void SetPortLibraryResolver(PortResolver resolver);
const PortResolver& PortLibraryResolver();

} // namespace tslib
