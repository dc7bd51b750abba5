/*
 * Filters Qt's messages by how they begin: construction puts dropOrPassOn in front of the earlier
 * handler and destruction puts that one back, with the state in globals because Qt's handler is a
 * plain function that gets no object.
 */
#include "core/logging/toolkit_messages_dropped.h"

#include <QtGlobal>

#include <stdexcept>

namespace morvane {

namespace {

QtMessageHandler g_next = nullptr;  // the handler that stood before, and stands again after
QStringList g_beginnings;
bool g_standing = false;

void dropOrPassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    for (const QString& beginning : std::as_const(g_beginnings))
        if (message.startsWith(beginning)) return;
    if (g_next) g_next(type, context, message);
}

}  // namespace

ToolkitMessagesDropped::ToolkitMessagesDropped(QStringList beginnings) {
    // A second one would get dropOrPassOn itself as g_next, and a passed-on message would recurse
    // without end.
    if (g_standing) throw std::logic_error("ToolkitMessagesDropped: one at a time");
    g_standing = true;
    g_beginnings = std::move(beginnings);
    g_next = qInstallMessageHandler(dropOrPassOn);
}

ToolkitMessagesDropped::~ToolkitMessagesDropped() {
    qInstallMessageHandler(g_next);
    g_next = nullptr;
    g_beginnings.clear();
    g_standing = false;
}

}  // namespace morvane
