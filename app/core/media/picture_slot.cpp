/*
 * Tracks the path a form shows and the path the stored record names. Between reset and the closing
 * commit or discard the two may differ, and that difference decides which file may be deleted.
 */
#include "core/media/picture_slot.h"

#include <QDebug>

#include "core/media/product_image_helper.h"

namespace morvane {
namespace {

// A file left behind costs only disk space; the record stays right either way.
void deleteQuietly(const QString& path) {
    if (auto removed = ProductImageHelper::deleteIfExists(path); !removed)
        qWarning().noquote() << QStringLiteral("Picture left behind: %1").arg(removed.error().message);
}

}  // namespace

void PictureSlot::reset(const QString& path) {
    m_path = path;
    m_stored = path;
}

void PictureSlot::setStored(const QString& path) {
    m_stored = path;
}

void PictureSlot::replace(const QString& path) {
    if (path == m_path) return;
    // Must run before m_path changes: with "a" stored and "b" shown, picking "c" deletes "b" and
    // keeps "a".
    deleteUnsaved();
    m_path = path;
}

void PictureSlot::commit() {
    if (!m_stored.trimmed().isEmpty() && m_stored != m_path) deleteQuietly(m_stored);
    m_stored = m_path;
}

void PictureSlot::discard() {
    deleteUnsaved();
    m_path = m_stored;
}

void PictureSlot::deleteUnsaved() {
    if (!m_path.trimmed().isEmpty() && m_path != m_stored) deleteQuietly(m_path);
}

}  // namespace morvane
