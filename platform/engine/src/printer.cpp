// The printer side of a device: the sink of each printer handle that
// EngWritePrinter feeds, and the abort state EngCheckAbort reports.
#include "ts_engine.h"
#include "ts_root.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace {

// One mutex guards both containers. Sinks are kept by printer handle, aborts by device.
struct Printers {
    std::mutex mutex;
    std::map<HANDLE, tsengine::PrinterSink> sinks;
    std::set<HDEV> aborted;
};

Printers& ThePrinters() {
    static Printers printers;
    return printers;
}

// The default sink: the bytes are appended to the printer's file in the root.
bool AppendToFile(HANDLE hPrinter, std::span<const BYTE> bytes, ULONG* taken) {
    *taken = 0;
    const std::filesystem::path path = tsengine::PrinterFile(hPrinter);
    // The file is opened anew for each call, and O_APPEND puts the bytes after those of earlier
    // calls.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from the bytes done; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = done > 0; // what reached the file is reported as a short write
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    *taken = static_cast<ULONG>(done);
    return ok;
}

} // namespace

extern "C" BOOL APIENTRY EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf,
                                         LPDWORD pcWritten) {
    if (pcWritten != nullptr) {
        *pcWritten = 0;
    }
    // A null buffer is accepted only with a length of 0.
    if (hPrinter == nullptr || (pBuf == nullptr && cbBuf != 0)) {
        return FALSE;
    }
    tsengine::PrinterSink sink;
    {
        Printers& printers = ThePrinters();
        std::lock_guard lock(printers.mutex);
        auto it = printers.sinks.find(hPrinter);
        if (it != printers.sinks.end()) {
            // The sink is copied under the lock and called after its release, so a sink may itself
            // call SetPrinterSink without a deadlock, and a slow one does not hold up other
            // printers. A sink replaced meanwhile can still receive this call.
            sink = it->second;
        }
    }
    std::span<const BYTE> bytes(static_cast<const BYTE*>(pBuf), cbBuf);
    ULONG taken = 0;
    bool ok = sink ? sink(bytes, &taken) : AppendToFile(hPrinter, bytes, &taken);
    if (taken > cbBuf) {
        taken = cbBuf; // a sink cannot have taken more than it was given
    }
    if (pcWritten != nullptr) {
        *pcWritten = taken;
    }
    return ok ? TRUE : FALSE;
}

// Looks up the surface's device, not a printer handle; without a surface nothing counts as
// aborted.
extern "C" BOOL APIENTRY EngCheckAbort(SURFOBJ* pso) {
    if (pso == nullptr) {
        return FALSE;
    }
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    return printers.aborted.count(pso->hdev) != 0 ? TRUE : FALSE;
}

namespace tsengine {

// An empty sink removes the entry, after which writes go to the printer's file again.
void SetPrinterSink(HANDLE hPrinter, PrinterSink sink) {
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    if (sink) {
        printers.sinks[hPrinter] = std::move(sink);
    } else {
        printers.sinks.erase(hPrinter);
    }
}

std::filesystem::path PrinterFile(HANDLE hPrinter) {
    // At most 16 hex digits, the suffix and the terminator, 21 characters in all; the handle 0x1a
    // gives "1a.prn".
    char name[32];
    std::snprintf(name, sizeof name, "%llx.prn",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hPrinter)));
    return tsroot::StateDir("printers") / name;
}

// The mark stays until it is cleared with false. EngWritePrinter does not look at it; it shows
// only through EngCheckAbort.
void SetJobAborted(HDEV hdev, bool aborted) {
    Printers& printers = ThePrinters();
    std::lock_guard lock(printers.mutex);
    if (aborted) {
        printers.aborted.insert(hdev);
    } else {
        printers.aborted.erase(hdev);
    }
}

} // namespace tsengine
