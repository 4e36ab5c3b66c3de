/*
 * Turns a named call into a numbered task that runs the handler and passes its reply to the
 * invocation's responder. Blocking callers take the same route, with a promise as the responder.
 * The shared state is swapped and copied under a mutex, but handlers run outside that lock, each
 * holding its own reference.
 */
#include "app/dispatch.h"

#include <atomic>
#include <future>
#include <mutex>

#include "lib/envelope.h"
#include "lib/name_table.h"
#include "lib/runtime.h"

namespace qt {
namespace {

std::mutex state_mutex;
std::shared_ptr<AppState> shared_state;  // guarded by state_mutex

// Counts only calls whose name was found. fetch_add() returns the old value, hence the + 1 that
// makes the first call 1; 0 is left for commands run without dispatch().
std::atomic<std::uint64_t> arrivals{0};

}  // namespace

const CommandEntry* find_command(std::string_view name) { return find_by_name(command_table(), name); }

void register_app_state(std::shared_ptr<AppState> state) {
  std::lock_guard lock(state_mutex);
  shared_state = std::move(state);
}

// Returns a counted reference, so a running handler keeps its state alive even if another state,
// or null, is registered meanwhile.
std::shared_ptr<AppState> app_state() {
  std::lock_guard lock(state_mutex);
  return shared_state;
}

void append_ok_reply(std::string& out, const Reply& reply) {
  if (reply.written) {
    append_ok_envelope(out, *reply.written);
  } else {
    append_ok_envelope(out, reply.value);
  }
}

void append_ok_reply(std::string& out, Reply&& reply) {
  if (reply.written) {
    append_ok_envelope(out, std::move(*reply.written));
  } else {
    append_ok_envelope(out, reply.value);
  }
}

Json reply_value(const Reply& reply) {
  if (reply.ok && reply.written) return Json::parse(reply.written->text);
  return reply.value;
}

std::string not_found_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }

Reply reply_of(Result<Json> result) {
  if (!result) return Reply{false, Json(result.error().text), std::nullopt};
  return Reply{true, std::move(*result), std::nullopt};
}

Reply run_command(const CommandEntry& entry, const std::optional<Json>& args, const RepeatedKey* repeated,
                  std::uint64_t arrival) {
  std::string name(entry.name);
  Args decoded(args ? &*args : nullptr, name, repeated, arrival);
  return guarded_reply(name, [&]() -> Reply {
    std::shared_ptr<AppState> state = app_state();
    if (!state) return Reply{false, Json("the workspace database is not open yet"), std::nullopt};
    // The table entry's type decides the form of the answer: a writing handler returns finished
    // JSON text, any other a value that reply_of() wraps.
    if (const auto* writes = std::get_if<WritingHandler>(&entry.handler)) {
      Result<WrittenJson> written = (*writes)(decoded, *state);
      if (!written) return Reply{false, Json(written.error().text), std::nullopt};
      return Reply{true, Json(), std::move(*written)};
    }
    return reply_of(std::get<Handler>(entry.handler)(decoded, *state));
  });
}

Reply dispatch_and_wait(Invocation invocation) {
  std::promise<Reply> answered;
  auto reply = answered.get_future();
  std::string command = invocation.command;
  // Capturing the local promise by reference works because this function blocks until the reply is
  // set. For an unknown name the responder is never called, so the function must return without
  // waiting.
  invocation.respond = [&answered](Reply r) { answered.set_value(std::move(r)); };
  if (!dispatch(std::move(invocation))) return Reply{false, Json(not_found_text(command)), std::nullopt};
  return reply.get();
}

bool dispatch(Invocation invocation) {
  const CommandEntry* entry = find_command(invocation.command);
  if (entry == nullptr) return false;
  // Taken here, on the caller's thread, because tasks may start in any order.
  invocation.arrival = arrivals.fetch_add(1) + 1;
  // The task owns the invocation, so the pointers into its arguments and repeated key hold until
  // the reply is delivered. `entry` points into the static table.
  spawn([entry, invocation = std::move(invocation)]() mutable {
    Reply reply =
        run_command(*entry, invocation.args, invocation.repeated ? &*invocation.repeated : nullptr, invocation.arrival);
    invocation.respond(std::move(reply));
  });
  return true;
}

}  // namespace qt
