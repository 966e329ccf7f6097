/*
 * Gives each test a temporary folder and launch options pointing into it, and runs the application
 * in-process with string streams in place of the console. SetUp fills the options, the test
 * adjusts them, and run() may then be called repeatedly.
 */
#include "tests/support/BootFixture.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "app/Application.h"

namespace QuorvexTest {

namespace fs = std::filesystem;

void BootFixture::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps runs of the suite from several build folders apart.
  root = fs::temp_directory_path() / (std::string("quorvex-") + test->test_suite_name() + "-" + test->name() + "-" +
                                      std::to_string(::getpid()));
  // Process ids are reused, so a folder left by an earlier, aborted run may carry the same name.
  fs::remove_all(root);
  fs::create_directories(root);
  options.headless = true;
  options.frames = 30;
  options.dataDir = root / "data";
  options.contentDir = fs::path(QUORVEX_SOURCE_DIR) / "content";
}

void BootFixture::TearDown() {
  fs::remove_all(root);
}

int BootFixture::run() {
  // Both streams are emptied first, so after a second run they hold that run's text alone. The
  // options are not reset.
  out.str("");
  err.str("");
  return Quorvex::Application(options, out, err).run();
}

fs::path BootFixture::copyContent() {
  const fs::path copy = root / "content";
  fs::copy(fs::path(QUORVEX_SOURCE_DIR) / "content", copy, fs::copy_options::recursive);
  options.contentDir = copy;
  return copy;
}

std::string BootFixture::read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  // A file that cannot be opened yields an empty string, not an error.
  text << in.rdbuf();
  return text.str();
}

void BootFixture::write(const fs::path& file, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is on disk when the
  // caller goes on. The parent folder must exist.
  std::ofstream(file, std::ios::trunc) << text;
}

}  // namespace QuorvexTest
