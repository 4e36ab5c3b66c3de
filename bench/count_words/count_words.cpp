// The word counter as a process of its own, so the bench can time it as it
// times `wc -w`: reads standard input to its end and prints the count.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "lib/words.h"

int main() {
  std::string text;
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return 1;
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  std::printf("%lld\n", static_cast<long long>(qt::word_count(text)));
  return 0;
}
