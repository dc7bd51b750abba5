/*
 * Builds failed print results, and derives and compares the records of queued jobs without
 * changing the source job.
 */
#include "core/printer/models/print_job.h"

#include <tuple>

namespace morvane {

PrintJobResult PrintJobResult::failure(QString message, std::optional<QString> code,
                                       std::optional<QString> printerId) {
    return {.jobId = {},
            .status = PrintJobStatus::failed,
            .message = std::move(message),
            .code = std::move(code),
            .printerId = std::move(printerId)};
}

PrintJob PrintJob::copyWith(const Changes& changes) const {
    PrintJob copy = *this;
    // Every copy allows two attempts, whatever the source held: 5 becomes 2.
    copy.maxAttempts = 2;
    if (changes.attempt) copy.attempt = *changes.attempt;
    // Clearing wins over a new error given in the same changes.
    if (changes.clearError) {
        copy.error.reset();
    } else if (changes.error) {
        copy.error = changes.error;
    }
    if (changes.finishedAt) copy.finishedAt = changes.finishedAt;
    if (changes.status) copy.status = *changes.status;
    return copy;
}

bool PrintJob::operator==(const PrintJob& other) const {
    // std::tie holds references, so no field is copied; a field added to the job counts only once
    // it is listed here.
    const auto fields = [](const PrintJob& j) {
        return std::tie(j.id, j.key, j.maxAttempts, j.attempt, j.status, j.error, j.createdAt, j.finishedAt, j.mac,
                        j.printerId, j.kind);
    };
    return fields(*this) == fields(other);
}

}  // namespace morvane
