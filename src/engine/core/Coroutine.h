#pragma once
// The coroutine library names the engine uses, in namespace eng: from <coroutine>,
// or from <experimental/coroutine> where the standard library has only that
// (libc++ 13, the web build's). The compiler's own support is the same in both.
#if __has_include(<coroutine>)
#include <coroutine>
#define BOWHOLD_COROUTINE_NS std
#else
#include <experimental/coroutine>
#define BOWHOLD_COROUTINE_NS std::experimental
#endif

namespace eng {
using BOWHOLD_COROUTINE_NS::coroutine_handle;
using BOWHOLD_COROUTINE_NS::noop_coroutine;
using BOWHOLD_COROUTINE_NS::suspend_always;
}  // namespace eng

#undef BOWHOLD_COROUTINE_NS
