#include "shell/bridge.h"

#include <memory>

#include "app/dispatch.h"
#include "lib/envelope.h"
#include "lib/runtime.h"

namespace qt::shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

Result<Json> run_decoded(const std::string& command, const std::function<Result<Json>()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return make_error(exception_text(e, command));
  }
}

std::string envelope_of(const Result<Json>& result) {
  return result ? ok_envelope(result.value()) : err_envelope(result.error().text);
}

}  // namespace

std::string ok_envelope(const Json& value) { return ok_envelope_text(value); }
std::string err_envelope(std::string_view text) { return err_envelope_text(text); }

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_offered_text(std::string_view command) {
  return "Command " + std::string(command) + " is not available in Quorvel Tindlewick";
}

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
    ReplySink sink = std::move(sink_);
    sink_ = nullptr;
    sink(std::move(envelope));
  }
  release();
}

void PendingReply::release() {
  if (in_flight_ == nullptr) return;
  --*in_flight_;
  in_flight_ = nullptr;
}

void Bridge::reply_later(Pending reply, std::string envelope) {
  hooks_.post_to_main(
      [reply = std::move(reply), envelope = std::move(envelope)]() mutable { reply->send(std::move(envelope)); });
}

void Bridge::handle(BridgeCall call, ReplySink sink) {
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

void Bridge::route(const std::string& command, const Json& args, std::optional<RepeatedKey> repeated, BridgeCall& call,
                   const Pending& reply) {
  auto answer_now = [&](const Result<Json>& result) { reply->send(envelope_of(result)); };

  if (!command.starts_with(kPluginPrefix)) {
    if (context_.authority.checks_app_commands() && !context_.authority.lookup(command, call.caller)) {
      return answer_now(make_error(not_allowed_text(command)));
    }
    Invocation invocation;
    invocation.command = command;
    // Raw bytes replace the JSON arguments; the handler then finds no key.
    if (!call.body) invocation.args = args;
    invocation.repeated = std::move(repeated);
    invocation.respond = [this, reply](Reply result) {
      std::string envelope;
      if (result.ok) {
        append_ok_reply(envelope, std::move(result));
      } else {
        envelope = err_envelope(result.value.is_string() ? result.value.get<std::string>() : dump(result.value));
      }
      reply_later(reply, std::move(envelope));
    };
    if (!dispatch(std::move(invocation))) reply->send(err_envelope(not_found_text(command)));
    return;
  }

  if (!context_.authority.lookup(command, call.caller)) return answer_now(make_error(not_allowed_text(command)));

  std::string plugin = command.substr(kPluginPrefix.size(), command.find('|') - kPluginPrefix.size());
  if (!offers(plugin)) return answer_now(make_error(not_offered_text(command)));
  const Args decoded(&args, command);
  if (command == "plugin:app|name") return answer_now(Json(context_.package.name));
  if (command == "plugin:app|version") return answer_now(Json(context_.config.version));
  if (command == "plugin:path|resolve_directory") {
    return answer_now(run_decoded(command, [&] { return path_resolve_directory(decoded, scopes_); }));
  }
  if (command == "plugin:path|join") return answer_now(run_decoded(command, [&] { return path_join(decoded); }));

  if (command == "plugin:fs|mkdir" || command == "plugin:fs|write_file") {
    // File work leaves the main thread; the reply hops back to it.
    spawn([this, command, args, body = std::move(call.body), reply = reply]() mutable {
      const Args worker_args(&args, command);
      Result<Json> result = run_decoded(command, [&] {
        return command == "plugin:fs|mkdir" ? fs_mkdir(worker_args, scopes_)
                                            : fs_write_file(worker_args, body, scopes_);
      });
      reply_later(std::move(reply), envelope_of(result));
    });
    return;
  }

  if (command == "plugin:dialog|save") {
    SaveDialogRequest request;
    Result<Json> decoded_options = run_decoded(command, [&]() -> Result<Json> {
      request = decode_save_options(decoded);
      return Json(nullptr);
    });
    if (!decoded_options) return answer_now(decoded_options);
    hooks_.save_dialog(std::move(request), [this, reply](const std::optional<std::string>& chosen) {
      reply->send(ok_envelope(confirm_saved_file(chosen, scopes_)));
    });
    return;
  }

  answer_now(make_error(not_offered_text(command)));
}

}  // namespace qt::shell
