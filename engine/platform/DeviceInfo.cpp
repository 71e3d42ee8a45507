#include "engine/platform/DeviceInfo.h"

#include <fstream>

#include <sys/utsname.h>
#include <unistd.h>

namespace engine {

DeviceInfo DeviceInfo::Desktop() {
    DeviceInfo d;
    struct utsname u {};
    if (uname(&u) == 0) {
        d.operatingSystem = u.sysname;
        d.operatingSystemVersion = u.release;
        d.model = std::string("Desktop ") + u.machine;
    }
    char host[256] = {0};
    if (gethostname(host, sizeof host - 1) == 0) d.name = host;
    std::ifstream id("/etc/machine-id");
    std::string line;
    if (std::getline(id, line) && !line.empty()) d.uniqueIdentifier = line;
    return d;
}

}  // namespace engine
