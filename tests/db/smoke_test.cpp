/*
 * Opens the system database through a channel and checks SQLite's reported version text sorts at
 * or after 3.46.0.
 */
#include <gtest/gtest.h>

#include "support/channel.h"

namespace nivakha::test {
namespace {

TEST(Channel, OpensSystemAndReportsSqliteVersion) {
  Channel ch;
  ch.open("system");
  auto rows = ch.select("system", "SELECT sqlite_version() AS v");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_GE(rows[0]["v"].get<std::string>(), "3.46.0");
}

}  // namespace
}  // namespace nivakha::test
