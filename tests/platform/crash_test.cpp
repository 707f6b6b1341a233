// Host layer only: writers killed in the middle of a write, and what they leave.
// A killed writer's acknowledged writes stay, the file stays whole, and the
// temporary file it may leave goes with the next write.
#ifndef _WIN32
#include "platform/platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char kSection[] = "Keys";
// In a process started by a test: the INI file to write kStaleWrites keys to.
const char kStaleWriterVariable[] = "KAVORI_PLATFORM_TEST_STALE_WRITER";
const int kStaleWrites = 3;
const int kKills = 50;
// How many writes a writer has acknowledged at most before the kill, and how
// long after that it may go on; together they spread the kills over all
// the steps of a write.
const int kMaxAcksBeforeKill = 8;
const int kMaxMicrosecondsAfter = 3000;
const int kMaxWritesOfAWriter = 100000;

std::string KeyOf(int nRound, int nIndex) {
    return "r" + std::to_string(nRound) + "k" + std::to_string(nIndex);
}

std::string ValueOf(int nIndex) {
    return "v" + std::to_string(nIndex);
}

std::string ReadValue(const std::string& strFile, const std::string& strKey) {
    char achValue[64] = {};
    GetPrivateProfileStringA(kSection, strKey.c_str(), "<absent>", achValue, sizeof(achValue), strFile.c_str());
    return achValue;
}

// Every line is the section header or a whole key line as the writers write them.
bool IsWholeFile(const std::string& strBytes) {
    static const std::regex kKeyLine("(r[0-9]+k[0-9]+|after[0-9]+)=v[0-9]+");
    if (strBytes.size() < 2 || strBytes.compare(strBytes.size() - 2, 2, "\r\n") != 0) {
        return false;
    }
    size_t nStart = 0;
    while (nStart < strBytes.size()) {
        size_t nEnd = strBytes.find("\r\n", nStart);
        std::string strLine = strBytes.substr(nStart, nEnd - nStart);
        nStart = nEnd + 2;
        if (strLine == "[Keys]") {
            continue;
        }
        if (!std::regex_match(strLine, kKeyLine)) {
            return false;
        }
    }
    return true;
}

// In the writer: writes keys of its round one after the other, each
// acknowledged through the pipe once the call returned success. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& strFile, int nRound, int fdAcks) {
    for (int i = 0; i < kMaxWritesOfAWriter; ++i) {
        if (!WritePrivateProfileStringA(kSection, KeyOf(nRound, i).c_str(), ValueOf(i).c_str(), strFile.c_str())) {
            _exit(1);
        }
        if (write(fdAcks, &i, sizeof(i)) != static_cast<ssize_t>(sizeof(i))) {
            _exit(2);
        }
    }
    _exit(0);
}

TEST(CrashTest, KilledWritersLoseNoAcknowledgedWriteAndLeaveNoTemporaryFile) {
    TempDir dir;
    std::string strFile = dir.File("killed.ini");
    WriteFileBytes(strFile, "[Keys]\r\n");
    const unsigned nSeed = 20261224;
    std::mt19937 random(nSeed);
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    std::vector<std::string> aAcknowledged;  // keys of every round so far
    for (int nRound = 0; nRound < kKills; ++nRound) {
        SCOPED_TRACE("kill " + std::to_string(nRound));
        int afdPipe[2];
        ASSERT_EQ(pipe(afdPipe), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(afdPipe[0]);
            WriteUntilKilled(strFile, nRound, afdPipe[1]);
        }
        close(afdPipe[1]);
        // Acknowledgements come in the order of the writes.
        int nAcks = 0;
        int nIndex = 0;
        bool bInOrder = true;
        int nBeforeKill = static_cast<int>(random() % (kMaxAcksBeforeKill + 1));
        while (nAcks < nBeforeKill && read(afdPipe[0], &nIndex, sizeof(nIndex)) == sizeof(nIndex)) {
            bInOrder = bInOrder && nIndex == nAcks;
            ++nAcks;
        }
        usleep(static_cast<useconds_t>(random() % (kMaxMicrosecondsAfter + 1)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        // What it acknowledged before it died is still in the pipe.
        while (read(afdPipe[0], &nIndex, sizeof(nIndex)) == sizeof(nIndex)) {
            bInOrder = bInOrder && nIndex == nAcks;
            ++nAcks;
        }
        close(afdPipe[0]);
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL)
            << "the writer ended by itself with status " << nStatus;
        ASSERT_TRUE(bInOrder);
        for (int i = 0; i < nAcks; ++i) {
            aAcknowledged.push_back(KeyOf(nRound, i));
        }

        ASSERT_TRUE(IsWholeFile(ReadFileBytes(strFile))) << ReadFileBytes(strFile);
        std::vector<std::string> aLost;
        for (const std::string& strKey : aAcknowledged) {
            if (ReadValue(strFile, strKey) != ValueOf(std::atoi(strKey.c_str() + strKey.find('k') + 1))) {
                aLost.push_back(strKey);
            }
        }
        ASSERT_EQ(aLost, std::vector<std::string>());

        std::string strAfter = "after" + std::to_string(nRound);
        ASSERT_TRUE(WritePrivateProfileStringA(kSection, strAfter.c_str(), "v0", strFile.c_str()));
        ASSERT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"killed.ini", "killed.ini.lock"}));
    }
}

