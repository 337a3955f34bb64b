// The port library NQMFPL.DLL: the entry points by which the system reaches
// the printer port. Every entry has C linkage and is bound by name.
//
// A process reserves the channel (one owner machine-wide; the reservation
// dies with its holder), then sends and reads through it and issues the port
// driver's control requests. Which transport carries the bytes is chosen in
// the port library's settings file (see ts_portlib.h).
#pragma once

#include "wintypes.h"

// The port id under which the printer library reserves the channel, and its owner tag.
#define MFPL_PORT_ID 0x21
#define MFPL_OWNER_TAG "SORVANE|TCMD|1"
// mfplWhoResvChn(H): nobody holds the channel.
#define MFPL_NO_OWNER 0xFF

// Sizes of the request and reply blocks handed to mfplDeviceOperationControl.
#define MFPL_REQUEST_BLOCK 412
#define MFPL_REPLY_BLOCK 1444
// Offsets used in those blocks: the byte count and first byte of a register
// write or command block, the register value read back, the legacy status byte.
#define MFPL_REQ_COUNT 2
#define MFPL_REQ_DATA 3
#define MFPL_REPLY_CLEARED 262
#define MFPL_REPLY_REGISTER 263
#define MFPL_REPLY_LEGACY_STATUS 264

// mfplBoiseProtocol results other than a reply length.
#define MFPL_PJL_NOTHING 0xFFFF
#define MFPL_PJL_ASK_AGAIN 0xFFFE
// Size of the reply buffer of mfplBoiseProtocol.
#define MFPL_PJL_BUFFER 1024

// mfplResvPortH refusals. The printer library reads -1 as power or cable
// trouble and any other negative value as a port it cannot have.
#define MFPL_REFUSED_NO_PRINTER (-1) // nothing answers on the port: printer off, cable pulled
#define MFPL_REFUSED_BUSY (-2)       // another owner holds the channel
#define MFPL_REFUSED_NO_PORT (-3)    // no such port (no device, nothing configured)
#define MFPL_REFUSED_BAD_ARGUMENT (-4)

// The parallel-port driver's private control requests (device type 0x16).
#define MFPL_IOCTL_READ_DATA 0x166418
#define MFPL_IOCTL_READ_STATUS 0x166410
#define MFPL_IOCTL_READ_CONTROL 0x166408
#define MFPL_IOCTL_WRITE_DATA 0x16A414
#define MFPL_IOCTL_WRITE_STATUS 0x16A40C
#define MFPL_IOCTL_WRITE_CONTROL 0x16A404
#define MFPL_IOCTL_COMMAND_BLOCK 0x16A41C
#define MFPL_IOCTL_LEGACY_DATA 0x16A420
#define MFPL_IOCTL_LEGACY_READBACK 0x16642C
#define MFPL_IOCTL_LEGACY_STATUS 0x166430
#define MFPL_IOCTL_JOB_START 0x16A424
#define MFPL_IOCTL_JOB_START2 0x16A438
#define MFPL_IOCTL_JOB_START3 0x16A440
#define MFPL_IOCTL_BEFORE_PAGE 0x16A428
#define MFPL_IOCTL_JOB_END 0x16A434
#define MFPL_IOCTL_TIMING 0x162464
#define MFPL_IOCTL_SPEED 0x162468

// The pair handed with every control request.
struct MFPL_REQUEST_CODE {
    DWORD code;
    DWORD value;
};

extern "C" {

SHORT WINAPI mfplResvPortH(BYTE portId, LPCSTR ownerTag, DWORD mode, DWORD reserved1,
                           DWORD reserved2, DWORD handle);
SHORT WINAPI mfplFreePortH(BYTE portId, DWORD handle);
SHORT WINAPI mfplSetChannelModeH(DWORD handle, DWORD mode);
DWORD WINAPI mfplGetHandle(void);
LONG WINAPI mfplSendCmdDataH(BYTE portId, const BYTE* buffer, DWORD length, DWORD handle);
LONG WINAPI mfplGetDataH(BYTE portId, BYTE* buffer, DWORD length, DWORD handle);
DWORD WINAPI mfplWhoResvChnH(DWORD handle);
DWORD WINAPI mfplWhoResvChn(void);
// input: MFPL_REQUEST_BLOCK bytes; output: MFPL_REPLY_BLOCK bytes. Nonzero = done.
BOOL WINAPI mfplDeviceOperationControl(DWORD handle, DWORD code, BYTE* input, BYTE* output,
                                       MFPL_REQUEST_CODE* request);
void WINAPI mfplSetCurrentMode(DWORD mode);
void WINAPI mfplSetCurrentModel(DWORD model);
WORD WINAPI mfplNQZGetStatusByte(void);
// buffer: MFPL_PJL_BUFFER bytes; flag 0 or 0x68; mode 1 PJL, 2 raster language.
WORD WINAPI mfplBoiseProtocol(LPSTR buffer, DWORD flag, DWORD mode);

// Stands for the operating system's device control on the handle that
// mfplGetHandle gave out (the timing and speed requests go straight to it).
BOOL WINAPI TsPortDeviceIoControl(DWORD handle, DWORD code, LPCVOID input, DWORD inputSize,
                                  LPVOID output, DWORD outputSize, LPDWORD returned);

// Stands for the operating system's write to that handle (page data written
// straight to the port).
BOOL WINAPI TsPortWriteFile(DWORD handle, LPCVOID data, DWORD size, LPDWORD written);

typedef SHORT(WINAPI* PFN_mfplResvPortH)(BYTE, LPCSTR, DWORD, DWORD, DWORD, DWORD);
typedef SHORT(WINAPI* PFN_mfplFreePortH)(BYTE, DWORD);
typedef SHORT(WINAPI* PFN_mfplSetChannelModeH)(DWORD, DWORD);
typedef DWORD(WINAPI* PFN_mfplGetHandle)(void);
typedef LONG(WINAPI* PFN_mfplSendCmdDataH)(BYTE, const BYTE*, DWORD, DWORD);
typedef LONG(WINAPI* PFN_mfplGetDataH)(BYTE, BYTE*, DWORD, DWORD);
typedef DWORD(WINAPI* PFN_mfplWhoResvChnH)(DWORD);
typedef DWORD(WINAPI* PFN_mfplWhoResvChn)(void);
typedef BOOL(WINAPI* PFN_mfplDeviceOperationControl)(DWORD, DWORD, BYTE*, BYTE*,
                                                     MFPL_REQUEST_CODE*);
typedef void(WINAPI* PFN_mfplSetCurrentMode)(DWORD);
typedef void(WINAPI* PFN_mfplSetCurrentModel)(DWORD);
typedef WORD(WINAPI* PFN_mfplNQZGetStatusByte)(void);
typedef WORD(WINAPI* PFN_mfplBoiseProtocol)(LPSTR, DWORD, DWORD);
typedef BOOL(WINAPI* PFN_TsPortDeviceIoControl)(DWORD, DWORD, LPCVOID, DWORD, LPVOID, DWORD,
                                                LPDWORD);
typedef BOOL(WINAPI* PFN_TsPortWriteFile)(DWORD, LPCVOID, DWORD, LPDWORD);
}
