// What the fuzz targets share: a reader that takes the parts of a case from
// its bytes, and the scratch directory each process works in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Hands out a case's bytes front to back; past the end every read gives zeros
// or empty text, so that any input is a whole case.
class Input {
public:
    Input(const uint8_t* pbData, size_t cbData) : pbNext(pbData), pbEnd(pbData + cbData) {}

    bool Empty() const { return pbNext == pbEnd; }
    uint8_t Byte() { return pbNext < pbEnd ? *pbNext++ : 0; }
    uint32_t Dword() {
        uint32_t dwValue = 0;
        for (int i = 0; i < 4; ++i) {
            dwValue = (dwValue << 8) | Byte();
        }
        return dwValue;
    }
    // Up to cchMax bytes, their count in the first byte.
    std::string Text(size_t cchMax) {
        size_t cchText = Byte() % (cchMax + 1);
        return Bytes(cchText);
    }
    // A block whose length takes two bytes, up to cbMax.
    std::string Block(size_t cbMax) {
        size_t cbBlock = (static_cast<size_t>(Byte()) << 8 | Byte()) % (cbMax + 1);
        return Bytes(cbBlock);
    }
    std::string Rest() { return Bytes(static_cast<size_t>(pbEnd - pbNext)); }

private:
    std::string Bytes(size_t cbWanted) {
        size_t cbLeft = static_cast<size_t>(pbEnd - pbNext);
        size_t cbTaken = cbWanted < cbLeft ? cbWanted : cbLeft;
        std::string strBytes(reinterpret_cast<const char*>(pbNext), cbTaken);
        pbNext += cbTaken;
        return strBytes;
    }

    const uint8_t* pbNext;
    const uint8_t* pbEnd;
};

// A directory of this process's own under the system's temporary directory,
// made at the first call and removed when the process ends normally.
const std::string& ScratchDirectory();
std::string ScratchFile(const char* pchName);
void WriteWholeFile(const std::string& strPath, const std::string& strBytes);
std::string ReadWholeFile(const std::string& strPath);

// The failure of a property: prints what and stops the process, so that the
// fuzzer keeps the case and the replay fails.
[[noreturn]] void Fail(const char* pchWhat, const std::string& strDetail = std::string());
inline void Check(bool bHolds, const char* pchWhat, const std::string& strDetail = std::string()) {
    if (!bHolds) {
        Fail(pchWhat, strDetail);
    }
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData);
