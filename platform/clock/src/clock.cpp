/*
 * Serves time from either the steady clock or an atomic counter, picked on each call by g_virtual,
 * which the environment sets at start and tests can switch.
 */
#include "ts_clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tsclock {
namespace {

const auto g_start = std::chrono::steady_clock::now();

bool StartsVirtual() {
    const char* env = std::getenv("TS_VIRTUAL_CLOCK");
    // Unset, empty or starting with 0 means real; "1" means virtual.
    return env != nullptr && *env != '\0' && *env != '0';
}

std::atomic<bool> g_virtual{StartsVirtual()};
std::atomic<uint32_t> g_virtualNow{0};

} // namespace

uint32_t TickCount() {
    if (g_virtual.load()) {
        return g_virtualNow.load();
    }
    auto elapsed = std::chrono::steady_clock::now() - g_start;
    // Cutting the count to 32 bits makes the wrap.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMs(uint32_t ms) {
    if (g_virtual.load()) {
        g_virtualNow.fetch_add(ms);
        // Lets other threads run, since a virtual sleep never blocks.
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtual(uint32_t startMs) {
    // The start is stored before the switch, so no reader sees the old count.
    g_virtualNow.store(startMs);
    g_virtual.store(true);
}

void UseReal() { g_virtual.store(false); }

bool IsVirtual() { return g_virtual.load(); }

void Advance(uint32_t ms) { g_virtualNow.fetch_add(ms); }

} // namespace tsclock
