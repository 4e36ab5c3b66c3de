#include "backup/service_address.h"

#include "backup/client.h"
#include "backup_settings.h"  // generated from the build settings

namespace qt {

std::string_view backup_base_url() { return QUORVEL_BACKUP_BASE_URL; }

const char* backup_extra_ca_file() { return QUORVEL_BACKUP_CA_FILE; }

}  // namespace qt
