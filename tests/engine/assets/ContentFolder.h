/*
 * Builds a throwaway folder in the temp directory and points the process-wide content root at it
 * while the object lives. Tests first put files in with the write helpers, then run loaders that
 * look names up under that root. Because the root is shared state, overlapping folders must be
 * destroyed in reverse order of creation.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"

// A content root of its own for one test, removed afterwards; the previous root comes back.
class ContentFolder {
 public:
  ContentFolder() : previous_(engine::ContentRoot::path()) {
    // The process id keeps parallel test runs apart, the counter keeps folders within one run
    // apart.
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("quorvex-content-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_);
    engine::ContentRoot::set(root_);
  }
  ~ContentFolder() {
    engine::ContentRoot::set(previous_);
    std::filesystem::remove_all(root_);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // A template file with one named root object and nothing else.
  void writeTemplate(const std::string& relative, const std::string& rootName) const {
    write(relative, R"({ "root": { "name": ")" + rootName + R"(" } })");
  }

  // A mono 16-bit PCM WAV file of `frames` silent frames.
  void writeWav(const std::string& relative, std::uint32_t frames) const {
    std::string bytes;
    const auto u32 = [&bytes](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&bytes](std::uint16_t v) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>(v >> 8);
    };
    // Two bytes per frame. The 36 counts what stands between the size field and the samples: 4 for
    // "WAVE", 24 for the format chunk, 8 for the data header. 80 frames give 160 and 196.
    const std::uint32_t data = frames * 2;
    bytes += "RIFF";
    u32(36 + data);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data);
    bytes += std::string(data, '\0');
    write(relative, bytes);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
