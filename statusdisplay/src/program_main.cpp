// NQTPSD.EXE: the status display's one application object and its entry.
#include "status_display_app.h"

namespace {
CStatusDisplayApp theApp;
}

int main() {
    return AfxWinMain();
}
