// The reply envelope as text, the one line a command's answer travels in:
// {"ok":VALUE} or {"err":TEXT}, compact, invalid UTF-8 replaced by U+FFFD.
//
// The value is written straight into the text, never copied into an
// enclosing object first: a whole-project read answers with megabytes.
// Byte for byte the dump of the object {"ok": VALUE}. Pure functions.
#pragma once

#include <string>
#include <string_view>

#include "lib/args.h"

namespace qt {

// Appends {"ok":VALUE} to `out`.
void append_ok_envelope(std::string& out, const Json& value);
// {"ok":VALUE}
std::string ok_envelope_text(const Json& value);
// {"err":TEXT}
std::string err_envelope_text(std::string_view text);

}  // namespace qt
