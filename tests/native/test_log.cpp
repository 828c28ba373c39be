/*
 * Checks that with SPDLOG_LEVEL unset the log filter lets errors through but holds back warnings.
 */
#include <gtest/gtest.h>

#include "engine_core/support/log.h"

using zal::core::log::Level;

TEST(Log, OnlyErrorsWhenFilterUnset) {
    // The test runner leaves SPDLOG_LEVEL unset.
    if (std::getenv("SPDLOG_LEVEL")) GTEST_SKIP() << "SPDLOG_LEVEL is set";
    EXPECT_TRUE(zal::core::log::enabled(Level::error));
    EXPECT_FALSE(zal::core::log::enabled(Level::warn));
}
