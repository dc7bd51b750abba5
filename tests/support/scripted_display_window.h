// A hosting window for the display window's calls: it lists the monitors a test sets, notes every
// open asked of it and opens any display at least 200 wide unless told to refuse, and lets the test
// make the window's own calls to the app ("kdsClosed").
#pragma once

#include <QList>
#include <QVariantMap>

#include "core/window/window_channel.h"

namespace morvane::test {

// One monitor as the window lists it.
inline QVariantMap displayMonitor(int left, int top, int width, int height, bool primary) {
    return {{"left", left}, {"top", top}, {"width", width}, {"height", height}, {"primary", primary}};
}

class ScriptedDisplayWindow final : public WindowChannel {
public:
    bool setFullScreen(bool full) override { return full; }
    bool isFullScreen() const override { return false; }
    QVariantList listDisplays() override { return monitors; }
    bool openKds(const QVariantMap& request) override {
        asked.append(request);
        return request.value("width").toInt() >= 200 && answer;
    }
    void closeKds() override { ++closes; }
    void tell(const QString& method) { callApp(method); }

    QVariantList monitors;
    bool answer = true;
    QList<QVariantMap> asked;
    int closes = 0;
};

}  // namespace morvane::test
