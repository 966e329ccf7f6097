/*
 * Damages two files in a private copy of the content, a services setting and a language table, and
 * expects the application to refuse to start. Both faults must come out of a single run, one line
 * each, with the file name and the path of the value inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/BootFixture.h"

namespace {

using ServicesBootTest = QuorvexTest::BootFixture;

// The game with a copy of the real content whose services configuration and one language table
// are faulty.
TEST_F(ServicesBootTest, BrokenServicesContentRefusesToStartWithOneLinePerFault) {
  const std::filesystem::path content = copyContent();
  const std::filesystem::path config = content / "Services/QXConfig.json";
  std::string text = read(config);
  const std::string interval = "\"InterstitialInterval\": ";
  // The text is edited in place, so the key must be found with exactly this spacing; the assertion
  // stops the test if the file is formatted differently.
  const std::size_t at = text.find(interval);
  ASSERT_NE(at, std::string::npos);
  // A minus sign goes in right after the key, turning a value such as 30 into -30: still valid
  // JSON, but below the allowed range.
  write(config, text.substr(0, at + interval.size()) + "-" + text.substr(at + interval.size()));
  write(content / "I18n/DE.json", R"({ "Play": 1 })");
  options.frames = 1;
  EXPECT_EQ(run(), 1);
  const std::string e = err.str();
  // Exactly two newlines means that neither fault hid the other and that no further message
  // followed from them.
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
  EXPECT_NE(e.find("QXConfig.json: /InterstitialInterval: expected a number from 0 to 86400"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find("DE.json: /Play: expected a string"), std::string::npos) << e;
}

}  // namespace
