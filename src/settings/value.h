// The data of settings and runtime attributes: an integer or a text.
#pragma once

#include "platform/platform.h"
#include "settings/settings_memory.h"
#include "text/short_copy.h"

#include <cstring>
#include <memory>
#include <type_traits>

// Value type codes, as the definition tables give them.
enum ValueType : LONG {
    kTypeInteger = 1,
    kTypeString = 2,
};

class Value : public SettingsHeapObject {
public:
    virtual LONG GetType() const = 0;
    // 1 with a new value of the same type and content in pOut (the caller owns
    // it); 0 with pOut empty when memory ran out.
    virtual BOOL Clone(std::unique_ptr<Value>& pOut) const = 0;
    virtual ~Value() = default;
};
// Holders and settings own every value through the base.
static_assert(std::has_virtual_destructor_v<Value>, "a value is destroyed as what it is");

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
// that the many short values need no block of their own.
class StringValue final : public Value {
public:
    StringValue() = default;
    // Takes a copy; when the copy cannot be made the value has no text.
    explicit StringValue(const char* pchValue) { SetText(pchValue); }
    StringValue(const StringValue&) = delete;
    StringValue& operator=(const StringValue&) = delete;
    ~StringValue() override { ReleaseHeapText(); }

    LONG GetType() const override { return kTypeString; }
    BOOL Clone(std::unique_ptr<Value>& pOut) const override;

    // Valid until the text is next replaced or the value is destroyed.
    const char* GetText() const { return pchText; }
    // 1 with a copy of the text (none leaves the value without text); 0 when
    // memory ran out, and the value is then without text. In the header with
    // the constructor above: every text a suite's settings read or default to
    // is copied through them, and out of line the 127-product initialisation
    // of make bench took about 6 us longer (234-243 against 228-237 us).
    BOOL SetText(const char* pchValue) {
        return pchValue != nullptr ? SetText(pchValue, std::strlen(pchValue)) : SetLongText(nullptr, 0);
    }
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
    static_assert(kInlineSize <= kLongestShortMove, "a short text is moved whole, terminator included");

private:
    BOOL SetLongText(const char* pchValue, size_t cchValue);

    void ReleaseHeapText() {
        if (pchText != nullptr && pchText != achInline) {
            SettingsMemory::BufferRelease()(pchText);
        }
    }

    // None, achInline, or a buffer of the settings heap that the value owns.
    char* pchText = nullptr;
    char achInline[kInlineSize];
};
