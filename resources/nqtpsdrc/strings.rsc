// Texts, fonts, the version dialog and the keys of NQTPSDRC.DLL.
STRINGTABLE {
    0xE000 "Printer Status Display"
    8000 "Do you want to delete the current print job?"

    // Fonts: face, heights, widths, weights; the system-menu item.
    8100 "Arial"
    8101 "16"
    8102 "6"
    8103 "400"
    8104 "700"
    8105 "12"
    8106 "5"
    8107 "&Version..."

    // Button captions.
    9001 "Pause"
    9002 "Resume"
    9003 "Delete"
    9004 "Expand"
    9005 "Reduce"
    9006 "Stop"
    9007 "Back"
    9008 "Next"
    9009 "Quit"
    9010 "Play"

    // Status texts.
    9011 "Printing"
    9012 "Ready"
    9013 "Manual feed: insert paper"
    9014 "Paper jam"
    9015 "No reply from the printer"
    9016 "Cover open"
    9017 "Toner low"
    9019 "Offline"
    9021 "Turn the pages over"
    9022 "Process unit near its end"
    9023 "Operator call"
    9030 "Paused"
    9031 "Unknown printer code"
    9032 "Checking the printer..."
    9033 "Printer busy"
    9034 "Paper out"
    9035 "Process unit error"
    9036 "Memory full"
    9037 "Service error 64"
    9038 "Service error 96"
    9039 "Service error 189"
    9040 "Service error 191"
    9041 "Service error 192"
    9042 "Service error 194"
    9043 "Service error 195"
    9044 "Service error 196"

    // Help texts.
    5738 "1. Load paper into the tray.\n2. The job goes on by itself."
    9051 "1. Open the cover.\n2. Take out the jammed sheet.\n3. Close the cover."
    9052 "1. Check that the printer is on.\n2. Check the cable."
    9053 "1. Close the printer's cover."
    9054 "1. Shake the toner cartridge gently.\n2. Order a new cartridge."
    9055 "1. Put the printer online."
    9056 "1. Put a sheet into the manual feed slot."
    9059 "1. Have a new process unit at hand."
    9067 "1. Look at the printer's panel."
    9071 "1. Take the printed pages out.\n2. Put them back face down, then press Resume."
    9072 "1. Take the printed pages out.\n2. Turn them over as shown, then press Resume."
    9073 "1. Switch the printer off and on.\n2. Call service if the error stays."
    9076 "1. Press Resume to go on printing."
    9078 "1. Reseat the process unit.\n2. Press Ctrl+Shift+F1 to clear the error."
    9079 "1. Simplify the page or add memory."

    // Job fields.
    9091 "-"
    9092 "(no document)"
    9094 "Source:"
    9095 "Document:"
    9096 "Page:"
    9100 "Press SLIDE for step-by-step help."
    9300 "Application"
    9301 "Network"
    9302 "Print file"
    9303 "Test page"

    // Service key.
    57381 "Clear the process unit error now?"
    57382 "Service"
    57383 "The printer did not clear the error."
    57384 "Service"
}

DIALOG 1100 0, 0, 200, 84 {
    STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    CAPTION "Version"
    FONT 8, "MS Sans Serif"
    CONTROL "", 200, "STATIC", SS_LEFT, 10, 10, 180, 10
    CONTROL "", 1013, "STATIC", SS_LEFT, 10, 24, 180, 10
    CONTROL "", 1012, "STATIC", SS_LEFT, 10, 38, 180, 10
    CONTROL "OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 60, 50, 14
}

ACCELERATORS "TPSDACC" {
    VK_TAB, 40001
    VK_RIGHT, 40001
    VK_SPACE, 40002
    VK_RETURN, 40002
}
