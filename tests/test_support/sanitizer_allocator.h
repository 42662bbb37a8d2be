#pragma once
// Whether this build's allocations go through a sanitizer's allocator. That
// allocator keeps freed blocks in quarantine and pads every block, so what
// the process holds says nothing about what the code frees or keeps: a test
// that measures the process's memory skips that measurement here, with this
// reason, and takes it in the normal build.

#if defined(__SANITIZE_ADDRESS__)
#define POS_TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define POS_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif

inline constexpr bool kSanitizerAllocator =
#if defined(POS_TEST_SANITIZER_ALLOCATOR)
    true;
#else
    false;
#endif

inline constexpr const char* kSanitizerAllocatorSkip =
    "measures the process's memory, which a sanitizer's allocator holds in quarantine and pads: "
    "the figure is taken in the build without sanitizers";
