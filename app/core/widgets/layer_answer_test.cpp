// Waiting for a layer's answer: it arrives though the layer deletes itself as it answers, and a
// layer that goes with its screen answers none once the screen has gone too.
#include "core/widgets/layer_answer.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "tests/support/event_loop_click.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

class LayerAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        test::needApplication();
        host->resize(300, 200);
        host->show();
    }
    // Deleted on close, as the sheets are: closing it posts its deletion before it answers.
    QDialog* openDialog() {
        auto* dialog = new QDialog(host.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        ok = new QPushButton(QStringLiteral("OK"), dialog);
        (new QVBoxLayout(dialog))->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        dialog->open();
        return dialog;
    }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QPushButton* ok = nullptr;
};

TEST_F(LayerAnswer, TheAnswerOfALayerThatDeletesItselfAsItAnswersArrives) {
    QDialog* dialog = openDialog();
    test::StartedTask<std::optional<int>> result(answerOf(dialog, &QDialog::finished));
    test::StartedTask<bool> accepted(answerOf(dialog, &QDialog::accepted));
    test::clickInEventLoop(ok);
    EXPECT_EQ(result.result(), std::optional<int>(QDialog::Accepted));
    EXPECT_TRUE(accepted.result());
    EXPECT_EQ(host->findChild<QDialog*>(), nullptr);
}

TEST_F(LayerAnswer, ALayerThatGoesWithItsScreenAnswersNoneOnceTheScreenIsGone) {
    QDialog* dialog = openDialog();
    const QPointer<QWidget> screen(host.get());
    std::optional<bool> screenGoneAtAnswer;
    const auto wait = [&]() -> QCoro::Task<std::optional<int>> {
        const std::optional<int> answer = co_await answerOf(dialog, &QDialog::finished);
        // Inside the screen's destructor a guard of it still reads as set, though the screen's
        // own part of it is gone already.
        screenGoneAtAnswer = screen.isNull();
        co_return answer;
    };
    test::StartedTask<std::optional<int>> result(wait());
    host.reset();
    EXPECT_FALSE(result.done()) << "answered from inside the screen's destructor";
    EXPECT_EQ(result.result(), std::nullopt);
    EXPECT_EQ(screenGoneAtAnswer, std::optional<bool>(true));
}

TEST_F(LayerAnswer, ALayerGoneBeforeItAnsweredIsAnAnswerWithoutValue) {
    QDialog* dialog = openDialog();
    test::StartedTask<bool> accepted(answerOf(dialog, &QDialog::accepted));
    delete dialog;
    EXPECT_FALSE(accepted.result());
}

}  // namespace
}  // namespace morvane
