// The channel reservation across processes: a lock file held by the owner.
#pragma once

#include <cstdint>
#include <string_view>

namespace tsportlib {

class Reservation {
  public:
    Reservation() = default;
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    ~Reservation() { Release(); }

    // Takes the channel for this process, naming the owner; false when another holds it.
    bool Acquire(uint8_t ownerId, std::string_view tag);
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The owner id of whoever holds the channel (this process included), 0xFF for nobody.
uint32_t CurrentOwner();

} // namespace tsportlib
