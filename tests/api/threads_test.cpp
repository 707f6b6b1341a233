// Several installer threads calling the library at once: reads, writes to the
// INI files, phase moves and re-initialisation mixed on four threads. Every
// value read must be one that was written, the last write of a setting is what
// reads back, the files keep every thread's writes, each export's trace lines
// stand together, and the trace still writes once the threads are done.
#include "kavori.h"
#include "kavori_library.h"
#include "products_test_support.h"
#include "test_files.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace TraceFixture;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 60;
// The thread that also re-initialises and moves through the phases.
constexpr int kMover = kThreads - 1;
const char kTraceFile[] = "kvapi_mt.log";
const char kSuiteName[] = "Threaded suite";

// The settings that belong to one thread: no other thread writes them.
struct OwnSettings {
    uint32_t dwGeneralText;     // read on request only, so re-initialisation keeps it
    uint32_t dwGeneralInteger;  // the same
};
const OwnSettings kOwn[kThreads] = {
    {KAVORI_GENERAL_ProductInformationIni, KAVORI_GENERAL_RESULT_CODE},
    {KAVORI_GENERAL_SourceMediaPath, KAVORI_GENERAL_RESULT_SETUP},
    {KAVORI_GENERAL_DestinationPath, KAVORI_GENERAL_RESULT_ILAUNCHER},
    {KAVORI_GENERAL_SilentModePluginsLang, KAVORI_GENERAL_ILAUNCHER_REQUEST_REBOOT},
};
// Written by every thread.
constexpr uint32_t kSharedGeneralText = KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP;
constexpr uint32_t kSharedProductText = KAVORI_PRODUCT_ATTR_20109;
constexpr uint32_t kSharedProduct = 0;

// "<letter><thread>-<round>", as every thread writes its texts.
std::string Tagged(char chKind, int nThread, int nRound) {
    return chKind + std::to_string(nThread) + "-" + std::to_string(nRound);
}

// The round of a text of that form from that thread; -1 for anything else.
int RoundOf(const std::string& text, char chKind, int nThread) {
    std::string prefix = chKind + std::to_string(nThread) + "-";
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) {
        return -1;
    }
    int nRound = 0;
    for (size_t i = prefix.size(); i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        nRound = nRound * 10 + (text[i] - '0');
    }
    return nRound;
}

// Whether a text is one that some thread wrote in some round.
bool WrittenByAnyThread(const std::string& text, char chKind) {
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        int nRound = RoundOf(text, chKind, nThread);
        if (nRound >= 0 && nRound < kRounds) {
            return true;
        }
    }
    return false;
}

