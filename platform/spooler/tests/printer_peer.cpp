// The other process of the spooler's tests: writes or reads printer data and
// forms of a root. Exit 0 when the command did what it says, 1 otherwise.
//   printer_peer <root> set-data <queue> <value> <number>
//   printer_peer <root> expect-data <queue> <value> <number>
//   printer_peer <root> add-form <name> <width> <length>
//   printer_peer <root> expect-form <name>
#include "ts_root.h"
#include "winreg.h"
#include "winspool.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs one command on the spooler state under the root given in argv[1] and reports the outcome as
// its exit code, so a test can check what a second process sees. main sets the root before any
// spooler call, then takes one of two paths: the data commands open the queue named on the command
// line, everything else opens one fixed queue. Names from the command line are widened byte by
// byte, so they are taken as Latin-1.
std::u16string Wide(const char* s) {
    std::u16string w;
    for (; *s; ++s)
        w.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return w;
}

HANDLE Open(const char* queue) {
    std::u16string name = Wide(queue);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    return OpenPrinterW(name.data(), &h, &defaults) ? h : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // Too few arguments exit with 2, apart from the 1 of a command that ran and failed.
    if (argc < 4)
        return 2;
    tsroot::SetRootDir(argv[1]);
    const std::string command = argv[2];
    if ((command == "set-data" || command == "expect-data") && argc == 6) {
        HANDLE h = Open(argv[3]);
        if (h == nullptr)
            return 1;
        std::u16string value = Wide(argv[4]);
        DWORD number = static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10));
        bool ok = false;
        if (command == "set-data") {
            ok = SetPrinterDataW(h, value.data(), REG_DWORD, reinterpret_cast<BYTE*>(&number),
                                 sizeof number) == ERROR_SUCCESS;
        } else {
            DWORD got = 0, type = 0, needed = 0;
            // The type has to match as well as the number, so equal bytes stored under another
            // type still fail.
            ok = GetPrinterDataW(h, value.data(), &type, reinterpret_cast<BYTE*>(&got),
                                 sizeof got, &needed) == ERROR_SUCCESS &&
                 type == REG_DWORD && got == number;
        }
        ClosePrinter(h);
        return ok ? 0 : 1;
    }
    // An unknown command, or a known one with the wrong argument count, also ends up here; ok then
    // stays false and the exit code is 1.
    HANDLE h = Open("Corvantis RL-Q4800");
    if (h == nullptr)
        return 1;
    bool ok = false;
    std::u16string name = Wide(argv[3]);
    if (command == "add-form" && argc == 6) {
        FORM_INFO_1W form{FORM_USER, name.data(), SIZEL{std::atoi(argv[4]), std::atoi(argv[5])},
                          RECTL{0, 0, std::atoi(argv[4]), std::atoi(argv[5])}};
        ok = AddFormW(h, 1, reinterpret_cast<BYTE*>(&form));
    } else if (command == "expect-form") {
        DWORD needed = 0, count = 0;
        // Without a buffer this call is there to fill needed, so its result is not looked at; the
        // second call decides.
        EnumFormsW(h, 1, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed);
        if (EnumFormsW(h, 1, buffer.data(), needed, &needed, &count)) {
            const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
            for (DWORD i = 0; i < count; ++i)
                ok = ok || std::u16string(forms[i].pName) == name;
        }
    }
    ClosePrinter(h);
    return ok ? 0 : 1;
}
