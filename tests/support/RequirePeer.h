#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <string>

#include <gtest/gtest.h>

// Tests that need a program (php, node, python3, Chromium, gpg) or a server they start (php -S, MariaDB, Apache, the
// gateway stand-in) meet the same rule when it is missing or does not start. Run by hand, such a test skips. Run by
// the test command (scripts/test.sh, and so CI), which installs every one of them and sets KESTRIX_REQUIRE_PEERS=1,
// it fails, naming what is missing: there a missing peer is a broken machine, not a reason to test less.

inline bool peersRequired()
{
    const QByteArray value = qgetenv("KESTRIX_REQUIRE_PEERS");
    return !value.isEmpty() && value != "0";
}

inline std::string missingPeerMessage(const std::string& peer)
{
    std::string message = peer + " is not installed or did not start";
    if (peersRequired())
        message += " (KESTRIX_REQUIRE_PEERS is set: the test command needs every peer)";
    return message;
}

// Whether program is found on the PATH.
inline bool installed(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Ends the test (or its SetUp) unless condition holds: a failure where peers are required, a skip elsewhere. peer
// names what is missing ("php", "MariaDB"); more detail can be streamed after it, as after any gtest assertion. Like
// GTEST_SKIP, it returns from the function it stands in, which must return void.
#define KX_REQUIRE_PEER(condition, peer)                                                                               \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                                      \
    if (condition)                                                                                                     \
        ;                                                                                                              \
    else                                                                                                               \
        return ::testing::internal::AssertHelper(                                                                      \
                   peersRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip,      \
                   __FILE__, __LINE__, missingPeerMessage(peer).c_str())                                               \
            = ::testing::Message()
