/*
 * Each reader starts a poppler tool through run, which blocks until the tool ends and returns its
 * standard output; the picture is instead loaded from the file the tool leaves behind.
 */
#include "tests/support/pdf_reading.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <stdexcept>

namespace morvane::test {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started, so a missing tool ends
    // in the same exception as a timeout, a crash or a non-zero exit code.
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed (scripts/setup installs poppler-utils): " +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString pdfInfo(const QString& path) {
    return run(QStringLiteral("pdfinfo"), {path});
}

QString pdfText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QImage pdfPagePicture(const QString& path, int page, int dotsPerInch) {
    const QFileInfo pdf(path);
    // pdftoppm adds the extension itself, and -singlefile keeps it from adding a page number:
    // bill.pdf gives bill_page.png. Drawing another page of the same PDF overwrites that picture.
    const QString stem = pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral("_page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                     QString::number(dotsPerInch), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), path, stem});
    const QImage picture(stem + QStringLiteral(".png"));
    if (picture.isNull()) throw std::runtime_error(("pdftoppm drew no picture of " + path).toStdString());
    return picture;
}

}  // namespace morvane::test
