// The native end of the interface's invoke(): decodes a call, checks who
// makes it, and routes it to a platform command or the dispatch table.
//
// Wire format: the call is JSON text {"cmd": NAME, "args": {...}, "key":
// BRIDGE_KEY}, with the raw bytes of write_file beside it as a body; the
// answer is JSON text {"ok": VALUE} or {"err": TEXT}. The key is handed only
// to the top frame of our own pages, so other frames cannot call.
//
// Threading: handle() runs on the main thread; every reply is delivered on
// the main thread, exactly once, through the hooks' hop back to it. Commands
// themselves run on the shared runtime.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/app_context.h"
#include "shell/authority.h"
#include "shell/path_scope.h"
#include "shell/platform_commands.h"

namespace qt::shell {

struct BridgeHooks {
  // Runs `task` on the main thread, soon.
  std::function<void(std::function<void()>)> post_to_main;
  // Shows the save dialog on the main thread; answers the chosen path or none.
  std::function<void(SaveDialogRequest, std::function<void(std::optional<std::string>)>)> save_dialog;
};

struct BridgeCall {
  std::string message;                            // the JSON text
  std::optional<std::vector<std::uint8_t>> body;  // raw bytes, when sent
  Caller caller;
};

using ReplySink = std::function<void(std::string envelope)>;

std::string ok_envelope(const Json& value);
std::string err_envelope(std::string_view text);

// "Command {cmd} not allowed by ACL"
std::string not_allowed_text(std::string_view command);
// A granted platform command this application does not offer.
std::string not_offered_text(std::string_view command);

// One call's reply, counted in flight from the call's arrival until the reply
// is sent, or until the last holder drops it unsent (a dialog torn down, a
// task lost), so closing never waits for a reply that cannot come.
class PendingReply {
 public:
  PendingReply(ReplySink sink, std::atomic<int>& in_flight);
  ~PendingReply() { release(); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Sends the envelope (main thread, once; later sends are ignored).
  void send(std::string envelope);

 private:
  void release();

  ReplySink sink_;
  std::atomic<int>* in_flight_;
};

class Bridge {
 public:
  // `plugins`: the plugins registered with the shell ("fs", "dialog"); the
  // shell's own "app" and "path" commands are always there.
  Bridge(const AppContext& context, Scopes& scopes, BridgeHooks hooks, std::string key, std::set<std::string> plugins);

  // Answers one call through `reply` (main thread, exactly once).
  void handle(BridgeCall call, ReplySink reply);

  // Calls whose reply has not been delivered yet.
  int in_flight() const { return in_flight_.load(); }

 private:
  using Pending = std::shared_ptr<PendingReply>;
  void route(const std::string& command, const Json& args, std::optional<RepeatedKey> repeated, BridgeCall& call,
             const Pending& reply);
  void reply_later(Pending reply, std::string envelope);
  bool offers(std::string_view plugin) const;

  const AppContext& context_;
  Scopes& scopes_;
  BridgeHooks hooks_;
  std::string key_;
  std::set<std::string> plugins_;
  std::atomic<int> in_flight_{0};
};

}  // namespace qt::shell
