/*
 * Serves one printer to many socket connections from a single thread. Bytes read from a peer are
 * split into length-prefixed frames, decoded to requests, run by Dispatch and answered in order.
 * Control connections are served at once, while hosts queue by their Hello and the front one alone
 * reaches the printer; the others wait with their Hello unanswered. Errors just mark a connection
 * dead, and a later step of the same loop removes it and passes the turn on.
 */
#include "server.h"

#include "emulator_wire.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace emulator {
namespace {

using wire::Op;
using wire::Request;
using wire::Response;

constexpr uint32_t kMaxRead = 1u << 20;
constexpr size_t kMaxQueuedFrames = 256;

// State of one peer. For a host, hello means its Hello has arrived and helloAnswered that its turn
// has come; in between, its frames pile up unserved. The destructor closes fd, so a Conn must not
// be copied.
struct Conn {
    int fd = -1;
    ClientId id = 0;
    bool hello = false;
    bool control = false;
    bool helloAnswered = false;
    bool dead = false;
    std::vector<uint8_t> in;
    std::deque<std::vector<uint8_t>> frames;

    ~Conn() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The sockets do not block, so a full send buffer shows as EAGAIN and is waited out for up to 5
// seconds at a time. The single thread stands still meanwhile, and the other connections with it.
bool SendAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

// A failed send just sets the flag, since callers still hold the reference; Serve removes the
// connection later in the round.
void Reply(Conn& c, const Response& r) {
    if (!SendAll(c.fd, wire::EncodeResponse(r))) {
        c.dead = true;
    }
}

// Depends on the order of the enum: an operation for hosts must be declared before Status, or
// control connections could call it.
bool IsHostOp(Op op) {
    return static_cast<uint8_t>(op) < static_cast<uint8_t>(Op::Status);
}

Response Dispatch(Printer& printer, Conn& c, const Request& q, bool* stop) {
    Response r;
    const ClientId id = c.id;
    if (c.control && IsHostOp(q.op)) {
        r.result = -1;
        r.text = "a control connection does not talk to the port";
        return r;
    }
    switch (q.op) {
    // Serve consumes the first Hello itself, so one that arrives here is a repeat.
    case Op::Hello:
        r.result = -1;
        r.text = "hello twice";
        break;
    case Op::Reserve:
        r.result = printer.Reserve(id, static_cast<uint8_t>(q.a), q.text);
        break;
    case Op::Release:
        r.result = printer.Release(id, static_cast<uint8_t>(q.a));
        break;
    case Op::WhoReserved:
        r.result = printer.WhoReserved();
        break;
    case Op::GetHandle:
        r.value = printer.Handle(id);
        break;
    case Op::Write:
        r.result = printer.Write(id, q.data);
        break;
    case Op::WriteRaw:
        r.result = printer.WriteRaw(id, q.data);
        break;
    case Op::Read: {
        // The length comes from the peer, so it is capped before the buffer is allocated; a longer
        // read returns at most 1 MiB.
        std::vector<uint8_t> buf(std::min(q.a, kMaxRead));
        r.result = printer.Read(id, buf, q.b);
        if (r.result > 0) {
            buf.resize(static_cast<size_t>(r.result));
            r.data = std::move(buf);
        }
        break;
    }
    case Op::ReadStatusByte:
        r.result = printer.ReadStatusByte(id, q.b);
        break;
    case Op::ReadPjl: {
        std::vector<uint8_t> buf(kPjlReplySize);
        const uint16_t got =
            printer.ReadPjl(id, buf, static_cast<uint8_t>(q.a), static_cast<uint8_t>(q.c), q.b);
        r.result = got;
        // These two values are answers in themselves and not byte counts, so no data may be copied
        // for them.
        if (got != kNothing && got != kAskAgain) {
            r.data.assign(buf.begin(), buf.begin() + got);
        }
        break;
    }
    case Op::DeviceControl: {
        std::vector<uint8_t> out = q.data2;
        r.result = printer.DeviceControl(id, q.a, q.data, out, q.b) ? 1 : 0;
        r.data = std::move(out);
        break;
    }
    case Op::DirectControl: {
        auto out = printer.DirectControl(id, q.a, q.b);
        // The result tells a missing answer from a real value of 0, as both leave value at 0.
        r.result = out ? 1 : 0;
        r.value = out.value_or(0);
        break;
    }
    case Op::SetMode:
        printer.SetCurrentMode(id, static_cast<int>(q.a));
        break;
    case Op::SetModel:
        printer.SetCurrentModel(id, static_cast<int>(q.a));
        break;
    case Op::Status:
        r.text = printer.StatusText();
        break;
    case Op::SetFault:
    case Op::ClearFault: {
        auto kind = FaultByName(q.text);
        // Clearing with an empty name clears all conditions, and must be tested before the
        // unknown-name branch.
        if (q.op == Op::ClearFault && q.text.empty()) {
            printer.ClearFaults();
        } else if (!kind) {
            r.result = -1;
            r.text = "unknown condition " + q.text;
        } else if (q.op == Op::SetFault) {
            printer.SetFault({*kind, q.a});
        } else {
            printer.ClearFault(*kind);
        }
        break;
    }
    case Op::GetLog: {
        auto entries = printer.LogSince(q.a);
        // Position of the first returned entry in the whole log. With 100 entries logged and 60
        // returned it is 40; if the size limit stops the loop after 10 of them, the reply carries
        // 50, the place where the reader can go on.
        size_t index = printer.LogCount() - entries.size();
        for (const auto& e : entries) {
            if (r.text.size() > (4u << 20)) {
                break;
            }
            r.text += FormatLogEntry(e) + "\n";
            ++index;
        }
        r.value = static_cast<uint32_t>(index);
        break;
    }
    // The flag is looked at when the round is over, so this request still gets its reply.
    case Op::Stop:
        *stop = true;
        break;
    }
    return r;
}

// Takes complete frames out of the connection's input.
void SplitFrames(Conn& c) {
    for (;;) {
        if (c.in.size() < 4) {
            return;
        }
        // The length is little-endian: the bytes 2C 01 00 00 announce a payload of 300.
        const uint32_t n = c.in[0] | (c.in[1] << 8) | (c.in[2] << 16) | (uint32_t{c.in[3]} << 24);
        if (n > wire::kMaxPayload) {
            c.dead = true;
            return;
        }
        // An incomplete frame stays in the input until more bytes arrive. The subtraction cannot
        // wrap, as at least 4 bytes are there.
        if (c.in.size() - 4 < n) {
            return;
        }
        if (c.frames.size() >= kMaxQueuedFrames) {
            c.dead = true; // a waiting peer that floods the daemon is dropped
            return;
        }
        c.frames.emplace_back(c.in.begin() + 4, c.in.begin() + 4 + n);
        c.in.erase(c.in.begin(), c.in.begin() + 4 + n);
    }
}

} // namespace

// Runs until a Stop request, the stop flag or a failed poll. The order within a round matters:
// read, serve, remove the dead, then answer the next host, so that a host's leaving hands over the
// port in the same round.
void Serve(Printer& printer, int listenFd, const std::atomic<bool>& stopFlag) {
    std::vector<std::unique_ptr<Conn>> conns;
    std::deque<ClientId> hosts; // in the order of their Hello; the first is served
    ClientId nextId = 1;
    bool stop = false;
    bool progress = false;
    while (!stop && !stopFlag.load()) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd, POLLIN, 0});
        for (auto& c : conns) {
            fds.push_back({c->fd, POLLIN, 0});
        }
        // After progress the poll does not wait, because frames may already sit in a connection's
        // queue where poll cannot see them. Otherwise 50 ms bounds the pause between ticks.
        const int ready = ::poll(fds.data(), fds.size(), progress ? 0 : 50);
        progress = false;
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            // The new socket must not block, since the read loop below goes on until EAGAIN.
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                auto c = std::make_unique<Conn>();
                c->fd = fd;
                c->id = nextId++;
                conns.push_back(std::move(c));
            }
        }
        // Entry i belongs to conns[i - 1]. A connection accepted just now lies beyond the end of
        // fds and is first polled in the next round.
        for (size_t i = 1; ready > 0 && i < fds.size(); ++i) {
            Conn& c = *conns[i - 1];
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            uint8_t buf[65536];
            for (;;) {
                ssize_t n = ::read(c.fd, buf, sizeof buf);
                if (n > 0) {
                    c.in.insert(c.in.end(), buf, buf + n);
                    continue;
                }
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                // End of input marks the peer dead before the serving step, so requests that are
                // still queued at that point are dropped.
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    c.dead = true;
                }
                break;
            }
            SplitFrames(c);
        }
        // Serve what can be served: control connections at once, the first host in turn.
        for (auto& cp : conns) {
            Conn& c = *cp;
            while (!c.dead && !c.frames.empty()) {
                if (!c.hello) {
                    auto q = wire::DecodeRequest(c.frames.front());
                    c.frames.pop_front();
                    if (!q || q->op != Op::Hello) {
                        c.dead = true;
                        break;
                    }
                    c.hello = true;
                    c.control = q->text == "control";
                    if (c.control) {
                        c.helloAnswered = true;
                        Reply(c, Response{0, c.id, "control", {}});
                    } else {
                        hosts.push_back(c.id);
                    }
                    progress = true;
                    continue;
                }
                // A waiting host keeps its frames queued; they are run once the hosts before it
                // are gone and its Hello has been answered.
                if (!c.control && (hosts.empty() || hosts.front() != c.id || !c.helloAnswered)) {
                    break;
                }
                auto q = wire::DecodeRequest(c.frames.front());
                c.frames.pop_front();
                progress = true;
                if (!q) {
                    c.dead = true; // a peer that answers nonsense is dropped
                    break;
                }
                Reply(c, Dispatch(printer, c, *q, &stop));
            }
        }
        // Drop closed connections; a host that was being served leaves the port.
        for (auto it = conns.begin(); it != conns.end();) {
            Conn& c = **it;
            if (!c.dead) {
                ++it;
                continue;
            }
            if (c.hello && !c.control) {
                // A host still waiting has not reached the printer, so there is nothing to
                // disconnect. The test needs the queue as it was, hence before the erase.
                if (!hosts.empty() && hosts.front() == c.id && c.helloAnswered) {
                    printer.Disconnect(c.id);
                }
                std::erase(hosts, c.id);
            }
            it = conns.erase(it);
            progress = true;
        }
        // The host whose turn it is gets its Hello answered.
        if (!hosts.empty()) {
            for (auto& cp : conns) {
                // Setting the flag first keeps the Hello from being answered again in later
                // rounds.
                if (cp->id == hosts.front() && !cp->helloAnswered) {
                    cp->helloAnswered = true;
                    Reply(*cp, Response{0, cp->id, "host", {}});
                    progress = true;
                }
            }
        }
        printer.Tick();
    }
}

} // namespace emulator
