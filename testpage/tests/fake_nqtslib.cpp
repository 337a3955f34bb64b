// A printer library that answers GetPrinterConfiguration with the queue name
// in TS_FAKE_QUEUE (empty when unset) and the firmware version "1.07".
#include <windows.h>

#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) BOOL WINAPI
GetPrinterConfiguration(LPSTR queueName, LPSTR firmwareVersion) {
    const char* queue = std::getenv("TS_FAKE_QUEUE");
    std::strncpy(queueName, queue == nullptr ? "" : queue, 143);
    queueName[143] = '\0';
    std::strcpy(firmwareVersion, "1.07");
    return TRUE;
}
