// Shared pieces of the fuzz targets: scratch folders, a byte reader over the
// input, and the stop on a broken property. Each target runs in one process,
// one input at a time, so nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qt::fuzz {

// A fresh folder for one target's files: in memory (/dev/shm) when the
// machine has it, so the database's syncs do not set the pace.
std::filesystem::path scratch_dir(const std::string& prefix);

// Prints "fuzz: {what}" with the details and aborts, so libFuzzer (or the
// replay) reports the input that broke the property.
[[noreturn]] void broken(const std::string& what, const std::string& detail = "");

// Hands out the input's bytes; once they run out every read gives 0 or empty.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to `most` bytes, as many as a length byte asks.
  std::string text(std::size_t most);
  std::string rest();
  bool empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Reads the text of one file whole; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace qt::fuzz
