/*
 * Checks the deletion rules as tables and single calls, with no server or page involved. The form
 * cases start from one sendable form and alter it, so a refusal points at the part that was
 * altered.
 */
#include "features/settings/domain/account_deletion_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// A form that may be sent by password: each case changes one thing of it.
DeletionForm ready() {
    // The fields left out keep their defaults: an empty status counts as no open request, and
    // otpAvailable false makes the password decide.
    return {.previewLoaded = true, .acknowledged = true, .confirmation = QStringLiteral("DELETE"),
            .password = QStringLiteral("secret")};
}

TEST(AccountDeletionRules, TheRequestIsSentOnlyWhenEveryPartOfTheFormHolds) {
    // Each call alters a fresh form and returns it, so no case sees the change of another.
    const auto with = [](auto change) {
        DeletionForm form = ready();
        change(form);
        return form;
    };
    const struct {
        const char* name;
        DeletionForm form;
        bool allowed;
    } cases[] = {
        {"the whole form by password", ready(), true},
        {"the word in lower case with blanks around it",
         with([](DeletionForm& f) { f.confirmation = QStringLiteral("  delete "); }), true},
        {"another word", with([](DeletionForm& f) { f.confirmation = QStringLiteral("DELET"); }), false},
        {"the box not ticked", with([](DeletionForm& f) { f.acknowledged = false; }), false},
        {"no preview yet", with([](DeletionForm& f) { f.previewLoaded = false; }), false},
        {"a call running", with([](DeletionForm& f) { f.busy = true; }), false},
        {"a request the server is erasing", with([](DeletionForm& f) { f.status = QStringLiteral("processing"); }), false},
        {"a request that failed", with([](DeletionForm& f) { f.status = QStringLiteral("failed"); }), false},
        {"a request the server finished long ago", with([](DeletionForm& f) { f.status = QStringLiteral("none"); }), true},
        {"a password of blanks is a password", with([](DeletionForm& f) { f.password = QStringLiteral("  "); }), true},
        {"no password", with([](DeletionForm& f) { f.password.clear(); }), false},
        {"six OTP digits and no password", with([](DeletionForm& f) {
             f.otpAvailable = true;
             f.otp = QStringLiteral("123456");
             // Clears the password that ready() filled in, which shows that the six digits are
             // enough by themselves.
             f.password.clear();
         }), true},
        {"six characters with a letter among them are five digits", with([](DeletionForm& f) {
             f.otpAvailable = true;
             // Six characters typed, but the filter leaves "12456", so the count of five refuses
             // the form.
             f.otp = QStringLiteral("12a456");
         }), false},
        {"by OTP a password does not stand in for it", with([](DeletionForm& f) { f.otpAvailable = true; }), false},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure message, since all cases share the one check below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mayRequestDeletion(c.form), c.allowed);
    }
    // The blank and the dash drop out, and the digits keep their order.
    EXPECT_EQ(otpDigits(QStringLiteral("12 34-56")), QStringLiteral("123456"));
}

TEST(AccountDeletionRules, TheStatusCardSaysHowFarTheRequestGot) {
    EXPECT_EQ(deletionStatusText(QStringLiteral("processing"), {}).heading, QStringLiteral("Deletion in progress"));
    // An error text given with a request that has not failed must not reach the heading.
    EXPECT_EQ(deletionStatusText(QStringLiteral("requested"), QStringLiteral("ignored")).heading,
              QStringLiteral("Deletion requested"));
    // Compares the whole struct, so the failed flag is checked along with both texts and the
    // server's error is expected word for word.
    EXPECT_EQ(deletionStatusText(QStringLiteral("failed"), QStringLiteral("Bills could not be erased")),
              (DeletionStatusText{"Deletion failed", "Bills could not be erased", true}));
    // With no error text from the server the body falls back to the general sentence.
    EXPECT_EQ(deletionStatusText(QStringLiteral("failed"), {}).body,
              QStringLiteral("The deletion did not finish. You can retry the same request."));
}

}  // namespace
}  // namespace morvane
