/*
 * Lists the queues of a CUPS scheduler and sends them raw jobs. Both calls hand their blocking
 * work to a worker thread, where a free function opens a connection, uses it and closes it on
 * return. A job keeps to one order on one connection: create the job, start its document, write
 * the bytes, finish the document. A failed step is logged with libcups' last error text and gives
 * false; a listing that gets no connection is empty.
 */
#include "core/printer/platform/cups_raw_spooler.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cups/cups.h>

#include <memory>

#include "core/printer/printer_logger.h"

namespace morvane {

namespace {

// Limits only the connecting; requests on an open connection are not bound by it.
constexpr int kConnectTimeoutMs = 10'000;

// unique_ptr calls this only for a connection that was made, so a failed connect needs no closing.
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// A connection of this thread's own; none when the scheduler cannot be reached.
Connection connectTo(const QString& server) {
    QByteArray host = QByteArray(cupsServer());
    int port = ippPort();
    if (!server.isEmpty()) {
        // The last colon splits off the port: "till:8631" gives host "till" and port 8631. With no
        // colon, left(-1) returns the whole text and the port is 631.
        const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
        host = server.left(colon).toUtf8();
        port = colon < 0 ? 631 : server.mid(colon + 1).toInt();
    }
    return Connection(httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                   kConnectTimeoutMs, nullptr));
}

QList<WindowsInstalledPrinter> listOn(const QString& server) {
    QList<WindowsInstalledPrinter> queues;
    const Connection http = connectTo(server);
    if (!http) return queues;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (dest.instance) continue;  // a saved set of options of a queue listed on its own
        const QString name = QString::fromUtf8(dest.name).trimmed();
        if (name.isEmpty()) continue;
        const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        // An option the scheduler leaves out comes back null and counts as nothing against the
        // queue, which is then listed as available.
        const bool stopped = state && qstrcmp(state, "5") == 0;
        const bool refusing = accepting && qstrcmp(accepting, "false") == 0;
        queues.append({.name = name, .isDefault = dest.is_default != 0, .isAvailable = !stopped && !refusing});
    }
    // The names were copied into QString above, so the list does not point into the memory freed
    // here.
    cupsFreeDests(count, dests);
    return queues;
}

// Create-Job sent on this connection. libcups' own cupsCreateJob first looks the queue up by the
// address the scheduler gives it, which need not be the one this connection reached.
int createJob(http_t* http, const QByteArray& queue, const QByteArray& title) {
    char uri[HTTP_MAX_URI];
    // The address names localhost whichever host the connection reached. It is then split again to
    // get the path the request is posted to: queue "Counter58" gives "/printers/Counter58".
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    char scheme[32], user[256], host[256], resource[HTTP_MAX_URI];
    int port = 0;
    httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                    resource, sizeof resource);
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ipp_t* response = cupsDoRequest(http, request, resource);  // takes the request
    // Stays 0 when the request fails or the answer carries no job-id, and writeOn takes 0 as a
    // refusal. Statuses up to IPP_STATUS_OK_CONFLICTING are the successful ones.
    int job = 0;
    if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
        if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) job = ippGetInteger(id, 0);
    ippDelete(response);
    return job;
}

bool writeOn(const QString& server, const QByteArray& queue, const QByteArray& bytes, const QByteArray& document) {
    const auto failed = [&queue](const char* step) {
        PrinterLogger::e(QStringLiteral("print queue %1: %2").arg(QString::fromUtf8(queue), QLatin1String(step)),
                         QString::fromUtf8(cupsLastErrorString()));
        return false;
    };
    const Connection http = connectTo(server);
    if (!http) return failed("no scheduler");
    const int job = createJob(http.get(), queue, document);
    if (job == 0) return failed("job refused");
    if (cupsStartDocument(http.get(), queue.constData(), job, document.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The job already exists in the queue by now, so it is cancelled rather than left waiting
        // for a document.
        cupsCancelJob2(http.get(), queue.constData(), job, 0);
        return failed("document refused");
    }
    // One write of every byte; a connection cut part-way answers with an error, never a success.
    const bool written =
        cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // Finished even after a failed write, because the answer decides whether a job has to be
    // withdrawn.
    const bool finished = cupsFinishDocument(http.get(), queue.constData()) == IPP_STATUS_OK;
    if (!written) {
        // The scheduler has accepted a document that is cut short; without the cancel, part of a
        // slip could still print.
        if (finished) cupsCancelJob2(http.get(), queue.constData(), job, 0);
        return failed("bytes not written");
    }
    return finished || failed("job not finished");
}

}  // namespace

CupsRawSpooler::CupsRawSpooler(QString server) : m_server(std::move(server)) {}

QCoro::Task<QList<WindowsInstalledPrinter>> CupsRawSpooler::listInstalled() {
    // Named: GCC 12 destroys a temporary inside a co_await expression twice.
    QFuture<QList<WindowsInstalledPrinter>> listing = QtConcurrent::run(listOn, m_server);
    co_return co_await listing;
}

QCoro::Task<bool> CupsRawSpooler::writeRaw(QString queue, QByteArray bytes, QString documentName) {
    const QString name = queue.trimmed();
    if (bytes.isEmpty() || name.isEmpty()) co_return false;
    // The worker gets its own copies of the server and the arguments, so it does not depend on
    // this object while it runs.
    QFuture<bool> written = QtConcurrent::run(writeOn, m_server, queue.toUtf8(), bytes, documentName.toUtf8());
    co_return co_await written;
}

}  // namespace morvane
