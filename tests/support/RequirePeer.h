#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <set>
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

// The labels of which a test that uses peer must carry one: browser for Chromium, browser or tool for node (which
// drives Chromium), tool for every other program or server.
inline QByteArrayList peerLabels(const std::string& peer)
{
    const QByteArray name = QByteArray::fromStdString(peer).toLower();
    if (name.contains("chromium"))
        return { "browser" };
    if (name == "node")
        return { "tool", "browser" };
    return { "tool" };
}

// Fails the running test when ctest told it its labels (KESTRIX_TEST_LABELS, comma-separated, as tests/CMakeLists.txt
// gives them) and they lack the one peer needs: unlabelled, it would run under `ctest -L unit`, which must run where
// no peer is installed. Once a test and peer; a test run by hand is told nothing and checks nothing.
inline void expectPeerLabel(const std::string& peer)
{
    const QByteArray told = qgetenv("KESTRIX_TEST_LABELS");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (told.isNull() || !test)
        return;
    const QByteArrayList labels = told.split(',');
    const QByteArrayList wanted = peerLabels(peer);
    for (const QByteArray& label : wanted) {
        if (labels.contains(label))
            return;
    }
    static std::set<std::string> reported;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (!reported.insert(name + "|" + peer).second)
        return;
    const std::string label = wanted.first().toStdString();
    ADD_FAILURE() << name << " uses " << peer << " but is not labelled " << label
                  << " (its labels: " << told.toStdString() << "); name it under "
                  << wanted.first().toUpper().toStdString() << " in its kestrix_add_test";
}

// Whether program is found on the PATH.
inline bool installed(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Ends the test (or its SetUp) unless condition holds: a failure where peers are required, a skip elsewhere. peer
// names what is missing ("php", "MariaDB"); more detail can be streamed after it, as after any gtest assertion. Like
// GTEST_SKIP, it returns from the function it stands in, which must return void. A test that asks for a peer must carry
// its label (expectPeerLabel).
#define KX_REQUIRE_PEER(condition, peer)                                                                               \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                                      \
    if (::expectPeerLabel(peer), (condition))                                                                          \
        ;                                                                                                              \
    else                                                                                                               \
        return ::testing::internal::AssertHelper(                                                                      \
                   peersRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip,      \
                   __FILE__, __LINE__, missingPeerMessage(peer).c_str())                                               \
            = ::testing::Message()
