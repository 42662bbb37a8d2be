#include "core/utils/freed_memory.h"
#include "test_support/sanitizer_allocator.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

// What a download leaves: many small blocks freed among a few still in use
// (a row kept here and there), which the allocator keeps for itself; given
// back, the whole free pages among them leave the process.
TEST(FreedMemory, GivesTheFreedBlocksBackToTheSystem)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the allocator's own trimming is glibc's";
#endif
    if (kSanitizerAllocator)
        GTEST_SKIP() << kSanitizerAllocatorSkip;
    constexpr int kBlocks = 300000;
    constexpr size_t kBlock = 400;
    constexpr int kKeptEvery = 64;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        auto* b = static_cast<char*>(std::malloc(kBlock));
        std::fill(b, b + kBlock, char(i));
        blocks.push_back(b);
    }
    for (int i = 0; i < kBlocks; ++i)
        if (i % kKeptEvery != 0)
            std::free(std::exchange(blocks[size_t(i)], nullptr));
    const qint64 freedButKept = residentBytes();
    freed_memory::giveBack();
    const qint64 after = residentBytes();
    for (char* b : blocks)
        std::free(b);
    ASSERT_GT(freedButKept, 0);
    // Of the 120 MB freed, most goes; the pages the kept blocks lie on stay.
    EXPECT_LT(after, freedButKept - qint64(kBlocks) * qint64(kBlock) / 2)
        << "resident " << freedButKept / 1048576 << " MB before, " << after / 1048576 << " MB after";
}
