// Sequences of export calls over fuzzed suite files: the two general INI
// files, the product information file and the second product file. Property:
// no crash, no sanitizer report, every result one of the documented codes,
// the last-error message terminated inside its buffer.
#include "fuzz_support.h"
#include "kavori.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Turns one fuzzer input into four files on disk and then a run of library calls, both decoded
// from the same byte stream. The entry point writes the files, then draws a call count and lets
// the dispatcher pick one export per step; small decoders build ids, positions, texts and buffers
// from the next bytes. The calls pass no handle, so they work on state the library keeps between
// them, and the order in which the bytes choose them is part of what is tested. The library is
// reset at the end of each run.
constexpr size_t kMaxFile = 2048;
constexpr size_t kMaxText = 48;
constexpr int kMaxCalls = 24;

// The order matters: these indexes become the path indexes, where 0 and 1 go to
// KAVORI_InitializeGeneralInfo and 2 and 3 to KAVORI_InitializeProductInfo.
const char* const kFileNames[] = {"general1.ini", "general2.ini", "products.ini", "plugins.ini"};

// Accepts the whole closed range between the two constants, so a new result code placed beyond
// KAVORI_PHASE_REFUSED would be reported here until the upper bound is moved.
void CheckResult(int32_t nResult, const char* pchExport) {
    fuzz::Check(nResult >= KAVORI_OK && nResult <= KAVORI_PHASE_REFUSED, "a result is a documented code",
                std::string(pchExport) + " gave " + std::to_string(nResult));
}

// Mostly identifiers of the real groups and kinds, so that calls get past the
// first checks; now and then any value at all.
uint32_t SettingId(fuzz::Input& input) {
    uint8_t bShape = input.Byte();
    // 16 of the 256 byte values take this way and use a raw 32-bit id.
    if (bShape >= 0xF0) {
        return input.Dword();
    }
    static const uint32_t s_adwKinds[] = {0x01, 0x02, 0x04, 0x06};
    uint32_t dwGroup = 1 + bShape % 2;
    uint32_t dwKind = s_adwKinds[(bShape >> 1) % 4];
    // Group sits from bit 16 up, kind from bit 8, and the low byte holds 0 to 0x3F. Shape byte 5
    // followed by 0x41 gives group 2, kind 0x04 and item 1, so 0x00020401.
    return dwGroup << 16 | dwKind << 8 | input.Byte() % 0x40;
}

// Positions are mostly 0 to 7, small enough to hit a loaded product; bytes from 0xF8 up give any
// 32-bit value instead.
uint32_t ProductPosition(fuzz::Input& input) {
    uint8_t bPosition = input.Byte();
    return bPosition >= 0xF8 ? input.Dword() : bPosition % 8;
}

// A text or none; one that stays alive for the call.
struct Text {
    bool bNull;
    std::string strText;
    // The pointer belongs to strText, so the Text must outlive the call that receives it.
    const char* Get() const { return bNull ? nullptr : strText.c_str(); }
};

Text TextArgument(fuzz::Input& input) {
    // Braces evaluate from left to right, so the null choice is read before the text. The text's
    // bytes are consumed even when null will be passed.
    Text text{input.Byte() % 8 == 0, input.Text(kMaxText)};
    return text;
}

