// The library and port-library functions the status display binds by name.
#pragma once

#include <cstdint>
#include <functional>

#include "job_record.h"

struct StatusLibrary {
    std::function<uint16_t()> queryPrinterStatus;
    std::function<uint32_t(void* window, uint32_t slot)> setHandle;
    std::function<uint32_t()> getPrinterModel;
    std::function<void(uint32_t who)> pausePrinter;
    std::function<void(uint32_t who)> resumePrinter;
    std::function<void(uint32_t who)> deletePrintJob;
    std::function<uint32_t(JobRecord*)> queryJobStatus;
    std::function<uint32_t(LibMessage*, uint32_t box)> getMessage;
    std::function<uint32_t()> clearProcessUnitError;
    // Looked up anew at each use: may be empty.
    std::function<uint32_t()> getPrtJobAckSettings;
    std::function<uint32_t(uint32_t slot)> resetHandle;
    // The port library's owner of the channel; empty when NQMFPL.DLL or the
    // function is missing, which counts as a free channel.
    std::function<uint32_t()> whoReservesChannel;
};
