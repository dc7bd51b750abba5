// The parts of a multipart/form-data upload, as the demo server's routes read them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

struct FormPart {
    QByteArray body;
    bool isFile = false;
};

// By name; empty when the body is not multipart/form-data.
QHash<QString, FormPart> formParts(const test::RecordedRequest& request);

// A text part, trimmed; empty when absent or a file.
QString formText(const QHash<QString, FormPart>& parts, const char* name);

}  // namespace morvane::demo
