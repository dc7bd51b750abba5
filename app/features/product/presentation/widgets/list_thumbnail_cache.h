// The list copies of product photos for a list that draws many rows: decoded on a worker, kept
// within a memory budget, and announced when ready, so drawing a row never waits for a file.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

namespace morvane {

class ListThumbnailCache final : public QObject {
    Q_OBJECT

public:
    static constexpr int kBudgetKb = 48 * 1024;

    // Pictures are decoded `side` device pixels wide.
    explicit ListThumbnailCache(int side, QObject* parent = nullptr);

    // The list copy of the photo at `path` once it has been read; nullptr while it is read (ready()
    // follows), when it has none, or for an empty path.
    const QImage* image(const QString& path);
    // Every picture is read again on its next draw: new list copies have been made.
    void clear();
    bool idle() const { return m_reading.isEmpty(); }

signals:
    void ready();

private:
    int m_side;
    QCache<QString, QImage> m_images;  // a null image: the photo has no readable list copy
    QSet<QString> m_reading;
    int m_generation = 0;  // answers read before a clear() are dropped
};

}  // namespace morvane
