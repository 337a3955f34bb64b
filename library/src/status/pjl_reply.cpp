// Reading the printer's PJL replies. A reply is outside input: every read
// stays inside the text it was given and every number is bounded.
#include "printer_status.h"
#include "process_context.h"

#include <cstring>

namespace tslib {
namespace {

constexpr char kFormFeed = '\f';

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The line after the message's header line, or nothing when there is none.
bool NextLine(std::string_view message, std::string_view& line) {
    size_t end = message.find('\n');
    if (end == std::string_view::npos) {
        return false;
    }
    line = message.substr(end + 1);
    return true;
}

} // namespace

int32_t ParseReplyNumber(std::string_view text, int32_t max, int32_t emptyValue) {
    int64_t value = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c == '\r' || c == ' ') {
            break;
        }
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
        if (value > max) {
            return -1;
        }
        ++digits;
    }
    return digits == 0 ? emptyValue : static_cast<int32_t>(value);
}

PjlReplyInfo ParsePjlReply(std::string_view text) {
    PjlReplyInfo info;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(kFormFeed, start);
        if (end == std::string_view::npos) {
            break; // text after the last form feed is no message
        }
        std::string_view message = text.substr(start, end - start);
        start = end + 1;
        // A printer may begin a message on a fresh line.
        while (!message.empty() && (message.front() == '\r' || message.front() == '\n')) {
            message.remove_prefix(1);
        }
        std::string_view line;
        if (StartsWith(message, "@PJL USTATUS JOB")) {
            if (NextLine(message, line)) {
                if (StartsWith(line, "START")) {
                    info.flags |= PJL_JOB_START;
                } else if (StartsWith(line, "END")) {
                    info.flags |= PJL_JOB_END;
                }
            }
        } else if (StartsWith(message, "@PJL USTATUS PAGE")) {
            if (NextLine(message, line)) {
                int32_t page = ParseReplyNumber(line, 0xFFFF, -1);
                if (page >= 0) {
                    info.flags |= PJL_PAGE_FOUND;
                    info.page = static_cast<uint16_t>(page);
                }
            }
        } else if (StartsWith(message, "@PJL USTATUS DEVICE") ||
                   StartsWith(message, "@PJL INFO STATUS") ||
                   StartsWith(message, "@PJL TSTATUS DEVICE")) {
            if (NextLine(message, line) && StartsWith(line, "CODE=")) {
                // 0xFFFE and 0xFFFF are the port library's own answers, never a code.
                int32_t code = ParseReplyNumber(line.substr(5), 0xFFFD, -1);
                if (code >= 0) {
                    info.flags |= PJL_CODE_FOUND;
                    info.code = static_cast<uint16_t>(code);
                }
            }
        }
    }
    return info;
}

std::string_view PjlReplyText() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return {};
    }
    return {ctx->pjlReply, strnlen(ctx->pjlReply, PJL_REPLY_SIZE)};
}

void ClearPjlReply() {
    if (SharedContext* ctx = Shared()) {
        std::memset(ctx->pjlReply, 0, PJL_REPLY_SIZE);
    }
}

} // namespace tslib
