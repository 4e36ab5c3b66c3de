/*
 * Builds the application context on a helper thread with a larger stack, then runs the shell on
 * the calling thread and ends the process. One job object carries the assets in and the context,
 * or its error, out. The shell starts only once that context exists.
 */
#include "shell/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/setup.h"
#include "db/path.h"
#include "lib/fatal.h"
#include "shell/app_context.h"
#include "shell/shell.h"

namespace qt::shell {
namespace {

constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;

struct ContextJob {
  AssetSet assets;
  // Empty until the thread stores a result, which may itself be an error, so both levels are
  // checked before use.
  std::optional<Result<AppContext>> context;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  job->context.emplace(build_app_context(std::move(job->assets)));
  return nullptr;
}

}  // namespace

void run_app(int argc, char** argv) {
  ShellBuilder builder;
  // The SQL and shell-open facilities are not offered; the interface uses
  // only the file system and the save dialog.
  register_plugin(builder, "fs");
  register_plugin(builder, "dialog");
  builder.setup_hook = [] { setup_hook(resolve_app_data_dir(), stdout); };

  ContextJob job{embedded_asset_set(), std::nullopt};
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kContextStackSize) != 0 ||
      pthread_create(&thread, &attributes, build_context, &job) != 0) {
    fatal_stop("unable to create thread with 8MiB stack", "the system refused the thread");
  }
  pthread_attr_destroy(&attributes);
  // The thread writes into job, a local here, so nothing may read it or leave this function before
  // the join.
  pthread_join(thread, nullptr);
  if (!job.context || !*job.context) {
    std::fprintf(stderr, "the application context failed during its creation%s%s\n", job.context ? ": " : "",
                 job.context ? job.context->error().text.c_str() : "");
    std::fflush(stderr);
    std::_Exit(kFatalStatus);
  }

  // Skips the program name; with argc 0 the offset stays 0, giving an empty range, not a reversed
  // one.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ShellOptions options = parse_shell_options(arguments);
  Result<void> ran = run_shell(std::move(builder), std::move(**job.context), options, argc, argv);
  if (!ran) fatal_stop("error while running Quorvel Tindlewick", ran.error().text);
  // Commands may still be running on detached workers: leave without
  // running static destructors under them.
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace qt::shell
