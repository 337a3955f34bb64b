// The printer's power-save interval: kept in NQGDI.INI and sent to the
// printer (PJL text on model 68 in PJL, the power-save packet by handshake
// otherwise).
#include "coordination.h"
#include "nqgdi_ini.h"
#include "nqtslib.h"
#include "port.h"
#include "port_turn.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tslib {
namespace {

// Keeps the power-save interval in the shared record and NQGDI.INI and passes it on to the
// printer. Storing comes before the port is touched, so a new value stays even when nothing can be
// sent. With a shared record present, the result is the stored interval, so it does not tell
// whether the printer was reached.
constexpr INT kSet = 0;
constexpr INT kQuery = 1;
constexpr INT kOff = 2;
// [PrinterStyle] IdleInterval holds at most 7 characters.
constexpr INT kLargestInterval = 9999999;
constexpr INT kSmallestInterval = -999999;

} // namespace
} // namespace tslib

using namespace tslib;

extern "C" INT WINAPI QuerySetPowerSavR(INT operation, INT minutes) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    auto interval = [ctx] { return static_cast<INT>(ctx->idleInterval); };
    if (operation == kQuery) {
        return interval();
    }
    if (operation == kSet || operation == kOff) {
        // Switching off stores the minutes negated: 15 becomes -15, which keeps the length while a
        // value of 0 or less reads as off.
        INT value = operation == kSet ? minutes : -minutes;
        value = std::clamp(value, kSmallestInterval, kLargestInterval);
        ctx->idleInterval = static_cast<uint32_t>(value);
        WritePrivateProfileStringA(nqgdi_ini::PrinterStyle::Section,
                                   nqgdi_ini::PrinterStyle::IdleInterval,
                                   std::to_string(value).c_str(), ctx->iniPath);
    }
    INT parameter = operation == kSet || operation == kOff ? interval() : minutes;
    parameter = std::max(parameter, 0);
    // Identification is using the port. IdentifyOnce sends the stored interval itself once it has
    // a model.
    if (LoadFlag(ctx->waitingForPrinter) != 0) {
        return interval();
    }
    PortTurn turn;
    // Read before the turn is reserved and marked busy, to learn whether a conversation was
    // already open. If one was, its model and channel handle are left alone.
    bool ownConversation = ReadOwnedFlag(OwnedFlag::PortBusy) == 0;
    if (turn.Reserve() != 0) {
        return interval(); // the port is another's: nothing is sent
    }
    turn.MarkBusy();
    if (ownConversation) {
        if (ctx->detectedModel == 0) {
            ctx->detectedModel = GetPrinterType();
        }
        ctx->portChannel.handle = GetChannelHandle();
    }
    Packet& packet = Templates().powerSave;
    packet[3] = static_cast<uint8_t>(parameter & 0xFF);
    switch (ctx->detectedModel) {
    case 68:
        if (ctx->protocolMode != MODE_RASTER) {
            // PJL is told only on or off here; the number of minutes is not sent.
            SendPjl(interval() > 0 ? PJL_POWERSAVE_ON : PJL_POWERSAVE_OFF);
        } else {
            WritePortControl(REGISTER_CONTROL, CONTROL_SELECT_IN);
            SendPacketByHandshake(packet);
        }
        break;
    case 69:
    case 70:
        WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
        SendPacketByHandshake(packet);
        break;
    default:
        break;
    }
    return interval();
}
