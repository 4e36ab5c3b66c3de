// The backup service's address and extra trusted CA, fixed when the program
// is built. service_address.cpp is the only file that defines them, from the
// generated backup_settings.h; each program links exactly one copy of it
// (the service tests link one that points at their loopback stand-in).
//
// Threading: constant data, any thread.
#pragma once

namespace qt {

// Extra CA certificates file trusted besides the system's; "" when none.
const char* backup_extra_ca_file();

}  // namespace qt
