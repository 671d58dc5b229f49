#pragma once

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

// Runs step while no process may write a file beyond `bytes` bytes: a write that would go further is cut there and
// the next one fails, as on a disk that fills up part way through a file, whatever rights the test runs with.
template <class Step> void withRoomToWrite(rlim_t bytes, Step step)
{
    rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit limit = was;
    limit.rlim_cur = bytes;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    step();
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
}

// Runs step while no process may write a byte to any file: every write fails as a full disk would make it fail.
template <class Step> void withNoRoomToWrite(Step step)
{
    withRoomToWrite(0, step);
}
