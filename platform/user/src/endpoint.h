// Message endpoints: one listening Unix seqpacket socket per thread that owns
// windows or reads messages, at <root>/desktop/q<pid>.<tid>. A sender keeps
// one connection per peer endpoint; a peer that ends closes its side, which
// the sender sees at once. When the folder's path is too long for a socket
// address, the endpoint lives in the abstract namespace under a hash of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>

namespace tsuser::detail {

enum class PacketKind : uint32_t { Post = 1, Send = 2, Reply = 3 };

// One message on the wire. Parameters cross as their 64-bit values; the text
// of a text message sent to another process (textBytes of UTF-8, see
// text_messages.h) follows the packet in the same datagram, as does the text
// its reply gives back.
struct Packet {
    uint32_t magic = 0;
    PacketKind kind = PacketKind::Post;
    uint32_t hwnd = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int64_t result = 0;
    uint64_t seq = 0;
    int32_t senderPid = 0;
    uint32_t senderTid = 0;
    uint32_t flags = 0; // kPacket* below
    uint32_t textBytes = 0;
};
static_assert(sizeof(Packet) == 64);

// The sender's variant (SendMessageA or W), and a text carried beside the packet.
inline constexpr uint32_t kPacketNarrow = 0x1;
inline constexpr uint32_t kPacketWide = 0x2;
inline constexpr uint32_t kPacketText = 0x4;
inline constexpr size_t kMaxPacketText = 32768;

inline constexpr uint32_t kPacketMagic = 0x504D5354; // "TSMP"

struct EndpointAddress {
    sockaddr_un addr{};
    socklen_t length = 0;
    bool onDisk = false;
};

EndpointAddress AddressOf(const std::filesystem::path& desktop, int32_t pid, uint32_t tid);

// A listening endpoint for the calling thread; -1 on failure.
int ListenAt(const EndpointAddress& address);
// A non-blocking connection to a peer's endpoint; -1 when nobody listens there.
int ConnectTo(const EndpointAddress& address);

} // namespace tsuser::detail
