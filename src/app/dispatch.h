// The command dispatch table: the native end of every application command.
//
// dispatch() runs on the caller's thread (the bridge's main loop) and only
// matches the name and starts a task; the task decodes the arguments, runs the
// handler on the shared runtime and answers the invocation exactly once.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commands/command.h"
#include "lib/args.h"
#include "lib/result.h"

namespace qt {

struct CommandEntry {
  std::string_view name;
  std::variant<Handler, WritingHandler> handler;
};

// One reply: ok with a JSON value, or an error whose value is the bare text.
// A command that writes its answer leaves `value` null and holds the text in
// `written` instead.
struct Reply {
  bool ok = false;
  Json value;
  std::optional<WrittenJson> written;
};

// Appends {"ok":VALUE} for an ok reply: the written text as it is, or the value dumped.
void append_ok_reply(std::string& out, const Reply& reply);
// The same, taking the written text instead of copying it.
void append_ok_reply(std::string& out, Reply&& reply);
// The value of an ok reply as a tree (written text parsed), for tools and
// tests that look inside it; the error text of a failed one.
Json reply_value(const Reply& reply);

struct Invocation {
  std::string command;
  std::optional<Json> args;  // nullopt when the arguments arrived as raw bytes
  std::function<void(Reply)> respond;
  std::optional<RepeatedKey> repeated;  // a key the argument text gave twice
  std::uint64_t arrival = 0;            // set by dispatch(): 1 for the first call, then 2, ...
};

// The sorted command table.
std::span<const CommandEntry> command_table();
const CommandEntry* find_command(std::string_view name);

// Installs the shared state that handlers receive; called once by start-up.
void register_app_state(std::shared_ptr<AppState> state);
std::shared_ptr<AppState> app_state();

// Numbers the invocation in the order calls arrive (Args::arrival()), starts
// the command's task and returns true, or returns false when no command has
// that name (the caller then answers with not_found_text()).
bool dispatch(Invocation invocation);
std::string not_found_text(std::string_view command);

// Dispatches the invocation's command and blocks until it answers; a name not
// in the table answers with not_found_text(). For tools and tests that wait
// for each reply in turn, never for the main loop. `respond` is ignored.
Reply dispatch_and_wait(Invocation invocation);

// Runs `body` (a command's work, returning its Reply) and turns an exception
// thrown on the way (an argument refused while decoding, a library's failure)
// into an error reply with the text of exception_text(). Every
// command, the application's and the platform's, is answered through this,
// the one place where exceptions become replies.
template <class Body>
Reply guarded_reply(std::string_view command, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return Reply{false, Json(exception_text(e, command)), std::nullopt};
  }
}

// A handler's result as a reply.
Reply reply_of(Result<Json> result);

// Runs a command on the calling thread and returns its reply; the task body of
// dispatch(), also used by tools that wait for each answer in turn.
Reply run_command(const CommandEntry& entry, const std::optional<Json>& args, const RepeatedKey* repeated = nullptr,
                  std::uint64_t arrival = 0);

}  // namespace qt
