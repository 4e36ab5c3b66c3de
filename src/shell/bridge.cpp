/*
 * Takes one message from the page, decodes it, checks the caller and sends back a single envelope.
 * handle() wraps the sink in a shared PendingReply and passes the decoded call to route(), which
 * refuses it, dispatches it as an app command, or runs a plugin command by its kind of handler.
 * Work that finishes elsewhere keeps a reference to that reply and returns through reply_later().
 * The in-flight counter follows the PendingReply's life, not the length of handle().
 */
#include "shell/bridge.h"

#include <memory>
#include <variant>

#include "app/dispatch.h"
#include "lib/envelope.h"
#include "lib/runtime.h"

namespace qt::shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// The replace handler writes U+FFFD for invalid UTF-8, where the default would throw.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string envelope_of(Reply reply) {
  // A string error goes out as it is; any other JSON value is serialised, so an object with code 5
  // arrives as the text {"code":5}.
  if (!reply.ok) return err_envelope(reply.value.is_string() ? reply.value.get<std::string>() : dump(reply.value));
  std::string envelope;
  append_ok_reply(envelope, std::move(reply));
  return envelope;
}

// Lets std::visit take one lambda per kind of handler.
template <class... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

}  // namespace

std::string ok_envelope(const Json& value) { return ok_envelope_text(value); }
std::string err_envelope(std::string_view text) { return err_envelope_text(text); }

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_offered_text(std::string_view command) {
  return "Command " + std::string(command) + " is not available in Quorvel Tindlewick";
}

// The context and scopes are held by reference, and later callbacks capture this, so all three
// must outlive every pending call.
Bridge::Bridge(const AppContext& context, Scopes& scopes, BridgeHooks hooks, std::string key,
               std::set<std::string> plugins)
    : context_(context),
      scopes_(scopes),
      hooks_(std::move(hooks)),
      key_(std::move(key)),
      plugins_(std::move(plugins)) {}

bool Bridge::offers(std::string_view plugin) const {
  return plugin == "app" || plugin == "path" || plugins_.count(std::string(plugin)) != 0;
}

PendingReply::PendingReply(ReplySink sink, std::atomic<int>& in_flight)
    : sink_(std::move(sink)), in_flight_(&in_flight) {
  ++*in_flight_;
}

void PendingReply::send(std::string envelope) {
  if (sink_) {
    // Emptying the member before the call means that a sink which re-enters send() finds nothing
    // to run. A moved-from std::function has no specified state, hence the explicit null.
    ReplySink sink = std::move(sink_);
    sink_ = nullptr;
    sink(std::move(envelope));
  }
  // Released only after the sink has returned, so the call still counts as in flight during
  // delivery.
  release();
}

void PendingReply::release() {
  // Null marks a call already counted down; the destructor runs this again after send().
  if (in_flight_ == nullptr) return;
  --*in_flight_;
  in_flight_ = nullptr;
}

void Bridge::reply_later(Pending reply, std::string envelope) {
  hooks_.post_to_main(
      [reply = std::move(reply), envelope = std::move(envelope)]() mutable { reply->send(std::move(envelope)); });
}

void Bridge::handle(BridgeCall call, ReplySink sink) {
  // Shared because the callbacks live in copyable std::functions, while PendingReply itself cannot
  // be copied.
  auto reply = std::make_shared<PendingReply>(std::move(sink), in_flight_);
  // Any text a page posts is read here, before the key is checked: the read
  // refuses what later walks of the value could not survive.
  Result<Envelope> message = read_envelope(call.message);
  if (!message) {
    reply->send(err_envelope("malformed bridge message: " + message.error().text));
    return;
  }
  const std::string& command = message->command;
  // Only the top frame of our own page in window "main" holds the key.
  bool trusted =
      message->key == key_ && call.caller.local_origin && call.caller.window_label == main_window(context_).label;
  if (!trusted) {
    reply->send(err_envelope(not_allowed_text(command)));
    return;
  }
  Json args = message->args && !message->args->is_null() ? std::move(*message->args) : Json::object();
  route(command, args, std::move(message->repeated), call, reply);
}

// The ACL is asked before the plugin and command are looked up, so an ungranted name is refused
// the same way whether or not it exists.
void Bridge::route(const std::string& command, const Json& args, std::optional<RepeatedKey> repeated, BridgeCall& call,
                   const Pending& reply) {
  auto answer_now = [&](Reply result) { reply->send(envelope_of(std::move(result))); };
  auto refuse = [&](std::string text) { answer_now(Reply{false, Json(std::move(text)), std::nullopt}); };

  if (!command.starts_with(kPluginPrefix)) {
    if (context_.authority.checks_app_commands() && !context_.authority.lookup(command, call.caller)) {
      return refuse(not_allowed_text(command));
    }
    Invocation invocation;
    invocation.command = command;
    // Raw bytes replace the JSON arguments; the handler then finds no key.
    if (!call.body) invocation.args = args;
    invocation.repeated = std::move(repeated);
    // The handler may answer from another thread, so this reply hops to the main thread, unlike
    // answer_now, which sends at once.
    invocation.respond = [this, reply](Reply result) { reply_later(reply, envelope_of(std::move(result))); };
    if (!dispatch(std::move(invocation))) refuse(not_found_text(command));
    return;
  }

  if (!context_.authority.lookup(command, call.caller)) return refuse(not_allowed_text(command));
  // For "plugin:fs|write_file" the bar is at 9, and 9 - 7 = 2 characters give "fs". With no bar,
  // the huge count is cut to the rest of the name.
  std::string plugin = command.substr(kPluginPrefix.size(), command.find('|') - kPluginPrefix.size());
  const PlatformEntry* entry = offers(plugin) ? find_platform_command(command) : nullptr;
  if (entry == nullptr) return refuse(not_offered_text(command));

  std::visit(Overloaded{
                 [&](PlatformHandler handler) {
                   const Args decoded(&args, command);
                   answer_now(guarded_reply(command, [&] { return reply_of(handler(decoded, context_, scopes_)); }));
                 },
                 [&](FileHandler handler) {
                   // File work leaves the main thread; the reply hops back to it.
                   spawn([this, handler, command, args, body = std::move(call.body), reply = reply]() mutable {
                     // Built inside the task from its own copy of args, since the caller's Json is
                     // gone once handle() returns.
                     const Args decoded(&args, command);
                     Reply result = guarded_reply(command, [&] { return reply_of(handler(decoded, body, scopes_)); });
                     reply_later(std::move(reply), envelope_of(std::move(result)));
                   });
                 },
                 [&](DialogHandler handler) {
                   const Args decoded(&args, command);
                   SaveDialogRequest request;
                   Reply read = guarded_reply(command, [&] {
                     request = handler.decode(decoded);
                     // The null value only signals success; the decoded request leaves through the
                     // captured variable.
                     return Reply{true, Json(nullptr), std::nullopt};
                   });
                   if (!read.ok) return answer_now(std::move(read));
                   // route() returns while the dialog is open. The callback's reference keeps the
                   // reply pending, and confirm() runs only once the dialog answers, possibly with
                   // no path.
                   hooks_.save_dialog(std::move(request),
                                      [this, handler, reply](const std::optional<std::string>& chosen) {
                                        reply->send(ok_envelope(handler.confirm(chosen, scopes_)));
                                      });
                 },
             },
             entry->handler);
}

}  // namespace qt::shell
