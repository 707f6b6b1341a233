// The data of settings and runtime attributes: an integer or a text.
#pragma once

#include "platform/platform.h"
#include "settings/settings_memory.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Value type codes, as the definition tables give them.
enum ValueType : LONG {
    kTypeInteger = 1,
    kTypeString = 2,
};

// A text with its length (without its terminator): the tables know the
// lengths of their names and defaults beforehand. A bare text is measured.
struct MeasuredText {
    MeasuredText(const char* pchIn) : pchText(pchIn), cchText(pchIn != nullptr ? std::strlen(pchIn) : 0) {}
    MeasuredText(const char* pchIn, size_t cchIn) : pchText(pchIn), cchText(cchIn) {}

    const char* pchText;
    size_t cchText;
};

class Value : public SettingsHeapObject {
public:
    virtual LONG GetType() const = 0;
    // 1 with a new value of the same type and content in pOut (the caller owns
    // it); 0 with pOut empty when memory ran out.
    virtual BOOL Clone(std::unique_ptr<Value>& pOut) const = 0;
    virtual ~Value() = default;
};

class IntegerValue final : public Value {
public:
    IntegerValue() = default;
    explicit IntegerValue(LONG nValue) : nInteger(nValue) {}

    LONG GetType() const override { return kTypeInteger; }
    BOOL Clone(std::unique_ptr<Value>& pOut) const override;

    LONG GetInteger() const { return nInteger; }
    void SetInteger(LONG nValue) { nInteger = nValue; }

private:
    LONG nInteger = 0;
};

// No text and the empty text are different states: GetText gives none for the
// first and "" for the second. A short text is kept in the value itself, so
// that the many short names and values need no block of their own.
class StringValue final : public Value {
public:
    StringValue() = default;
    // Takes a copy; when the copy cannot be made the value has no text.
    explicit StringValue(const char* pchValue);
    explicit StringValue(MeasuredText text) { SetText(text.pchText, text.cchText); }
    StringValue(const StringValue&) = delete;
    StringValue& operator=(const StringValue&) = delete;
    ~StringValue() override { ReleaseHeapText(); }

    LONG GetType() const override { return kTypeString; }
    BOOL Clone(std::unique_ptr<Value>& pOut) const override;

    // Valid until the text is next replaced or the value is destroyed.
    const char* GetText() const { return pchText; }
    // 1 with a copy of the text (none leaves the value without text); 0 when
    // memory ran out, and the value is then without text.
    BOOL SetText(const char* pchValue);
    // The same for a text whose length (without its terminator) is known.
    // Inline for the short texts that most names and values are.
    BOOL SetText(const char* pchValue, size_t cchValue) {
        if (pchValue == nullptr || cchValue >= kInlineSize) {
            return SetLongText(pchValue, cchValue);
        }
        // Moved, not copied: the text may be this value's own.
        MoveShort(achInline, pchValue, cchValue + 1);
        ReleaseHeapText();
        pchText = achInline;
        return TRUE;
    }

    // The longest text, terminator included, that needs no memory of its own:
    // the value is then one line of the cache.
    static constexpr size_t kInlineSize = 48;

private:
    BOOL SetLongText(const char* pchValue, size_t cchValue);

    // cb bytes, 1 to kInlineSize, in a few overlapping moves instead of a
    // call; all are loaded before any is stored, so the two may overlap.
    static void MoveShort(char* pchTo, const char* pchFrom, size_t cb) {
        if (cb >= 16) {
            char achHead[32];
            char achTail[16];
            std::memcpy(achHead, pchFrom, 16);
            if (cb > 32) {
                std::memcpy(achHead + 16, pchFrom + 16, 16);
            }
            std::memcpy(achTail, pchFrom + cb - 16, 16);
            std::memcpy(pchTo, achHead, 16);
            if (cb > 32) {
                std::memcpy(pchTo + 16, achHead + 16, 16);
            }
            std::memcpy(pchTo + cb - 16, achTail, 16);
        } else if (cb >= 8) {
            uint64_t qwHead;
            uint64_t qwTail;
            std::memcpy(&qwHead, pchFrom, 8);
            std::memcpy(&qwTail, pchFrom + cb - 8, 8);
            std::memcpy(pchTo, &qwHead, 8);
            std::memcpy(pchTo + cb - 8, &qwTail, 8);
        } else if (cb >= 4) {
            uint32_t dwHead;
            uint32_t dwTail;
            std::memcpy(&dwHead, pchFrom, 4);
            std::memcpy(&dwTail, pchFrom + cb - 4, 4);
            std::memcpy(pchTo, &dwHead, 4);
            std::memcpy(pchTo + cb - 4, &dwTail, 4);
        } else {
            // 1 to 3 bytes: the first, the middle and the last cover them.
            char chFirst = pchFrom[0];
            char chMiddle = pchFrom[cb / 2];
            char chLast = pchFrom[cb - 1];
            pchTo[0] = chFirst;
            pchTo[cb / 2] = chMiddle;
            pchTo[cb - 1] = chLast;
        }
    }

    void ReleaseHeapText() {
        if (pchText != nullptr && pchText != achInline) {
            SettingsMemory::BufferRelease()(pchText);
        }
    }

    // None, achInline, or a buffer of the settings heap that the value owns.
    char* pchText = nullptr;
    char achInline[kInlineSize];
};
