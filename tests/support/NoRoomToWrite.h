#pragma once

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

// Runs step while no process may write a byte to any file: every write fails as a full disk would make it fail,
// whatever rights the test runs with.
template <class Step> void withNoRoomToWrite(Step step)
{
    rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit none = was;
    none.rlim_cur = 0;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    step();
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
}
