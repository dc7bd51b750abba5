// A shown screen for work that ends in a toast, with the toasts on a fake time; the test may
// close the screen midway (delete it) to see that nothing is shown over a screen that is gone.
#pragma once

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

#include "core/widgets/app_toast.h"
#include "tests/support/fake_timer_source.h"

namespace morvane::test {

class ToastScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppToast::setTimerSource(&m_time);
        m_screen->resize(800, 600);
        m_screen->show();
    }
    void TearDown() override {
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
        delete m_screen.data();
    }

    // The toast last asked for, if any.
    static const std::optional<ToastData>& toast() { return AppToast::data().value(); }

    FakeTimerSource m_time;
    QPointer<QWidget> m_screen = new QWidget;
};

}  // namespace morvane::test
