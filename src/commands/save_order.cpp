#include "commands/save_order.h"

#include <unordered_map>

namespace qt {
namespace {

// The arrival of the latest stored save of each text; guarded by mutex().
std::unordered_map<std::string, std::uint64_t>& stored() {
  static std::unordered_map<std::string, std::uint64_t> arrivals;
  return arrivals;
}

}  // namespace

std::string older_save_text() { return "superseded: a newer save of this text is already stored"; }

namespace save_order_detail {

std::mutex& mutex() {
  static std::mutex lock;
  return lock;
}

bool newer_stored(const std::string& target, std::uint64_t arrival) {
  auto it = stored().find(target);
  return it != stored().end() && it->second > arrival;
}

void note_stored(const std::string& target, std::uint64_t arrival) {
  std::uint64_t& latest = stored()[target];
  if (arrival > latest) latest = arrival;
}

}  // namespace save_order_detail
}  // namespace qt
