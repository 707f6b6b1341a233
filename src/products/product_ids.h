// The product settings and runtime attributes that the products code itself
// looks at. The installer reaches every other one by its number.
#pragma once

#include "platform/platform.h"

namespace ProductIds {

// Runtime attributes (kind 0x01): in memory only, set by the installer or the page.
constexpr DWORD kSelected = 0x20100;
// Attributes without a name of their own: their meaning is the installer's.
constexpr DWORD kAttribute20101 = 0x20101;  // the phase-2 filter keeps products at 0
constexpr DWORD kAttribute20118 = 0x20118;  // the phase-3 and phase-4 filters keep products at 0
constexpr DWORD kAttribute20119 = 0x20119;  // the phase-4 filter keeps products at 0
constexpr DWORD kInstalled = 0x2010A;

// Settings (kind 0x02).
constexpr DWORD kProductName = 0x20200;
constexpr DWORD kDisplayName = 0x20203;
constexpr DWORD kPlugInDll = 0x2020C;
constexpr DWORD kUnInstDll = 0x2020D;
constexpr DWORD kAlwaysCallPlugInDll = 0x20211;

}  // namespace ProductIds
