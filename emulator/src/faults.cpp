/*
 * Keeps one table that ties each printer condition to its script name, its PJL code and its status
 * byte, and answers lookups from it by kind or by name. The script parser turns text into steps
 * line by line and resolves condition names through the same table, so a new row is at once a name
 * that scripts accept. Everything here is stateless: the tables are constant and the functions
 * work only on their arguments. The page capacity of each model is also decided here.
 */
#include "faults.h"

#include <array>
#include <charconv>

namespace emulator {
namespace {

// PJL codes for the models 66 to 68, status bytes for 69 and 70.
constexpr std::array<FaultInfo, 15> kFaults{{
    {FaultKind::PaperOut, "paper-out", 41100, 180, true, true, true, false, true, 0},
    {FaultKind::PaperJam, "paper-jam", 40022, 179, true, true, false, false, true, 0},
    {FaultKind::CoverOpen, "cover-open", 40021, 176, true, true, false, false, true, 0},
    {FaultKind::TonerLow, "toner-low", 40038, 186, false, false, false, false, false, 0},
    {FaultKind::Offline, "offline", 40079, 1, true, true, false, true, false, 0},
    {FaultKind::ManualFeed, "manual-feed", 40102, 178, true, true, false, false, false, 0},
    {FaultKind::OperatorCall, "operator-call", 30017, 203, true, true, false, false, false, 0},
    {FaultKind::ServiceError, "service-error", 50000, 196, true, true, false, false, true, 0},
    {FaultKind::UnitError, "unit-error", 50103, 198, false, false, false, false, false, 0},
    {FaultKind::NoReply, "no-reply", 0, -1, false, false, false, false, false, 1},
    {FaultKind::AskAgain, "ask-again", 0, -1, false, false, false, false, false, 1},
    {FaultKind::SlowAnswers, "slow", 0, -1, false, false, false, false, false, 1000},
    {FaultKind::PageCountHigh, "page-count-high", 0, -1, false, false, false, false, false, 1},
    {FaultKind::PowerOff, "power-off", 0, -1, true, false, false, false, true, 0},
    {FaultKind::CablePulled, "cable-pulled", 0, -1, false, false, false, false, false, 0},
}};

// Holds exactly the conditions that have a PJL code and a status byte in the table. The two that
// the printer treats as warnings, unit error and toner low, come last, so a condition that needs
// attention ranks before them.
constexpr std::array<FaultKind, 9> kPriority{
    FaultKind::ServiceError, FaultKind::CoverOpen, FaultKind::PaperJam,
    FaultKind::PaperOut,     FaultKind::Offline,   FaultKind::OperatorCall,
    FaultKind::ManualFeed,   FaultKind::UnitError, FaultKind::TonerLow,
};

} // namespace

// The 0 stands for no bound, as model 65 needs; any number outside 66 to 70 gets it too.
int PageMemoryOf(int model) {
    switch (model) {
    case 66:
    case 67:
    case 68:
        return 3;
    case 69:
    case 70:
        return 2;
    default:
        return 0;
    }
}

// Each enumerator has a row, so the loop finds it. A FaultKind added without a row would pass for
// paper-out through the fallback. The reference points into the constant table and stays valid for
// the whole run.
const FaultInfo& InfoOf(FaultKind kind) {
    for (const auto& info : kFaults) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kFaults[0];
}

std::span<const FaultKind> ConditionsByPriority() {
    return kPriority;
}

std::string_view FaultName(FaultKind kind) {
    return InfoOf(kind).name;
}

// The match is exact and case-sensitive.
std::optional<FaultKind> FaultByName(std::string_view name) {
    for (const auto& info : kFaults) {
        if (info.name == name) {
            return info.kind;
        }
    }
    return std::nullopt;
}

std::vector<FaultKind> AllFaults() {
    std::vector<FaultKind> all;
    for (const auto& info : kFaults) {
        all.push_back(info.kind);
    }
    return all;
}

uint16_t FaultPjlCode(FaultKind kind) {
    return InfoOf(kind).pjlCode;
}

int FaultStatusByte(FaultKind kind) {
    return InfoOf(kind).statusByte;
}

namespace {

// The views point into the caller's text, so they must not outlive it. Counting '\r' as a
// separator lets scripts with CRLF line ends parse the same way.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Takes the whole word or fails: "12x", "-1", an empty word and a value above 32 bits are all
// refused. *value may already be changed on failure, as with "12x", which leaves 12 there.
bool ParseNumber(std::string_view text, uint32_t* value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// Steps keep the order of the lines, and empty text gives an empty list, not nullopt. The first
// bad line ends the parse and discards the steps before it. error must not be null, since a bad
// line writes through it.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string* error) {
    std::vector<ScriptStep> steps;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        auto words = Words(line);
        if (words.empty()) {
            continue;
        }
        auto bad = [&](std::string_view why) {
            *error = "line " + std::to_string(lineNo) + ": " + std::string(why);
            return std::nullopt;
        };
        ScriptStep step;
        if (words[0] == "at-ms") {
            step.when = ScriptStep::When::AtMs;
        } else if (words[0] == "at-page") {
            step.when = ScriptStep::When::AtPage;
        } else {
            return bad("expected at-ms or at-page");
        }
        // Three words at least, so that an action is left at words[0] once the trigger and its
        // number are erased.
        if (words.size() < 3 || !ParseNumber(words[1], &step.at)) {
            return bad("expected a number and an action");
        }
        words.erase(words.begin(), words.begin() + 2);
        if (words[0] == "after") {
            if (words.size() < 3 || !ParseNumber(words[1], &step.afterMs)) {
                return bad("expected after MS and an action");
            }
            words.erase(words.begin(), words.begin() + 2);
        }
        // Taken off the end before the words are counted, or "for MS" would be read as a name or
        // argument. For example, "at-page 3 after 50 fault slow 200 for 1000" is down to "fault
        // slow 200 for 1000" here and leaves "fault slow 200". Zero is refused because forMs 0
        // already means no time limit.
        if (words.size() >= 2 && words[words.size() - 2] == "for") {
            if (words[0] != "fault" || !ParseNumber(words.back(), &step.forMs) || step.forMs == 0) {
                return bad("for MS follows a fault, with MS above 0");
            }
            words.resize(words.size() - 2);
        }
        // words: the action and its name and argument, from index 2 as before
        words.insert(words.begin(), 2, std::string_view{});
        // With the two blanks in front, the action is at 2, the name at 3 and the argument at 4. A
        // bare "clear" has three words, skips the name lookup and leaves step.fault empty, which
        // means clear every condition.
        if (words[2] == "clear") {
            step.clear = true;
            if (words.size() > 4) {
                return bad("clear takes at most one name");
            }
        } else if (words[2] != "fault" || words.size() < 4 || words.size() > 5) {
            return bad("expected fault NAME [ARG] or clear [NAME]");
        }
        if (words.size() >= 4) {
            auto kind = FaultByName(words[3]);
            if (!kind) {
                return bad("unknown condition " + std::string(words[3]));
            }
            Fault fault{*kind, 0};
            if (words.size() == 5 && !ParseNumber(words[4], &fault.arg)) {
                return bad("bad argument " + std::string(words[4]));
            }
            step.fault = fault;
        }
        steps.push_back(step);
    }
    return steps;
}

} // namespace emulator
