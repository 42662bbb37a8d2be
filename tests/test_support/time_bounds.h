#pragma once
// A bound on the time some work may take, as a test checks it: the build under
// the address sanitizer runs several times slower, and the bound is about the
// work, not about the tools that watch it. The benchmarks hold the real figures.

constexpr int timeBoundMs(int milliseconds)
{
#if defined(__SANITIZE_ADDRESS__)
    return milliseconds * 10;
#else
    return milliseconds;
#endif
}
