// Product pictures: fetched once, kept on disk for the next start, decoded at
// the cache's width; what is not a picture is neither shown nor kept.
#include "features/pos/views/widgets/product_image_cache.h"
#include "test_support/picture_server.h"
#include "test_support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

std::optional<QPixmap> load(ProductImageCache& cache, const QString& url)
{
    std::optional<QPixmap> got;
    QObject owner;
    cache.request(url, &owner, [&got](const QPixmap& p) { got = p; });
    EXPECT_TRUE(waitUntil([&] { return got.has_value(); }, 10000));
    return got;
}

TEST(ProductImageCache, FetchesOnceKeepsOnDiskAndRefusesWhatIsNoPicture)
{
    PictureServer server;
    QTemporaryDir dir;
    const QString photo = server.url("/photo.png");
    {
        ProductImageCache cache(dir.path());
        const std::optional<QPixmap> first = load(cache, photo);
        ASSERT_TRUE(first && !first->isNull());
        EXPECT_EQ(first->width(), ProductImageCache::kDecodeWidth);
        EXPECT_EQ(server.requests, 1);
        EXPECT_TRUE(cache.cached(photo).has_value());
        EXPECT_TRUE(QFile::exists(cache.filePathFor(photo)));
    }
    // The next start reads the picture from disk.
    ProductImageCache again(dir.path());
    EXPECT_FALSE(again.cached(photo).has_value());
    const std::optional<QPixmap> fromDisk = load(again, photo);
    ASSERT_TRUE(fromDisk && !fromDisk->isNull());
    EXPECT_EQ(server.requests, 1);

    // A page that is not a picture shows the placeholder and is not kept: the
    // next request asks the server again.
    const QString page = server.url("/missing.png");
    const std::optional<QPixmap> none = load(again, page);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isNull());
    EXPECT_FALSE(QFile::exists(again.filePathFor(page)));
    load(again, page);
    EXPECT_EQ(server.requests, 3);

    // A damaged file on disk is dropped and fetched anew.
    const QString other = server.url("/photo.png?v=2");
    QFile broken(again.filePathFor(other));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    const std::optional<QPixmap> mended = load(again, other);
    ASSERT_TRUE(mended && !mended->isNull());
    EXPECT_EQ(server.requests, 4);

    // Only web addresses are fetched.
    const std::optional<QPixmap> local = load(again, QStringLiteral("file:///etc/hostname"));
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(local->isNull());
    EXPECT_EQ(server.requests, 4);
}

} // namespace
