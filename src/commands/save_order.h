// Text saves of one scene or perspective are stored in the order they reached
// the dispatcher. The page sends one save of a text at a time, but the one it
// sends while it unloads (a reload) cannot wait for the save before it; both
// then run at once, and the older text must not be the one that stays.
//
// Threading: one mutex is held across the check, the write and the note, so
// text saves are checked and stored one after another (they queue for the
// database's write lock anyway). The notes live as long as the process: one
// small entry per text saved.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "lib/result.h"

namespace qt {

// "superseded: a newer save of this text is already stored". The page's save
// lane knows this exact text and drops such a save instead of retrying it, so
// it is kept as it stands (tests/shared/save_answers.json holds it for both).
std::string older_save_text();

namespace save_order_detail {
std::mutex& mutex();
// Both need mutex() held.
bool newer_stored(const std::string& target, std::uint64_t arrival);
void note_stored(const std::string& target, std::uint64_t arrival);
}  // namespace save_order_detail

// Runs `write` (answering a Result) for the text `target` ("scene:{id}" or
// "perspective:{id}") unless a save of it that arrived later has been stored;
// then answers older_save_text() and writes nothing. Arrival 0, a call the
// dispatcher did not number, is never refused and refuses nothing.
template <class Write>
auto in_arrival_order(const std::string& target, std::uint64_t arrival, Write&& write) -> decltype(write()) {
  if (arrival == 0) return write();
  std::lock_guard lock(save_order_detail::mutex());
  if (save_order_detail::newer_stored(target, arrival)) return Error{older_save_text()};
  auto result = write();
  if (result) save_order_detail::note_stored(target, arrival);
  return result;
}

}  // namespace qt
