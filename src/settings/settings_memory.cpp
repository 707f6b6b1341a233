#include "settings/settings_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace SettingsMemory::detail;

constexpr size_t kChunkSize = size_t{64} * 1024;

// At the start of every chunk; the blocks follow a granule after it.
struct Chunk {
    Chunk* pNext;
};
static_assert(sizeof(Chunk) <= kGranule, "a chunk's link fits in its first granule");

// Plain data, as the free lists are.
Chunk* g_pChunks = nullptr;
size_t g_nChunks = 0;
char* g_pchCarve = nullptr;
char* g_pchCarveEnd = nullptr;

// Once every block is back the chunks go back to the system: a library that
// destroyed all it made holds nothing, also when it is unloaded.
void ReleaseChunks() {
    while (g_pChunks != nullptr) {
        KAVORI_HEAP_UNPOISON(g_pChunks, kChunkSize);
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
        KAVORI_HEAP_POISON(pChunk, kChunkSize);
        // The rest of the chunk before goes unused: at most one block's worth.
        g_pchCarve = reinterpret_cast<char*>(pChunk) + kGranule;
        g_pchCarveEnd = reinterpret_cast<char*>(pChunk) + kChunkSize;
    }
    void* pBlock = g_pchCarve;
    g_pchCarve += cbBlock;
    return pBlock;  // poisoned still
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

detail::FreeBlock* detail::g_apFree[kClassCount] = {};
size_t detail::g_nBlocksInUse = 0;

void* detail::AllocateFromSystem(size_t cbSize) noexcept {
    return std::malloc(cbSize);
}

void detail::ReleaseToSystem(void* pBlock) noexcept {
    std::free(pBlock);
}

void* detail::AllocateCarved(size_t cbSize) noexcept {
    void* pBlock = Carve(BlockSizeOf(ClassOf(cbSize)));
    if (pBlock != nullptr) {
        KAVORI_HEAP_UNPOISON(pBlock, cbSize);
        ++g_nBlocksInUse;
    }
    return pBlock;
}

#ifndef NDEBUG
std::atomic<bool> detail::g_bInUse{false};

void detail::UsedByTwoThreads() noexcept {
    std::fputs("kavori: the settings heap is used by two threads at once\n", stderr);
    std::abort();
}
#endif

// The last block in use comes back: every chunk goes back to the system.
void detail::ReleaseLast() noexcept {
    g_nBlocksInUse = 0;
    ReleaseChunks();
}

size_t BlocksInUse() {
    return g_nBlocksInUse;
}

size_t ChunksHeld() {
    return g_nChunks;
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
