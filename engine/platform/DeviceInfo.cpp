/*
 * Fills a DeviceInfo from uname, the host name and /etc/machine-id; a source that cannot be read
 * leaves its fields at their defaults.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "engine/core/Files.h"

namespace engine {

DeviceInfo DeviceInfo::Desktop() {
    DeviceInfo d;
    struct utsname u {};
    if (uname(&u) == 0) {
        d.operatingSystem = u.sysname;
        d.operatingSystemVersion = u.release;
        d.model = std::string("Desktop ") + u.machine;
    }
    // The last byte stays zero, so a cut-off name still ends.
    char host[256] = {0};
    if (gethostname(host, sizeof host - 1) == 0) d.name = host;
    std::string id;
    if (ReadRegularFile("/etc/machine-id", id, 4096).ok()) {
        id = id.substr(0, id.find('\n'));
        if (!id.empty()) d.uniqueIdentifier = id;
    }
    return d;
}

}  // namespace engine
