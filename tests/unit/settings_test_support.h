// Shared pieces of the settings unit tests: a storage double, the allocation
// failure switch and a fake double-byte code page as scopes, and the trace as
// lines.
#pragma once

#include "debug_output.h"
#include "settings/setting_storage.h"
#include "settings/settings_memory.h"
#include "settings/settings_repository.h"
#include "settings/value.h"
#include "trace/trace_log.h"

#include <string>
#include <vector>

// Every allocation of the settings layer after the first nAllowed fails while
// the object lives.
class AllocationFailure {
public:
    explicit AllocationFailure(int nAllowed) { SettingsMemory::FailAfter(nAllowed); }
    ~AllocationFailure() { SettingsMemory::Restore(); }
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

// A text too long to be kept inside a value: copying it takes memory.
inline std::string LongText(const char* pchStart) {
    std::string strText(pchStart);
    strText.append(StringValue::kInlineSize, '.');
    return strText;
}

// A double-byte code page in place of the system's while the object lives:
// every byte from 0x81 up starts a two-byte character, whose second byte may be
// any byte.
class FakeDoubleByteCodePage {
public:
    FakeDoubleByteCodePage() { SettingsCodePage::SetLeadByteTest(&IsLeadByte); }
    ~FakeDoubleByteCodePage() { SettingsCodePage::SetLeadByteTest(nullptr); }
    FakeDoubleByteCodePage(const FakeDoubleByteCodePage&) = delete;
    FakeDoubleByteCodePage& operator=(const FakeDoubleByteCodePage&) = delete;

private:
    static BOOL WINAPI IsLeadByte(BYTE chByte) { return chByte >= 0x81 ? TRUE : FALSE; }
};

// A storage that answers as told and records what it was asked.
class StorageDouble final : public SettingStorage {
public:
    Status nReadStatus = kStatusOk;
    LONG nReadInteger = 0;
    const char* pchReadText = nullptr;
    Status nWriteStatus = kStatusOk;
    Status nDeleteStatus = kStatusOk;

    int nReads = 0;
    int nWrites = 0;
    int nDeletes = 0;
    std::string lastName;
    bool bWroteValue = false;
    LONG nWrittenInteger = 0;
    std::string writtenText;

    Status Read(const char* pchName, Value* pValue) override {
        ++nReads;
        Remember(pchName);
        if (nReadStatus != kStatusOk) {
            return nReadStatus;
        }
        if (pValue->GetType() == kTypeInteger) {
            static_cast<IntegerValue*>(pValue)->SetInteger(nReadInteger);
        } else if (!static_cast<StringValue*>(pValue)->SetText(pchReadText)) {
            return kStatusNoMemory;
        }
        return kStatusOk;
    }
    Status Write(const char* pchName, const Value* pValue) override {
        ++nWrites;
        Remember(pchName);
        bWroteValue = pValue != nullptr;
        if (pValue == nullptr) {
            return kStatusStorageFailure;
        }
        if (pValue->GetType() == kTypeInteger) {
            nWrittenInteger = static_cast<const IntegerValue*>(pValue)->GetInteger();
        } else {
            // As the real storages: a value without text is not stored.
            const char* pchText = static_cast<const StringValue*>(pValue)->GetText();
            if (pchText == nullptr) {
                return kStatusStorageFailure;
            }
            writtenText = pchText;
        }
        return nWriteStatus;
    }
    Status Delete(const char* pchName) override {
        ++nDeletes;
        Remember(pchName);
        return nDeleteStatus;
    }

private:
    void Remember(const char* pchName) { lastName = pchName != nullptr ? pchName : "(none)"; }
};

// The trace printed while the object lives, one entry per line: the level
// column followed by the indentation and the message. Other columns (thread,
// date, tick count) that a started trace log may add are left out.
class TraceCapture {
public:
    TraceCapture() {
        // Lines go to the debugger output whenever no trace file is open.
        TraceLog::Close();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : output.Lines()) {
            size_t nLastTab = line.rfind('\t');
            if (line.size() < 2 || nLastTab == std::string::npos) {
                lines.push_back(line);
            } else {
                lines.push_back(line.substr(0, 2) + line.substr(nLastTab + 1));
            }
        }
        return lines;
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : Lines()) {
            text += line;
        }
        return text;
    }

private:
    DebugOutputCapture output;
};
