// One printer conversation of this process: the channel reservation and the
// turn flags it set, given back together however the conversation ends.
#pragma once

#include <cstdint>

namespace tslib {

class PortTurn {
  public:
    PortTurn() = default;
    ~PortTurn() { End(); }
    PortTurn(const PortTurn&) = delete;
    PortTurn& operator=(const PortTurn&) = delete;

    // Reserves the channel (a reservation this process holds already nests).
    // The port library's result: 0 reserved.
    uint16_t Reserve();
    // Reserves, trying again for up to ms (pumping); true when reserved.
    bool ReserveWithin(uint32_t ms);
    bool Reserved() const { return reserved_; }
    // Marks portBusy for the conversation unless it is set already.
    void MarkBusy();
    // Takes jobLock when nobody holds it; a lock another process holds stays its own.
    void TakeJobLock();
    // Releases what this conversation took, in reverse.
    void End();

  private:
    bool reserved_ = false;
    bool setBusy_ = false;
    bool tookJobLock_ = false;
};

// The status a refused reservation gives (209 without a port library or a
// printer, 0 when another owner holds the channel), with the fault flags set.
uint16_t RefusedStatus(uint16_t result);

} // namespace tslib
