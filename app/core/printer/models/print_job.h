// What every print request answers, and one job of the print service's own queue.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace morvane {

// In this order. Callers take dataSent and completed alike as success.
enum class PrintJobStatus {
    queued,
    printing,
    dataSent,   // every byte went over the printer link; the printer itself said nothing
    completed,  // an outlet took the print (serial port, print queue or the relay server)
    failed,
};

// Token slips and day-end lines are queued as receipts.
enum class PrintJobKind { receipt, test, label };

struct PrintJobResult {
    QString jobId{};  // the queue's id, "btcom", "web", the relay's job id, "torvell-…"; empty when nothing ran
    PrintJobStatus status = PrintJobStatus::failed;
    QString message{};               // for the user
    std::optional<QString> code{};   // machine-readable reason; link failures carry the link's message
    std::optional<QString> printerId{};

    bool succeeded() const { return status == PrintJobStatus::dataSent || status == PrintJobStatus::completed; }
    static PrintJobResult failure(QString message, std::optional<QString> code,
                                  std::optional<QString> printerId = std::nullopt);

    bool operator==(const PrintJobResult&) const = default;
};

struct PrintJob {
    QString id{};   // a version-4 UUID
    QString key{};  // the caller's dedupe key, or "test-" and epoch milliseconds
    QByteArray bytes{};
    int maxAttempts = 2;
    int attempt = 0;  // the attempt in progress or last made; 0 while queued
    PrintJobStatus status = PrintJobStatus::queued;
    std::optional<QString> error{};  // of the latest failed attempt
    QDateTime createdAt{};
    std::optional<QDateTime> finishedAt{};
    std::optional<QString> mac{};        // a printer address the caller gave
    std::optional<QString> printerId{};  // the saved printer the caller meant
    PrintJobKind kind = PrintJobKind::receipt;

    struct Changes {
        std::optional<int> attempt{};
        bool clearError = false;
        std::optional<QString> error{};  // none keeps the old error unless clearError
        std::optional<QDateTime> finishedAt{};
        std::optional<PrintJobStatus> status{};
    };
    PrintJob copyWith(const Changes& changes) const;

    // Every field but the bytes: two jobs of the same print are one job whatever bytes they hold.
    bool operator==(const PrintJob& other) const;
};

}  // namespace morvane
