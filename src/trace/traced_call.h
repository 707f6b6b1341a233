// One traced call in one line: the scope text is built from the function's
// name and its arguments, and lives exactly as long as the scope that shows it.
//
//     TracedCall call("KAVORI_SetPhase", dwPhase, pdwCount);
//
// An argument's form follows from its type: a text (const char*) as itself,
// any other pointer, a buffer to fill included, as "0x%p", an unsigned integer as "%lu", a signed one as "%ld".
// Where the form is not the type's own, the argument says so: AsUnsigned(-1)
// shows 4294967295, AsUnsigned16 the low 16 bits of a resource identifier.
// A type of the caller's own is formatted by an AppendArgument(TraceText&,
// const Type&) declared beside it, when the scope text is built.
#pragma once

#include "trace/trace_log.h"
#include "trace/trace_scope.h"
#include "trace/trace_text.h"

#include <tuple>
#include <type_traits>

struct AsUnsigned {
    explicit AsUnsigned(DWORD dwIn) : dwValue(dwIn) {}
    DWORD dwValue;
};

struct AsUnsigned16 {
    explicit AsUnsigned16(DWORD dwIn) : dwValue(dwIn) {}
    DWORD dwValue;
};

namespace traced_call_detail {

inline void AppendArgument(TraceText& text, const char* pchValue) {
    text.Append(pchValue);
}
inline void AppendArgument(TraceText& text, AsUnsigned value) {
    text.AppendUnsigned(value.dwValue);
}
inline void AppendArgument(TraceText& text, AsUnsigned16 value) {
    text.AppendUnsigned16(value.dwValue);
}
template <typename T>
void AppendArgument(TraceText& text, T* pValue) {
    text.AppendPointer(pValue);
}
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
void AppendArgument(TraceText& text, T value) {
    if constexpr (std::is_signed_v<T>) {
        text.AppendSigned(static_cast<LONG>(value));
    } else {
        text.AppendUnsigned(static_cast<DWORD>(value));
    }
}

inline void AppendArguments(TraceText&) {}

template <typename First, typename... Rest>
void AppendArguments(TraceText& text, const First& first, const Rest&... rest) {
    AppendArgument(text, first);
    if constexpr (sizeof...(rest) > 0) {
        text.Append(",");
        AppendArguments(text, rest...);
    }
}

}  // namespace traced_call_detail

// The text is only made when a line shows it: at the entry, or else at the
// exit should the trace have come on in between. The arguments are kept for
// that; they are texts, pointers and integers, and cheap to copy.
template <typename... Args>
class TracedCall {
public:
    explicit TracedCall(const char* pchFunctionIn, const Args&... args)
        : pchFunction(pchFunctionIn), arguments(args...), scope(EntryText()) {}
    ~TracedCall() {
        if (!bBuilt && TraceLog::WouldPrint(kPrintInfo, 0)) {
            Build();
        }
    }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;

private:
    const char* EntryText() {
        if (TraceLog::WouldPrint(kPrintInfo, 0)) {
            Build();
        }
        return text.Text();
    }

    void Build() {
        text.Append(pchFunction).Append("(");
        std::apply([this](const Args&... args) { traced_call_detail::AppendArguments(text, args...); }, arguments);
        text.Append(")").EndLine();
        bBuilt = true;
    }

    const char* pchFunction;
    std::tuple<Args...> arguments;
    // Declared before the scope, which borrows it: the text outlives the exit line.
    TraceText text;
    bool bBuilt = false;
    TraceScope scope;
};

template <typename... Args>
TracedCall(const char*, const Args&...) -> TracedCall<std::decay_t<Args>...>;
