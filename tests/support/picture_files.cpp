// Temporary picture folders and generated pictures.
#include "tests/support/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "core/media/picture_folders.h"

namespace morvane::test {

// The buffer writes straight into `bytes`, and a format that Qt has no writer for throws instead
// of giving an empty picture.
QByteArray pictureBytes(QSize size, const char* format, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) throw std::runtime_error("cannot encode a test picture");
    return bytes;
}

QByteArray noisePictureBytes(QSize size, unsigned seed, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    // Xorshift never leaves a state of zero, which would make the picture plain black, so seed 0
    // is replaced and gives the same picture as seed 1.
    std::uint32_t state = seed ? seed : 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;  // xorshift: the same noise on every run
            state ^= state >> 17;
            state ^= state << 5;
            // The low 24 bits of the state become the colour, and the top byte is set to opaque.
            line[x] = 0xff000000u | (state & 0xffffffu);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) throw std::runtime_error("cannot encode a test picture");
    return bytes;
}

bool near(const QColor& a, const QColor& b) {
    // Each channel must differ by less than 24: reds of 100 and 123 match, 100 and 124 do not.
    // Alpha is not compared.
    constexpr int kSlack = 24;
    return std::abs(a.red() - b.red()) < kSlack && std::abs(a.green() - b.green()) < kSlack &&
           std::abs(a.blue() - b.blue()) < kSlack;
}

TempPictureFolders::TempPictureFolders() {
    if (!m_root.isValid()) throw std::runtime_error("no temporary folder for the pictures");
    PictureFolders::setRoot(m_root.path());
}

// The root is shared by the whole process, so two of these must not be alive together: the later
// one takes the root over, and whichever ends first clears it for both.
TempPictureFolders::~TempPictureFolders() { PictureFolders::setRoot({}); }

// An existing file at that path is replaced, and a short write throws.
QString TempPictureFolders::write(const QString& relative, const QByteArray& bytes) const {
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write");
    return target;
}

}  // namespace morvane::test