// Whether a text is one thread's write of the last round.
bool LastWriteOfAThread(const std::string& text, char chKind) {
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        if (text == Tagged(chKind, nThread, kRounds - 1)) {
            return true;
        }
    }
    return false;
}

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveFile(BesideProgram(kTraceFile));
        WriteFileBytes(ConfigPath(), std::string("tid\ntf=") + kTraceFile + "\n");
        WriteFileBytes(generalPath1, std::string("[General]\nSuiteName=") + kSuiteName + "\n");
        WriteFileBytes(generalPath2, "[Harbell common]\n");
        ProductsFixture::Suite({"P0", "P1", "P2", "P3"}).Write(dir);
        kavori = std::make_unique<KavoriLibrary>();
        ASSERT_TRUE(kavori->IsLoaded()) << KavoriLibrary::Path();
    }

    void TearDown() override {
        kavori.reset();
        RemoveFile(ConfigPath());
        RemoveFile(BesideProgram(kTraceFile));
    }

    static std::string ConfigPath() { return BesideProgram("KAVORI.cfg"); }

    std::string GeneralText(uint32_t dwId) const {
        char szText[64] = {};
        return kavori->GetGeneralSetting(dwId, nullptr, szText, sizeof(szText)) == KAVORI_OK ? szText : "<refused>";
    }
    std::string ProductText(uint32_t dwProduct, uint32_t dwId) const {
        char szText[64] = {};
        return kavori->GetProductSetting(dwProduct, dwId, nullptr, szText, sizeof(szText)) == KAVORI_OK ? szText
                                                                                                        : "<refused>";
    }

    int32_t InitializeGeneral() const {
        return kavori->InitializeGeneralInfo(generalPath1.c_str(), generalPath2.c_str());
    }

    // Products read afresh and taken to phase 4 with all four in every list,
    // so that a position names the same product in every phase.
    bool InitializeProductsToLastPhase() const {
        uint32_t dwCount = 0;
        if (kavori->InitializeProductInfo(productsPath1.c_str(), productsPath2.c_str(), &dwCount) != KAVORI_OK ||
            dwCount != kThreads) {
            return false;
        }
        const struct {
            uint32_t dwId;
            int32_t nValue;
        } kPassEveryFilter[] = {
            {KAVORI_PRODUCT_ATTR_20101, 0},
            {KAVORI_PRODUCT_ATTR_20118, 0},
            {KAVORI_PRODUCT_ATTR_20119, 0},
            {KAVORI_PRODUCT_ATTR_Selected, 1},
        };
        for (uint32_t dwProduct = 0; dwProduct < kThreads; ++dwProduct) {
            for (const auto& attribute : kPassEveryFilter) {
                if (kavori->SetProductSetting(dwProduct, attribute.dwId, attribute.nValue, nullptr) != KAVORI_OK) {
                    return false;
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (kavori->NextPhase(&dwCount) != KAVORI_OK || dwCount != kThreads) {
                return false;
            }
        }
        return true;
    }

    // One thread's work. Faults go to its own list; the main thread reports them.
    void Work(int nThread, std::vector<std::string>& faults) {
        auto fault = [&](int nRound, const std::string& what) {
            if (faults.size() < 8) {
                faults.push_back("thread " + std::to_string(nThread) + ", round " + std::to_string(nRound) + ": " +
                                 what);
            }
        };
        const OwnSettings& own = kOwn[nThread];
        const auto dwProduct = static_cast<uint32_t>(nThread);
        const std::string productName = "P" + std::to_string(nThread);
        int nLastVersion = -1;
        for (int nRound = 0; nRound < kRounds; ++nRound) {
            // The last round comes after the mover's last re-initialisation: then
            // nothing undoes a write any more.
            const bool bLastRound = nRound == kRounds - 1;
            if (bLastRound && nThread != kMover) {
                while (!bMoverDone.load()) {
                    std::this_thread::yield();
                }
            }

            std::string text = Tagged('g', nThread, nRound);
            if (kavori->SetGeneralSetting(own.dwGeneralText, 0, text.c_str()) != KAVORI_OK ||
                kavori->WriteGeneralSetting(own.dwGeneralText) != KAVORI_OK) {
                fault(nRound, "own general text not set and written");
            }
            if (GeneralText(own.dwGeneralText) != text) {
                fault(nRound, "own general text reads " + GeneralText(own.dwGeneralText));
            }
            const int32_t nOwnValue = nThread * 100000 + nRound;
            int32_t nValue = -1;
            if (kavori->SetGeneralSetting(own.dwGeneralInteger, nOwnValue, nullptr) != KAVORI_OK ||
                kavori->GetGeneralSetting(own.dwGeneralInteger, &nValue, nullptr, 0) != KAVORI_OK ||
                nValue != nOwnValue) {
                fault(nRound, "own general integer reads " + std::to_string(nValue));
            }
            text = Tagged('s', nThread, nRound);
            if (kavori->SetGeneralSetting(kSharedGeneralText, 0, text.c_str()) != KAVORI_OK ||
                !WrittenByAnyThread(GeneralText(kSharedGeneralText), 's')) {
                fault(nRound, "shared general text reads " + GeneralText(kSharedGeneralText));
            }
            if (GeneralText(KAVORI_GENERAL_SuiteName) != kSuiteName) {
                fault(nRound, "suite name reads " + GeneralText(KAVORI_GENERAL_SuiteName));
            }

            uint32_t dwIndex = 99;
            if (kavori->GetProductIndex(productName.c_str(), &dwIndex) != KAVORI_OK || dwIndex != dwProduct) {
                fault(nRound, "own product at " + std::to_string(dwIndex));
            }
            // Written to the file: a re-initialisation between the set and the
            // write may bring back an earlier round, but never another thread's
            // value or a round that goes backwards.
            text = Tagged('v', nThread, nRound);
            if (kavori->SetProductSetting(dwProduct, KAVORI_PRODUCT_ProductVersion, 0, text.c_str()) != KAVORI_OK ||
                kavori->WriteProductSetting(dwProduct, KAVORI_PRODUCT_ProductVersion) != KAVORI_OK) {
                fault(nRound, "own product text not set and written");
            }
            const std::string version = ProductText(dwProduct, KAVORI_PRODUCT_ProductVersion);
            const int nVersion = version.empty() ? -1 : RoundOf(version, 'v', nThread);
            if ((version.empty() ? nLastVersion >= 0 : nVersion < nLastVersion) || nVersion > nRound ||
                (bLastRound && nVersion != nRound)) {
                fault(nRound, "own product text reads " + version);
            }
            nLastVersion = nVersion;
            // Runtime attributes: a re-initialisation forgets them.
            nValue = -1;
            if (kavori->SetProductSetting(dwProduct, KAVORI_PRODUCT_ATTR_InstallSize, nRound, nullptr) != KAVORI_OK) {
                fault(nRound, "own product integer not set");
            }
            int32_t nResult =
                kavori->GetProductSetting(dwProduct, KAVORI_PRODUCT_ATTR_InstallSize, &nValue, nullptr, 0);
            if (nResult == KAVORI_OK ? nValue != nRound : bLastRound || nResult != KAVORI_REFUSED) {
                fault(nRound, "own product integer reads " + std::to_string(nValue));
            }
            text = Tagged('a', nThread, nRound);
            if (kavori->SetProductSetting(kSharedProduct, kSharedProductText, 0, text.c_str()) != KAVORI_OK) {
                fault(nRound, "shared product text not set");
            }
            const std::string shared = ProductText(kSharedProduct, kSharedProductText);
            if (shared == "<refused>" ? bLastRound : !WrittenByAnyThread(shared, 'a')) {
                fault(nRound, "shared product text reads " + shared);
            }

            if (nThread == kMover && !bLastRound) {
                Move(nRound, fault);
            }
            if (nThread == kMover && nRound == kRounds - 2) {
                bMoverDone.store(true);
            }
        }
    }

    // Every few rounds a re-initialisation, otherwise a phase move.
    template <typename Fault>
    void Move(int nRound, Fault& fault) {
        if (nRound % 6 == 2) {
            if (InitializeGeneral() != KAVORI_OK) {
                fault(nRound, "general information not initialised");
            }
        } else if (nRound % 6 == 5) {
            if (!InitializeProductsToLastPhase()) {
                fault(nRound, "products not initialised");
            }
        } else {
            uint32_t dwCount = 0;
            const auto dwPhase = static_cast<uint32_t>(nRound % 4 + 1);
            if (kavori->SetPhase(dwPhase, &dwCount) != KAVORI_OK || dwCount != kThreads ||
                kavori->GetPhase() != dwPhase) {
                fault(nRound, "phase " + std::to_string(dwPhase) + " not entered");
            }
        }
    }

    TempDir dir;
    ScopedEnvironment registryVariable{"KAVORI_REGISTRY_DIR", dir.Path().c_str()};
    std::string generalPath1 = dir.File("setup.ini");
    std::string generalPath2 = dir.File("common.ini");
    std::string productsPath1 = ProductsFixture::Suite::ProductsPath(dir);
    std::string productsPath2 = ProductsFixture::Suite::PlugInsPath(dir);
    std::atomic<bool> bMoverDone{false};
    std::unique_ptr<KavoriLibrary> kavori;
};

// A trace line: its thread column, its indentation and its message.
struct TraceLine {
    std::string thread;
    size_t cchIndent;
    std::string message;
};

// The lines that carry columns ("1\t", the thread and a tab); the banner's
// star row and the options line have none. The loader's thread lines come
// from threads starting and ending, outside any export, and are left out.
std::vector<TraceLine> ColumnLines(const std::string& trace) {
    std::vector<TraceLine> lines;
    for (std::string line : SplitLines(trace)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        size_t nTab = line.find('\t', 2);
        if (line.size() < 2 || line[1] != '\t' || nTab == std::string::npos) {
            continue;
        }
        std::string rest = line.substr(nTab + 1);
        size_t cchIndent = rest.find_first_not_of(' ');
        if (cchIndent == std::string::npos || rest.find("the thread [") != std::string::npos) {
            continue;
        }
        lines.push_back({line.substr(2, nTab - 2), cchIndent, rest.substr(cchIndent)});
    }
    return lines;
}

// Each export's lines stand together, from one thread, each scope nested in
// its caller's: an export that ran while another thread was inside one breaks
// this. The first fault found, or the empty text.
std::string FirstNestingFault(const std::vector<TraceLine>& lines) {
    int nDepth = 0;
    std::string thread;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TraceLine& line = lines[i];
        const bool bEntry = line.message.compare(0, 2, "{ ") == 0;
        const bool bExit = line.message.compare(0, 2, "} ") == 0;
        if (bExit) {
            --nDepth;
        }
        if (nDepth > 0 || bExit) {
            if (line.thread != thread) {
                return "line " + std::to_string(i) + " of thread " + line.thread + " inside a call of thread " + thread;
            }
        } else {
            thread = line.thread;
        }
        if (nDepth < 0 || line.cchIndent != static_cast<size_t>(nDepth) * 3) {
            return "line " + std::to_string(i) + " indented " + std::to_string(line.cchIndent) + " at depth " +
                   std::to_string(nDepth) + ": " + line.message;
        }
        if (bEntry) {
            ++nDepth;
        }
    }
    return nDepth == 0 ? "" : "scopes left open at the end";
}

