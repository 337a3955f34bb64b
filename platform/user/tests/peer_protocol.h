// Messages between the tests and the peer program they start.
#pragma once

#include "winuser.h"

// wParam + 1000.
constexpr UINT kPing = WM_USER + 1;
// Sends kPing(wParam) back to the window lParam and answers its result + 1.
constexpr UINT kPingBack = WM_USER + 2;
// The peer kills itself while handling it.
constexpr UINT kDie = WM_USER + 3;
// Posted: the peer sends kResult with what it sees of itself to the window lParam.
constexpr UINT kReport = WM_USER + 4;
// Posted: after 100 ms the peer sends kPing(wParam) to the window lParam and
// posts kResult with the answer back to it.
constexpr UINT kSendLater = WM_USER + 6;
// From the peer: wParam holds the result.
constexpr UINT kResult = WM_USER + 7;

// Bits of a kReport result.
constexpr WPARAM kSeesIconic = 1;
constexpr WPARAM kSeesVisible = 2;
constexpr WPARAM kSeesForeground = 4;
constexpr WPARAM kGotShowWindow = 8;
constexpr WPARAM kGotActivate = 16;

constexpr const char* kPeerClass = "PeerClass";
