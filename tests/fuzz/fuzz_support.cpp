/*
 * Makes scratch folders, stops a run with a message, and cuts the input into pieces through one
 * shared position that moves forward only, so call order decides which bytes each piece gets.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qt::fuzz {

std::filesystem::path scratch_dir(const std::string& prefix) {
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's in place, so after it succeeds pattern is the
  // real folder path.
  if (mkdtemp(pattern.data()) == nullptr) broken("cannot make a scratch folder", pattern);
  return pattern;
}

void broken(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.substr(0, 2000).c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Bytes::text(std::size_t most) {
  // With most at 10, a length byte of 200 and four bytes left, wanted is 10 and take is 4.
  std::size_t wanted = std::min<std::size_t>(byte(), most);
  std::size_t take = std::min(wanted, size_ - std::min(at_, size_));
  std::string out(reinterpret_cast<const char*>(data_) + std::min(at_, size_), take);
  at_ += take;
  return out;
}

std::string Bytes::rest() {
  std::size_t from = std::min(at_, size_);
  at_ = size_;
  return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace qt::fuzz