TEST_F(ThreadsTest, FourThreadsReadWriteMoveAndReinitialise) {
    kavori->StartDebugLogging();
    ASSERT_EQ(KAVORI_OK, InitializeGeneral());
    ASSERT_TRUE(InitializeProductsToLastPhase());

    std::vector<std::vector<std::string>> faults(kThreads);
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        threads.emplace_back([this, nThread, &faults] { Work(nThread, faults[nThread]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        for (const std::string& fault : faults[nThread]) {
            ADD_FAILURE() << fault;
        }
    }

    // The last writes read back, in memory and from the files.
    const int nLast = kRounds - 1;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        SCOPED_TRACE("thread " + std::to_string(nThread));
        const OwnSettings& own = kOwn[nThread];
        const auto dwProduct = static_cast<uint32_t>(nThread);
        EXPECT_EQ(Tagged('g', nThread, nLast), GeneralText(own.dwGeneralText));
        int32_t nValue = -1;
        EXPECT_EQ(KAVORI_OK, kavori->GetGeneralSetting(own.dwGeneralInteger, &nValue, nullptr, 0));
        EXPECT_EQ(nThread * 100000 + nLast, nValue);
        nValue = -1;
        EXPECT_EQ(KAVORI_OK,
                  kavori->GetProductSetting(dwProduct, KAVORI_PRODUCT_ATTR_InstallSize, &nValue, nullptr, 0));
        EXPECT_EQ(nLast, nValue);
        EXPECT_EQ(Tagged('v', nThread, nLast), ProductText(dwProduct, KAVORI_PRODUCT_ProductVersion));
        EXPECT_EQ(KAVORI_OK, kavori->SetGeneralSetting(own.dwGeneralText, 0, "forgotten"));
        EXPECT_EQ(KAVORI_OK, kavori->ReadGeneralSetting(own.dwGeneralText));
        EXPECT_EQ(Tagged('g', nThread, nLast), GeneralText(own.dwGeneralText));
    }
    EXPECT_TRUE(LastWriteOfAThread(GeneralText(kSharedGeneralText), 's')) << GeneralText(kSharedGeneralText);
    const std::string shared = ProductText(kSharedProduct, kSharedProductText);
    EXPECT_TRUE(LastWriteOfAThread(shared, 'a')) << shared;
    ASSERT_TRUE(InitializeProductsToLastPhase());
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        EXPECT_EQ(Tagged('v', nThread, nLast),
                  ProductText(static_cast<uint32_t>(nThread), KAVORI_PRODUCT_ProductVersion));
    }

    // The trace is still open and writing, and no call ran inside another.
    const std::string before = ReadFileBytes(BesideProgram(kTraceFile));
    ASSERT_EQ(KAVORI_OK, kavori->SetPhase(1, nullptr));
    const std::string after = ReadFileBytes(BesideProgram(kTraceFile));
    const std::string tid = ThreadColumn();
    ASSERT_EQ(0, after.compare(0, before.size(), before));
    EXPECT_EQ(
        InTextFile("1\t" + tid + "{ KAVORI_SetPhase(1,0x00000000)\n1\t" + tid + "} KAVORI_SetPhase(1,0x00000000)\n"),
        after.substr(before.size()));
    const std::vector<TraceLine> lines = ColumnLines(after);
    EXPECT_GT(lines.size(), static_cast<size_t>(kThreads * kRounds * 20));
    EXPECT_EQ("", FirstNestingFault(lines));
}

}  // namespace
