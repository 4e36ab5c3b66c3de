// The backup service's address for the service-test programs alone: the
// loopback stand-in, on the port it took when it started, trusting the CA the
// run made for it (QUORVEL_SERVICE_PORT and QUORVEL_SERVICE_CA, set by
// tests/service/run.sh), so that two test runs on one machine share neither a
// port nor a certificate. The product's programs link
// src/backup/service_address.cpp instead, which nothing at run time changes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "backup/client.h"
#include "backup/service_address.h"
#include "lib/fatal.h"

namespace qt {
namespace {

std::string loopback_url() {
  const char* port = std::getenv("QUORVEL_SERVICE_PORT");
  const std::string_view text = port == nullptr ? std::string_view() : std::string_view(port);
  const bool digits =
      !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string_view::npos;
  const int number = digits ? std::stoi(std::string(text)) : 0;
  if (number < 1 || number > 65535) {
    fatal_stop("service-test program",
               "QUORVEL_SERVICE_PORT must name the port of the service stand-in (run it through tests/service/run.sh)");
  }
  return "https://127.0.0.1:" + std::string(text) + "/api/v1";
}

std::string loopback_ca_file() {
  const char* file = std::getenv("QUORVEL_SERVICE_CA");
  if (file == nullptr || *file == '\0') {
    fatal_stop("service-test program",
               "QUORVEL_SERVICE_CA must name the service stand-in's CA file (run it through tests/service/run.sh)");
  }
  return file;
}

}  // namespace

std::string_view backup_base_url() {
  static const std::string url = loopback_url();
  return url;
}

const char* backup_extra_ca_file() {
  static const std::string file = loopback_ca_file();
  return file.c_str();
}

}  // namespace qt
