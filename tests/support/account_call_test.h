// What a test of the account clients stands on: a temporary shop database, the stand-in server
// as the back office, timers that only the test fires, and the refusal a call ended with.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtTest/QTest>

#include <optional>
#include <ostream>

#include "core/auth/auth_api_exception.h"
#include "core/i18n/app_language_settings.h"
#include "core/network/http_client.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

// An AuthApiException as values, to compare in tables.
struct Refusal {
    QString error;
    std::optional<QString> code;
    std::optional<int> status;

    friend bool operator==(const Refusal&, const Refusal&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
        return out << '"' << refusal.error.toStdString() << "\" code "
                   << refusal.code.value_or(QStringLiteral("(none)")).toStdString() << " status "
                   << (refusal.status ? std::to_string(*refusal.status) : std::string("(none)"));
    }
};

// The refusal the task ended with; none when it ended with a value. Other errors reach the test.
template <class T>
std::optional<Refusal> refusalOf(QCoro::Task<T> task) {
    try {
        finish(std::move(task));
    } catch (const AuthApiException& refusal) {
        return Refusal{refusal.error(), refusal.code(), refusal.status()};
    }
    return std::nullopt;
}

class AccountCallTest : public ::testing::Test {
protected:
    AccountCallTest() { server.becomeBackOffice(); }
    ~AccountCallTest() override { AppLanguageSettings::listenable().setValue(AppLang::en); }

    // Runs a call whose route is held until its time-out is fired.
    template <class T>
    T finishAfterTimeOut(QCoro::Task<T> task) {
        StartedTask<T> call(std::move(task));
        if (!QTest::qWaitFor([this] { return server.heldCount() > 0; }))
            throw std::runtime_error("the call never reached the server");
        // Longer than any call's time-out.
        timers.advance(120'000);
        return call.result();
    }

    TempShopDatabase database;
    FakeBackOffice server;
    FakeTimerSource timers;
    HttpClient http{HttpClient::Options{.timers = &timers}};
};

}  // namespace morvane::test
