// NQTSCP.EXE: the control program's one application object and its entry.
#include "tsncp_app.h"

namespace {
CTsncpApp theApp;
}

int main() {
    return AfxWinMain();
}
