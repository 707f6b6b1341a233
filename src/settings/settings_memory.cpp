#include "settings/settings_memory.h"

#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KAVORI_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAVORI_SANITIZED_HEAP 1
#endif

namespace {

// Under a sanitizer every block is the system's own, so that a use after
// release or a race is seen for what it is.
#ifdef KAVORI_SANITIZED_HEAP
constexpr bool kSystemBlocks = true;
#else
constexpr bool kSystemBlocks = false;
#endif

// Blocks are multiples of the granule up to the largest class; larger ones
// come from the system directly. Chunks are carved into blocks as needed.
constexpr size_t kGranule = 16;
constexpr size_t kClassCount = 16;
constexpr size_t kLargestBlock = kGranule * kClassCount;
constexpr size_t kChunkSize = size_t{32} * 1024;

struct FreeBlock {
    FreeBlock* pNext;
};

// At the start of every chunk; the blocks follow a granule after it.
struct Chunk {
    Chunk* pNext;
};
static_assert(sizeof(Chunk) <= kGranule, "a chunk's link fits in its first granule");

// Plain data, set up before any code runs and never destroyed, so that
// objects destroyed late at unload still find the heap in place.
FreeBlock* g_apFree[kClassCount] = {};
Chunk* g_pChunks = nullptr;
size_t g_nChunks = 0;
char* g_pchCarve = nullptr;
char* g_pchCarveEnd = nullptr;
size_t g_nBlocksInUse = 0;

size_t ClassOf(size_t cbSize) {
    return cbSize == 0 ? 0 : (cbSize - 1) / kGranule;
}

// Once every block is back the chunks go back to the system: a library that
// destroyed all it made holds nothing, also when it is unloaded.
void ReleaseChunks() {
    while (g_pChunks != nullptr) {
        Chunk* pNext = g_pChunks->pNext;
        std::free(g_pChunks);
        g_pChunks = pNext;
    }
    g_nChunks = 0;
    g_pchCarve = nullptr;
    g_pchCarveEnd = nullptr;
    for (FreeBlock*& pFree : g_apFree) {
        pFree = nullptr;
    }
}

void* Carve(size_t cbBlock) {
    if (static_cast<size_t>(g_pchCarveEnd - g_pchCarve) < cbBlock) {
        auto* pChunk = static_cast<Chunk*>(std::malloc(kChunkSize));
        if (pChunk == nullptr) {
            return nullptr;
        }
        pChunk->pNext = g_pChunks;
        g_pChunks = pChunk;
        ++g_nChunks;
        // The rest of the chunk before goes unused: at most one block's worth.
        g_pchCarve = reinterpret_cast<char*>(pChunk) + kGranule;
        g_pchCarveEnd = reinterpret_cast<char*>(pChunk) + kChunkSize;
    }
    void* pBlock = g_pchCarve;
    g_pchCarve += cbBlock;
    return pBlock;
}

// A buffer's size goes before it, so that it can be given back without one;
// a whole granule, so that the buffer keeps the block's alignment.
struct BufferHeader {
    size_t cbBlock;
    char achPad[kGranule - sizeof(size_t)];
};
static_assert(sizeof(BufferHeader) == kGranule, "a buffer's header is one granule");

}  // namespace

namespace SettingsMemory {

int detail::g_nAllocationsLeft = -1;

bool detail::CountAllocation() {
    if (g_nAllocationsLeft == 0) {
        return false;
    }
    --g_nAllocationsLeft;
    return true;
}

void FailAfter(int nAllowed) {
    detail::g_nAllocationsLeft = nAllowed < 0 ? 0 : nAllowed;
}

void Restore() {
    detail::g_nAllocationsLeft = -1;
}

void* Allocate(size_t cbSize) noexcept {
    if (kSystemBlocks || cbSize > kLargestBlock) {
        void* pBlock = std::malloc(cbSize == 0 ? 1 : cbSize);
        g_nBlocksInUse += pBlock != nullptr && cbSize <= kLargestBlock ? 1 : 0;
        return pBlock;
    }
    size_t nClass = ClassOf(cbSize);
    void* pBlock = g_apFree[nClass];
    if (pBlock != nullptr) {
        g_apFree[nClass] = g_apFree[nClass]->pNext;
    } else {
        pBlock = Carve((nClass + 1) * kGranule);
        if (pBlock == nullptr) {
            return nullptr;
        }
    }
    ++g_nBlocksInUse;
    return pBlock;
}

void Release(void* pBlock, size_t cbSize) noexcept {
    if (pBlock == nullptr) {
        return;
    }
    if (kSystemBlocks || cbSize > kLargestBlock) {
        std::free(pBlock);
        g_nBlocksInUse -= cbSize <= kLargestBlock ? 1 : 0;
        return;
    }
    size_t nClass = ClassOf(cbSize);
    auto* pFree = static_cast<FreeBlock*>(pBlock);
    pFree->pNext = g_apFree[nClass];
    g_apFree[nClass] = pFree;
    if (--g_nBlocksInUse == 0) {
        ReleaseChunks();
    }
}

size_t BlocksInUse() {
    return g_nBlocksInUse;
}

size_t ChunksHeld() {
    return g_nChunks;
}

bool KeepsBlocks() {
    return !kSystemBlocks;
}

void BufferRelease::operator()(char* pchBuffer) const noexcept {
    if (pchBuffer == nullptr) {
        return;
    }
    auto* pHeader = reinterpret_cast<BufferHeader*>(pchBuffer) - 1;
    Release(pHeader, pHeader->cbBlock);
}

}  // namespace SettingsMemory

SettingsBuffer MakeBuffer(size_t cbSize) {
    SettingsBuffer pchBuffer = MakeBlock(cbSize);
    if (pchBuffer != nullptr) {
        std::memset(pchBuffer.get(), 0, cbSize);
    }
    return pchBuffer;
}

SettingsBuffer MakeBlock(size_t cbSize) {
    if (!SettingsMemory::MayAllocate()) {
        return nullptr;
    }
    size_t cbBlock = sizeof(BufferHeader) + (cbSize == 0 ? 1 : cbSize);
    if (cbBlock < cbSize) {
        return nullptr;
    }
    auto* pHeader = static_cast<BufferHeader*>(SettingsMemory::Allocate(cbBlock));
    if (pHeader == nullptr) {
        return nullptr;
    }
    pHeader->cbBlock = cbBlock;
    return SettingsBuffer(reinterpret_cast<char*>(pHeader + 1));
}