// A process that waits, alive, until the object goes.
class LiveProcess {
public:
    LiveProcess() {
        if (pipe(afdPipe) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(afdPipe[1]);
            char ch;
            _exit(read(afdPipe[0], &ch, 1) < 0 ? 1 : 0);
        }
        close(afdPipe[0]);
    }
    ~LiveProcess() {
        close(afdPipe[1]);
        if (pid > 0) {
            waitpid(pid, nullptr, 0);
        }
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    pid_t Pid() const { return pid; }

private:
    int afdPipe[2] = {-1, -1};
    pid_t pid = -1;
};

// The id of a process that has ended and been waited for.
pid_t DeadProcessId() {
    pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(CrashTest, AWriteRemovesTheTemporaryFilesOfDeadWritersOnly) {
    TempDir dir;
    std::string strFile = dir.File("settings.ini");
    WriteFileBytes(strFile, "[Keys]\r\n");
    LiveProcess live;
    ASSERT_GT(live.Pid(), 0);
    std::string strDead = std::to_string(DeadProcessId());
    std::string strLive = std::to_string(live.Pid());
    std::string strOwn = std::to_string(getpid());
    struct Case {
        std::string strName;
        bool bRemoved;
    };
    const Case aCases[] = {
        {"settings.ini.tmp-" + strDead + "-0", true},
        {"settings.ini.tmp-" + strDead + "-4294967295", true},
        // Not at work: this process holds the lock while it looks.
        {"settings.ini.tmp-" + strOwn + "-77", true},
        // Maybe a writer that does not see our lock.
        {"settings.ini.tmp-" + strLive + "-0", false},
        // Not one of this file's temporary names.
        {"other.ini.tmp-" + strDead + "-0", false},
        {"settings.ini.tmp-" + strDead, false},
        {"settings.ini.tmp-" + strDead + "-1x", false},
        {"settings.ini.tmp-" + strDead + "-", false},
        {"settings.ini.tmp--" + strDead + "-0", false},
        {"settings.ini.tmp-0-0", false},
        // Not a process id at all: kill() would take it for a group or for every process.
        {"settings.ini.tmp-4294967295-0", false},
        {"settings.ini.tmp-99999999999999999999-0", false},
        {"xsettings.ini.tmp-" + strDead + "-0", false},
    };
    for (const Case& test : aCases) {
        WriteFileBytes(dir.File(test.strName), "[Keys]\r\n");
    }
    ASSERT_TRUE(WritePrivateProfileStringA(kSection, "k", "v", strFile.c_str()));
    for (const Case& test : aCases) {
        EXPECT_EQ(FileExists(dir.File(test.strName)), !test.bRemoved) << test.strName;
    }
    EXPECT_EQ(ReadValue(strFile, "k"), "v");
}

// In a process started by the next test: writes, then ends before any test runs.
struct StaleWriterMode {
    StaleWriterMode() {
        const char* pchFile = std::getenv(kStaleWriterVariable);
        if (pchFile == nullptr) {
            return;
        }
        for (int i = 0; i < kStaleWrites; ++i) {
            if (!WritePrivateProfileStringA(kSection, KeyOf(0, i).c_str(), ValueOf(i).c_str(), pchFile)) {
                std::fprintf(stderr, "write %d failed\n", i);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
        std::_Exit(0);
    }
};

const StaleWriterMode g_staleWriterMode;

TEST(CrashTest, ANewWriterWithTheProcessIdOfADeadOneWrites) {
    TempDir dir;
    std::string strFile = dir.File("settings.ini");
    WriteFileBytes(strFile, "[Keys]\r\n");
    // The new process must not start before its predecessor's leftovers are
    // there: it waits for the pipe, and only then becomes this program again.
    std::string strAssignment = std::string(kStaleWriterVariable) + "=" + strFile;
    std::vector<char*> aEnvironment;
    for (char** ppch = environ; *ppch != nullptr; ++ppch) {
        aEnvironment.push_back(*ppch);
    }
    aEnvironment.push_back(&strAssignment[0]);
    aEnvironment.push_back(nullptr);
    // This very program: it runs in a build with the fast paths and in one without.
    char szSelf[4096] = {};
    ssize_t cchSelf = readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1);
    ASSERT_GT(cchSelf, 0);
    std::string strProgram(szSelf, static_cast<size_t>(cchSelf));
    char* apchArguments[] = {&strProgram[0], nullptr};
    int afdGate[2];
    ASSERT_EQ(pipe(afdGate), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(afdGate[1]);
        char ch;
        if (read(afdGate[0], &ch, 1) == 1) {
            execve(strProgram.c_str(), apchArguments, aEnvironment.data());
        }
        _exit(3);
    }
    close(afdGate[0]);
    // What a writer that had this process id before and died in the middle of
    // each of its first writes would have left: more names than a writer tries.
    const int kLeftovers = 100;
    for (int n = 0; n < kLeftovers; ++n) {
        WriteFileBytes(strFile + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n), "[Keys]\r\n");
    }
    ASSERT_EQ(write(afdGate[1], "g", 1), 1);
    close(afdGate[1]);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    for (int i = 0; i < kStaleWrites; ++i) {
        EXPECT_EQ(ReadValue(strFile, KeyOf(0, i)), ValueOf(i));
    }
    EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

}  // namespace
#endif
