// Picture folders in a temporary folder, and picture files of chosen sizes for the tests that
// store, read and show them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace morvane::test {

// Encoded picture bytes of one colour; `format` is a Qt image format name ("jpeg", "png").
QByteArray pictureBytes(QSize size, const char* format = "jpeg", QColor colour = Qt::darkCyan);

// Encoded picture bytes of seeded noise, which JPEG cannot make small.
QByteArray noisePictureBytes(QSize size, unsigned seed = 7, const char* format = "png");
// Whether two drawn colours are the same but for JPEG noise and anti-aliasing.
bool near(const QColor& a, const QColor& b);

// Points the picture folders at a fresh temporary folder for the test's lifetime.
class TempPictureFolders final {
public:
    TempPictureFolders();
    ~TempPictureFolders();
    TempPictureFolders(const TempPictureFolders&) = delete;
    TempPictureFolders& operator=(const TempPictureFolders&) = delete;

    // A path inside the temporary folder (not inside any picture folder unless named so).
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    // Writes `bytes` at `relative`, making its folders; returns the absolute path.
    QString write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_root;
};

}  // namespace morvane::test
