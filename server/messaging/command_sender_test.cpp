// The send command: what it is given, what it is not (a shell), and what the server says of it.
#include "server/messaging/command_sender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/testing/recording_command.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using testing::RecordingCommand;

// Collects the lines a sender logs. The function from sink() keeps a pointer to this object, so a
// Logged must stay in place and outlive the sender it is given to; the tests declare it before the
// sender for that reason.
struct Logged {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// The text is full of characters a shell would act on: a semicolon, quotes, two forms of command
// substitution and a pipe. If a shell parsed it, the recorded argument would differ from `text`,
// so the exact comparison below is what proves that none does.
TEST(CommandSenderTest, TheProgramGetsTheNumberAndTheTextAsTheyAreWithNoShellBetween) {
    RecordingCommand command;
    Logged log;
    CommandSender sender(command.program(), log.sink());
    const std::string text = "Bill INV-7: Rs. 450.00; it's paid $(touch /tmp/x) `id` | cat";
    const OutgoingMessage message{.channel = OutgoingMessage::Channel::whatsapp,
                                  .to = "+919876543210",
                                  .text = text,
                                  .consoleLine = {},
                                  .logLine = "Bill INV-7 for 98xxxxxx10",
                                  .attachment = OutgoingMessage::Attachment{"Invoice_INV-7.jpg", "image/jpeg", "\xff\xd8\xff picture"}};
    ASSERT_TRUE(sender.send(message));

    // The recording holds one argument per line: the number, the text, then the path of the
    // picture. Reading it with getline works because the text itself has no line break.
    const std::string arguments = command.arguments();
    std::istringstream lines(arguments);
    std::string to, said, picturePath;
    std::getline(lines, to);
    std::getline(lines, said);
    std::getline(lines, picturePath);
    EXPECT_EQ(to, "+919876543210");
    EXPECT_EQ(said, text);
    EXPECT_EQ(command.channel(), "whatsapp");
    EXPECT_EQ(command.picture(), "\xff\xd8\xff picture");
    // Only the end of the path is compared, as the folder the sender puts the picture in is its
    // own choice. The file name matters because it is the attachment's name.
    EXPECT_TRUE(picturePath.ends_with("Invoice_INV-7.jpg")) << picturePath;
    EXPECT_FALSE(std::filesystem::exists(picturePath)) << "the picture is removed after the send";
    // An ASSERT, because the next line indexes the first entry and must not run on an empty log.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Bill INV-7 for 98xxxxxx10: handed to the send command");
}

// Each case makes the send fail in a different way and expects the same shape of result: an error
// naming the cause, and a single log line without the code.
TEST(CommandSenderTest, AFailingSlowOrMissingProgramIsANotSentThatTellsWhy) {
    struct Case {
        const char* name;
        std::string tail;  // what the recording command does after recording
        bool exists;
        std::string error;
    };
    // `error` is a part of the message to look for, not the whole of it. The first program writes
    // the code to its error output, so the log check also covers what a program prints. The second
    // uses exec so that the sleep takes the place of the shell, leaving one process to stop.
    const Case cases[] = {
        {"an exit status", "echo 'OTP 123456 refused' >&2; exit 3\n", true, "the send command exited with status 3"},
        {"a program that hangs", "exec sleep 30\n", true, "the send command took longer than 200 ms and was stopped"},
        {"no program", "", false, "could not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCommand command(c.tail);
        Logged log;
        // A missing program is made by adding "-missing" to a real path. The limit of 200 ms is
        // the figure the second case expects in its error, and it keeps the test from waiting out
        // the 30 seconds of sleep.
        CommandSender sender(c.exists ? command.program() : command.program() + "-missing", log.sink(), std::chrono::milliseconds(200));
        const std::expected<void, std::string> sent =
            sender.send({.channel = OutgoingMessage::Channel::sms, .to = "+919876543210", .text = "123456 is your code",
                         .consoleLine = {}, .logLine = "OTP for 98xxxxxx10", .attachment = std::nullopt});
        ASSERT_FALSE(sent);
        EXPECT_NE(sent.error().find(c.error), std::string::npos) << sent.error();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.lines[0].starts_with("OTP for 98xxxxxx10: not sent, ")) << log.lines[0];
        // The code is in the text of the message in all three cases, so this fails if a sender
        // logs the text in place of the log line.
        EXPECT_EQ(log.lines[0].find("123456"), std::string::npos) << "no code in the log: " << log.lines[0];
    }
}

// The server configured with a send command: the code goes to the command, and only there.
TEST(CommandSenderTest, TheServersOtpGoesToTheCommandAndNeverIntoItsOutput) {
    // Declared before the rig, so the program is still there for as long as the rig's server may
    // run it.
    RecordingCommand command;
    testing::ServerRig rig(testing::Backend::sqlite, {.sharing = nullptr, .adjust = [&](ServerConfig& config) {
                                                          config.sender.kind = MessageSenderConfig::Kind::command;
                                                          config.sender.command = command.program();
                                                      }});
    // The number is typed with a space here, and the command is expected to get it as
    // "+919876543210": the country code in front and the space gone.
    ASSERT_EQ(rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "98765 43210"}}).status, 200);
    std::istringstream lines(command.arguments());
    std::string to, text;
    std::getline(lines, to);
    std::getline(lines, text);
    EXPECT_EQ(to, "+919876543210");
    EXPECT_EQ(command.channel(), "sms");
    // The text opens with the code, so its first six characters are taken as the code and checked
    // to be digits before the whole sentence is compared.
    const std::string code = text.substr(0, 6);
    ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_EQ(text, code + " is your Morvane POS sign-in code. It expires in 5 minutes. Never tell it to anyone.");

    EXPECT_EQ(rig.otpFor("9876543210"), "") << "a server that sends codes prints none";
    for (const std::string& line : rig.said()) EXPECT_EQ(line.find(code), std::string::npos) << line;
    // Signing in with the code read from the command's recording shows it is the one the server
    // holds. The number is now written without the space, so both spellings have to lead to the
    // same code.
    EXPECT_EQ(rig.post("/api/trial_activate", {{"country_code", "91"}, {"mobile", "9876543210"}, {"otp", code},
                                               {"shop_name", "Sharma Kirana"}, {"business_type", "grocery"}})
                  .status,
              200);
}

// The command exits with status 1, so the sender returns an error, and the route has to turn that
// into a 503 the caller can act on.
TEST(CommandSenderTest, ACodeTheCommandCouldNotSendIsRefusedSayingWhenToTryAgain) {
    RecordingCommand command("exit 1\n");
    testing::ServerRig rig(testing::Backend::sqlite, {.sharing = nullptr, .adjust = [&](ServerConfig& config) {
                                                          config.sender.kind = MessageSenderConfig::Kind::command;
                                                          config.sender.command = command.program();
                                                      }});
    const testing::Answer refused = rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9876543210"}});
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body["error"], "Could not send the OTP. Try again in a minute.");
    // Retry-After counts in seconds, so "60" agrees with the minute named in the error text.
    EXPECT_EQ(refused.retryAfter, "60");
}

}  // namespace
}  // namespace morvane::server