// A buffer of exactly the size passed, so that the sanitizer reports a write past it.
void GetSetting(fuzz::Input& input, bool bProduct) {
    uint32_t dwProduct = bProduct ? ProductPosition(input) : 0;
    uint32_t dwId = SettingId(input);
    // One byte sets length, null value and null buffer together. 45 gives length 5 with a null
    // buffer and a real value pointer; 35 gives length 35 with both null.
    uint8_t bShape = input.Byte();
    int32_t nLength = bShape % 40;
    if (bShape >= 0xF0) {
        // Covers 0 to -3: 0xF0 gives 0 and 0xF3 gives -3. The allocation below therefore falls
        // back to one byte, since a negative count can't be used as an array size.
        nLength = -static_cast<int32_t>(bShape % 4);
    }
    bool bNoValue = bShape % 7 == 0;
    std::unique_ptr<char[]> pBuffer(new char[nLength > 0 ? nLength : 1]);
    int32_t nValue = 0;
    char* pchBuffer = bShape % 5 == 0 ? nullptr : pBuffer.get();
    int32_t nResult = bProduct
                          ? KAVORI_GetProductSetting(dwProduct, dwId, bNoValue ? nullptr : &nValue, pchBuffer, nLength)
                          : KAVORI_GetGeneralSetting(dwId, bNoValue ? nullptr : &nValue, pchBuffer, nLength);
    CheckResult(nResult, bProduct ? "KAVORI_GetProductSetting" : "KAVORI_GetGeneralSetting");
}

void LastErrorMessage(fuzz::Input& input) {
    uint32_t dwLength = input.Byte() % 64;
    std::unique_ptr<char[]> pBuffer(new char[dwLength > 0 ? dwLength : 1]);
    // Filling with a nonzero byte makes the check below meaningful: a zero found later must have
    // been written by the call, not left over in the heap.
    std::memset(pBuffer.get(), 0xcc, dwLength > 0 ? dwLength : 1);
    bool bNoBuffer = input.Byte() % 9 == 0;
    KAVORI_GetLastErrorMessage(bNoBuffer ? nullptr : pBuffer.get(), dwLength);
    // With no buffer or a length of 0 there is no room for a terminator, so nothing is checked.
    if (!bNoBuffer && dwLength > 0) {
        fuzz::Check(std::memchr(pBuffer.get(), '\0', dwLength) != nullptr, "the message is terminated in its buffer");
    }
}

