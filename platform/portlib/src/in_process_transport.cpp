// The emulator transport over a printer of this process.
#include "emulator.h"
#include "emulator_transport.h"
#include "nqmfpl.h"

#include <unistd.h>

namespace tsportlib {
namespace {

// Passes each call to the printer under this process's id as the client. The printer is
// referenced, not owned, and must outlive the transport. A non-zero portId_ means a reservation
// that still has to be released.
class InProcessTransport final : public Transport {
  public:
    InProcessTransport(emulator::Printer& printer, uint32_t timeoutMs)
        : printer_(printer), client_(static_cast<emulator::ClientId>(getpid())),
          timeoutMs_(timeoutMs) {}
    ~InProcessTransport() override { Close(); }

    // The port id is stored only after the printer has agreed, so a refused Open leaves Close
    // nothing to release.
    int Open(uint8_t portId, std::string_view ownerTag) override {
        const int answer = printer_.Reserve(client_, portId, ownerTag);
        if (answer != emulator::kReserved) {
            return RefusalOf(answer);
        }
        portId_ = portId;
        return 0;
    }

    // May be called repeatedly: mfplFreePortH closes and then destroys the transport, and the
    // destructor's second Close finds portId_ already 0.
    void Close() override {
        if (portId_ != 0) {
            printer_.Release(client_, portId_);
            portId_ = 0;
        }
    }

    long Write(std::span<const uint8_t> bytes) override { return printer_.Write(client_, bytes); }
    long WriteRaw(std::span<const uint8_t> bytes) override {
        return printer_.WriteRaw(client_, bytes);
    }
    long Read(std::span<uint8_t> buffer) override {
        return printer_.Read(client_, buffer, timeoutMs_);
    }
    // The printer works on bytes, so the character buffer is viewed as such without a copy. Flag
    // and mode keep their low 8 bits: 0x101 arrives as 1.
    uint16_t PjlReply(std::span<char> buffer, uint32_t flag, uint32_t mode) override {
        std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
        return printer_.ReadPjl(client_, bytes, static_cast<uint8_t>(flag),
                                static_cast<uint8_t>(mode), timeoutMs_);
    }
    uint16_t StatusByte() override { return printer_.ReadStatusByte(client_, timeoutMs_); }
    bool DeviceRequest(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                       uint32_t value) override {
        return printer_.DeviceControl(client_, code, input, output, value);
    }
    // An empty result from the printer means failure; output is then set to 0, not left as it was.
    bool DirectRequest(uint32_t code, uint32_t input, uint32_t& output) override {
        auto result = printer_.DirectControl(client_, code, input);
        output = result.value_or(0);
        return result.has_value();
    }
    void SetMode(uint32_t mode) override {
        printer_.SetCurrentMode(client_, static_cast<int>(mode));
    }
    void SetModel(uint32_t model) override {
        printer_.SetCurrentModel(client_, static_cast<int>(model));
    }

  private:
    emulator::Printer& printer_;
    emulator::ClientId client_;
    uint32_t timeoutMs_;
    uint8_t portId_ = 0;
};

} // namespace

// Meant for answers other than kReserved: anything that is not kRefusedBusy, success included,
// turns into MFPL_REFUSED_NO_PRINTER.
int RefusalOf(int emulatorAnswer) {
    return emulatorAnswer == emulator::kRefusedBusy ? MFPL_REFUSED_BUSY : MFPL_REFUSED_NO_PRINTER;
}

std::unique_ptr<Transport> MakeInProcessTransport(emulator::Printer& printer,
                                                  uint32_t readTimeoutMs) {
    return std::make_unique<InProcessTransport>(printer, readTimeoutMs);
}

} // namespace tsportlib
