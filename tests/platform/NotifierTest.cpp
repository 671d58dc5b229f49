/*
 * Drives notices, messages and questions through notifiers that keep a record. What notifier()
 * receives can be read back through testNotifier(), and a reply is lined up there before the
 * question is asked.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

TEST(Notifier, TestsReadMessagesAndAnswerQuestionsInAdvance)
{
    notifier().message(QStringLiteral("Please select an output folder"));
    // Must be set before ask(), which then returns it. It does not carry over: the next question
    // offers only Save and gets Save.
    testNotifier().setNextAnswer(Notifier::Answer::Cancel);
    const auto answer = notifier().ask(QStringLiteral("Save?"), { Notifier::Answer::Save, Notifier::Answer::Cancel });
    EXPECT_EQ(answer, Notifier::Answer::Cancel);
    EXPECT_EQ(notifier().ask(QStringLiteral("Again?"), { Notifier::Answer::Save }), Notifier::Answer::Save);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Please select an output folder") });
    EXPECT_EQ(testNotifier().questions.size(), 2);
}

// A tool's exit status counts the messages it showed; a notice is shown but counts as no failure.
TEST(Notifier, NoticesAreShownButCountNoFailure)
{
    StderrNotifier stderrNotifier;
    stderrNotifier.notice(QStringLiteral("for your information"));
    EXPECT_EQ(stderrNotifier.count(), 0);
    stderrNotifier.message(QStringLiteral("Error in something"));
    EXPECT_EQ(stderrNotifier.count(), 1);

    RecordingNotifier recorder;
    // Notices and messages share one list here, so the list alone cannot tell them apart.
    recorder.notice(QStringLiteral("shown like a message"));
    EXPECT_EQ(recorder.messages, QStringList { QStringLiteral("shown like a message") });
}