void Call(fuzz::Input& input, const std::string astrPaths[4]) {
    uint32_t dwCount = 0;
    // Values 0 to 16 each have a case; 17 falls to the default, where a further byte splits it
    // between two exports.
    switch (input.Byte() % 18) {
        case 0:
            CheckResult(KAVORI_InitializeGeneralInfo(input.Byte() % 8 == 0 ? nullptr : astrPaths[0].c_str(),
                                                     input.Byte() % 8 == 0 ? nullptr : astrPaths[1].c_str()),
                        "KAVORI_InitializeGeneralInfo");
            break;
        case 1:
            CheckResult(KAVORI_InitializeProductInfo(input.Byte() % 8 == 0 ? nullptr : astrPaths[2].c_str(),
                                                     input.Byte() % 8 == 0 ? nullptr : astrPaths[3].c_str(),
                                                     input.Byte() % 2 == 0 ? nullptr : &dwCount),
                        "KAVORI_InitializeProductInfo");
            break;
        case 2:
            KAVORI_DestroyInfo();
            break;
        case 3:
            // The requested phase runs from 0 to 5, one past the 0 to 4 that the KAVORI_GetPhase
            // check names, so an out-of-range request is tried too.
            CheckResult(KAVORI_SetPhase(input.Byte() % 6, input.Byte() % 2 == 0 ? nullptr : &dwCount),
                        "KAVORI_SetPhase");
            break;
        case 4:
            fuzz::Check(KAVORI_GetPhase() <= KAVORI_PHASE_INSTALL, "the phase is one of 0 to 4");
            break;
        case 5:
            CheckResult(KAVORI_NextPhase(input.Byte() % 2 == 0 ? nullptr : &dwCount), "KAVORI_NextPhase");
            break;
        case 6: {
            int32_t nPage = 0;
            Text caption = TextArgument(input);
            int32_t nResult =
                KAVORI_ShowSelProdDialog(astrPaths[0].c_str(), nullptr, caption.Get(), input.Byte(), &nPage, &dwCount);
            CheckResult(nResult, "KAVORI_ShowSelProdDialog");
            break;
        }
        case 7: {
            Text name = TextArgument(input);
            uint32_t dwIndex = 0;
            CheckResult(KAVORI_GetProductIndex(name.Get(), input.Byte() % 8 == 0 ? nullptr : &dwIndex),
                        "KAVORI_GetProductIndex");
            break;
        }
        case 8:
            GetSetting(input, true);
            break;
        case 9: {
            // Each argument is read in its own statement because C++ leaves the evaluation order
            // of call arguments open, and the order of reads decides what the bytes mean. Number
            // and text are both passed whatever kind the id names.
            uint32_t dwProduct = ProductPosition(input);
            uint32_t dwId = SettingId(input);
            auto nValue = static_cast<int32_t>(input.Dword());
            Text value = TextArgument(input);
            CheckResult(KAVORI_SetProductSetting(dwProduct, dwId, nValue, value.Get()), "KAVORI_SetProductSetting");
            break;
        }
        case 10: {
            uint32_t dwProduct = ProductPosition(input);
            CheckResult(KAVORI_DeleteProductSetting(dwProduct, SettingId(input)), "KAVORI_DeleteProductSetting");
            break;
        }
        case 11:
            GetSetting(input, false);
            break;
        case 12: {
            uint32_t dwId = SettingId(input);
            auto nValue = static_cast<int32_t>(input.Dword());
            Text value = TextArgument(input);
            CheckResult(KAVORI_SetGeneralSetting(dwId, nValue, value.Get()), "KAVORI_SetGeneralSetting");
            break;
        }
        case 13:
            CheckResult(KAVORI_DeleteGeneralSetting(SettingId(input)), "KAVORI_DeleteGeneralSetting");
            break;
        case 14: {
            uint32_t dwProduct = ProductPosition(input);
            CheckResult(KAVORI_ReadProductSetting(dwProduct, SettingId(input)), "KAVORI_ReadProductSetting");
            break;
        }
        case 15: {
            uint32_t dwProduct = ProductPosition(input);
            CheckResult(KAVORI_WriteProductSetting(dwProduct, SettingId(input)), "KAVORI_WriteProductSetting");
            break;
        }
        case 16:
            CheckResult(KAVORI_ReadGeneralSetting(SettingId(input)), "KAVORI_ReadGeneralSetting");
            break;
        default:
            if (input.Byte() % 2 == 0) {
                CheckResult(KAVORI_WriteGeneralSetting(SettingId(input)), "KAVORI_WriteGeneralSetting");
            } else {
                LastErrorMessage(input);
            }
            break;
    }
}

}  // namespace

// libFuzzer calls this many times in one process. The static initializer sets both variables once,
// before the first library call, while the four files are written anew for every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
    // The registry settings go to a store of this process's own.
    static const bool s_bDirectory = setenv("KAVORI_REGISTRY_DIR", fuzz::ScratchDirectory().c_str(), 1) == 0 &&
                                     setenv("KAVORI_WINDOWS_DIR", fuzz::ScratchDirectory().c_str(), 1) == 0;
    fuzz::Check(s_bDirectory, "the scratch directory is set");
    static std::string s_astrPaths[4];
    fuzz::Input input(pbData, cbData);
    for (int i = 0; i < 4; ++i) {
        s_astrPaths[i] = fuzz::ScratchFile(kFileNames[i]);
        fuzz::WriteWholeFile(s_astrPaths[i], input.Block(kMaxFile));
    }
    // The added 1 makes kMaxCalls itself reachable: byte 24 gives 24 calls, 25 gives none. The
    // loop also ends early once the input is used up.
    int nCalls = input.Byte() % (kMaxCalls + 1);
    for (int i = 0; i < nCalls && !input.Empty(); ++i) {
        Call(input, s_astrPaths);
    }
    // Back to phase 0 without products, as an installer leaves the library.
    KAVORI_DestroyInfo();
    return 0;
}
