/*
 * Serves list pictures from a cache with a cost limit. A miss starts a worker read unless that
 * path is already being read, and returns null at once; the finished picture goes into the cache
 * and ready() tells the list to ask again. A generation number ties each read to the state of the
 * cache when it began.
 */
#include "features/product/presentation/widgets/list_thumbnail_cache.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/media/local_file_image.h"
#include "core/media/product_image_helper.h"
#include "core/utils/worker_thread.h"

namespace morvane {

namespace {

int costKb(const QImage& image) {
    return std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
}

}  // namespace

ListThumbnailCache::ListThumbnailCache(int side, QObject* parent) : QObject(parent), m_side(side) {
    m_images.setMaxCost(kBudgetKb);
}

const QImage* ListThumbnailCache::image(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return nullptr;
    // A null entry records a failed read, so a photo without a list copy is not read again on each
    // draw.
    if (const QImage* cached = m_images.object(trimmed)) return cached->isNull() ? nullptr : cached;
    if (m_reading.contains(trimmed)) return nullptr;
    m_reading.insert(trimmed);
    const int generation = m_generation;
    const int side = m_side;
    QFuture<QImage> reading = QtConcurrent::run([trimmed, side] {
        return localFileImage(ProductImageHelper::thumbPathFor(trimmed), {side, std::nullopt}).value_or(QImage());
    });
    whenFinished(std::move(reading), this, [this, trimmed, generation](QImage picture) {
        // An answer from before clear() must leave m_reading alone, as the same path may already
        // be there for a newer read.
        if (generation != m_generation) return;
        m_reading.remove(trimmed);
        auto* kept = new QImage(std::move(picture));
        m_images.insert(trimmed, kept, costKb(*kept));
        emit ready();
    });
    return nullptr;
}

void ListThumbnailCache::clear() {
    ++m_generation;
    m_images.clear();
    m_reading.clear();
}

}  // namespace morvane
