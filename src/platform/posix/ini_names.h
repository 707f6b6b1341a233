// Host build: names of INI sections and keys as the platform compares them,
// without regard to the case of ASCII letters only (é and É are two names),
// and the table that finds them by a hash of their folded form.
//
// The fast way folds, hashes and compares eight bytes a step; the plain way
// (KAVORI_FAST_PATHS=0) goes byte by byte. Both are always here, so that a
// test can hold the one against the other.
#pragma once

#include "platform/fast_paths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace ini {

inline char FoldByte(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// ---- eight bytes a step -------------------------------------------------------

const size_t kWordSize = sizeof(uint64_t);

// Eight bytes of a name with their ASCII capitals made small, all at once:
// a byte below 0x80 that is at least "A" and not beyond "Z" gains 0x20.
inline uint64_t FoldedWord(uint64_t qwBytes) {
    const uint64_t kEach = 0x0101010101010101ull;
    uint64_t qwLow = qwBytes & (0x7f * kEach);
    uint64_t qwFromA = qwLow + (0x80 - 'A') * kEach;
    uint64_t qwBeyondZ = qwLow + (0x80 - 'Z' - 1) * kEach;
    uint64_t qwCapitals = qwFromA & ~qwBeyondZ & ~qwBytes & (0x80 * kEach);
    return qwBytes | (qwCapitals >> 2);
}

inline uint64_t WordAt(const char* pch) {
    uint64_t qwBytes;
    std::memcpy(&qwBytes, pch, kWordSize);
    return qwBytes;
}

inline uint64_t HalfWordAt(const char* pch) {
    uint32_t dwBytes;
    std::memcpy(&dwBytes, pch, sizeof(dwBytes));
    return dwBytes;
}

inline uint64_t ByteAt(const char* pch) {
    return static_cast<unsigned char>(*pch);
}

// The bytes of strText from nAt on, fewer than eight, as one word that tells
// them apart from any other bytes of their number; from one load where the
// text is long enough: a copy of a few bytes to the stack and a load of all
// eight stalls. A shorter text takes two loads that overlap, or three bytes.
inline uint64_t TailAt(std::string_view strText, size_t nAt) {
    size_t cchLeft = strText.size() - nAt;
    const char* pchTail = strText.data() + nAt;
    if (cchLeft == 0) {
        return 0;
    }
    if (strText.size() >= kWordSize) {
        return WordAt(strText.data() + strText.size() - kWordSize) >> ((kWordSize - cchLeft) * 8);
    }
    if (cchLeft >= 4) {
        return HalfWordAt(pchTail) | (HalfWordAt(pchTail + cchLeft - 4) << 32);
    }
    return ByteAt(pchTail) | (ByteAt(pchTail + cchLeft / 2) << 8) | (ByteAt(pchTail + cchLeft - 1) << 16);
}

// Every read hashes the names it is given, so this is on the path of every cached read.
inline uint32_t WordNameHash(std::string_view strName) {
    const uint64_t kMultiplier = 0xff51afd7ed558ccdull;
    uint64_t qwHash = 0x9e3779b97f4a7c15ull ^ strName.size();
    size_t n = 0;
    for (; n + kWordSize <= strName.size(); n += kWordSize) {
        qwHash = (qwHash ^ FoldedWord(WordAt(strName.data() + n))) * kMultiplier;
        qwHash ^= qwHash >> 29;
    }
    qwHash = (qwHash ^ FoldedWord(TailAt(strName, n))) * kMultiplier;
    return static_cast<uint32_t>(qwHash ^ (qwHash >> 32));
}

// A program mostly spells a name as the file does, so equal bytes come first.
inline bool SameWord(uint64_t qwFirst, uint64_t qwSecond) {
    return qwFirst == qwSecond || FoldedWord(qwFirst) == FoldedWord(qwSecond);
}

// Of two names of one length.
inline bool SameFoldedWords(std::string_view strFirst, std::string_view strSecond) {
    size_t n = 0;
    for (; n + kWordSize <= strFirst.size(); n += kWordSize) {
        if (!SameWord(WordAt(strFirst.data() + n), WordAt(strSecond.data() + n))) {
            return false;
        }
    }
    return n == strFirst.size() || SameWord(TailAt(strFirst, n), TailAt(strSecond, n));
}

// Of two names of one length: the last eight bytes, which overlap the ones
// before, go first, as names of a series differ at their end.
inline bool SameWords(std::string_view strFirst, std::string_view strSecond) {
    size_t cch = strFirst.size();
    if (cch < kWordSize) {
        return TailAt(strFirst, 0) == TailAt(strSecond, 0);
    }
    if (cch <= 2 * kWordSize) {
        return ((WordAt(strFirst.data()) ^ WordAt(strSecond.data())) |
                (WordAt(strFirst.data() + cch - kWordSize) ^ WordAt(strSecond.data() + cch - kWordSize))) == 0;
    }
    uint64_t qwDiffer = WordAt(strFirst.data() + cch - kWordSize) ^ WordAt(strSecond.data() + cch - kWordSize);
    for (size_t n = 0; n + kWordSize < cch && qwDiffer == 0; n += kWordSize) {
        qwDiffer = WordAt(strFirst.data() + n) ^ WordAt(strSecond.data() + n);
    }
    return qwDiffer == 0;
}

inline bool WordSameName(std::string_view strFirst, std::string_view strSecond) {
    return strFirst.size() == strSecond.size() &&
           (SameWords(strFirst, strSecond) || SameFoldedWords(strFirst, strSecond));
}

// ---- byte by byte -------------------------------------------------------------

// FNV-1a over the folded bytes.
inline uint32_t ByteNameHash(std::string_view strName) {
    uint32_t nHash = 2166136261u;
    for (char ch : strName) {
        nHash = (nHash ^ static_cast<unsigned char>(FoldByte(ch))) * 16777619u;
    }
    return nHash;
}

inline bool ByteSameName(std::string_view strFirst, std::string_view strSecond) {
    if (strFirst.size() != strSecond.size()) {
        return false;
    }
    for (size_t n = 0; n < strFirst.size(); ++n) {
        if (FoldByte(strFirst[n]) != FoldByte(strSecond[n])) {
            return false;
        }
    }
    return true;
}

// ---- what the INI layer uses ----------------------------------------------------

inline uint32_t NameHash(std::string_view strName) {
#if KAVORI_FAST_PATHS
    return WordNameHash(strName);
#else
    return ByteNameHash(strName);
#endif
}

inline bool SameName(std::string_view strFirst, std::string_view strSecond) {
#if KAVORI_FAST_PATHS
    return WordSameName(strFirst, strSecond);
#else
    return ByteSameName(strFirst, strSecond);
#endif
}

const size_t kNotFound = static_cast<size_t>(-1);

// Names by the hash of their folded form, in open addressing: a lookup
// compares the names of the few slots it probes, and copies none. The slots
// are cut into regions, one for the sections and one for the keys of each
// section, so that the reads of one section's keys stay near each other.
class NameTable {
public:
    struct Region {
        size_t nFirst = 0;
        unsigned nBits = 0;  // 2^nBits slots; none before Reserve
    };

    // A new region with room for nItems names.
    Region Reserve(size_t nItems) {
        if (nItems >= kEmpty / 4) {
            // A file this large could not have been parsed in the first place.
            throw std::bad_alloc();
        }
        Region region{aSlots.size(), 1};
        while ((size_t{1} << region.nBits) < nItems * 2) {
            ++region.nBits;
        }
        aSlots.resize(aSlots.size() + (size_t{1} << region.nBits));
        return region;
    }

    // Adds nIndex under its name, unless an earlier index has the same name:
    // the first one wins, and only then is the answer true. fnSameName tells
    // whether a kept index has the name.
    template <typename Same>
    bool Add(const Region& region, uint32_t nHash, size_t nIndex, Same fnSameName) {
        Slot& slot = aSlots[Probe(region, nHash, fnSameName)];
        if (slot.nIndex != kEmpty) {
            return false;
        }
        slot = Slot{nHash, static_cast<uint32_t>(nIndex)};
        return true;
    }

    // The index kept for the name, or kNotFound.
    template <typename Same>
    size_t Find(const Region& region, uint32_t nHash, Same fnSameName) const {
        if (region.nBits == 0) {
            return kNotFound;
        }
        uint32_t nIndex = aSlots[Probe(region, nHash, fnSameName)].nIndex;
        return nIndex == kEmpty ? kNotFound : nIndex;
    }

private:
    static constexpr uint32_t kEmpty = 0xffffffffu;

    struct Slot {
        uint32_t nHash = 0;
        uint32_t nIndex = kEmpty;
    };

    // The slot that holds the name, or the empty one where it would go.
    template <typename Same>
    size_t Probe(const Region& region, uint32_t nHash, Same fnSameName) const {
        size_t nMask = (size_t{1} << region.nBits) - 1;
        size_t nSlot = static_cast<uint32_t>(nHash * 0x9e3779b1u) >> (32 - region.nBits);
        for (;; nSlot = (nSlot + 1) & nMask) {
            const Slot& slot = aSlots[region.nFirst + nSlot];
            if (slot.nIndex == kEmpty || (slot.nHash == nHash && fnSameName(slot.nIndex))) {
                return region.nFirst + nSlot;
            }
        }
    }

    std::vector<Slot> aSlots;
};

}  // namespace ini
