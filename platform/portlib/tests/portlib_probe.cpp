// A process that holds or asks about the port channel on command, for the
// reservation tests: "reserve", "who", "free", "send TEXT", "quit".
#include "nqmfpl.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "reserve") {
            std::cout << mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0) << std::endl;
        } else if (line == "who") {
            std::cout << mfplWhoResvChn() << std::endl;
        } else if (line == "free") {
            std::cout << mfplFreePortH(MFPL_PORT_ID, mfplGetHandle()) << std::endl;
        } else if (line.rfind("send ", 0) == 0) {
            std::string text = line.substr(5);
            std::cout << mfplSendCmdDataH(MFPL_PORT_ID, reinterpret_cast<const BYTE*>(text.data()),
                                          static_cast<DWORD>(text.size()), mfplGetHandle())
                      << std::endl;
        } else if (line == "quit") {
            std::cout << "bye" << std::endl;
            return 0;
        } else {
            std::cout << "?" << std::endl;
        }
    }
    return 0;
}
