// A local certificate authority and a server certificate for 127.0.0.1 and localhost (and any more
// addresses or host names given, e.g. the machine's address on a home network for a phone), for
// playing locally: DIR/ca.pem (for the game's CA file setting, or a browser's trusted
// authorities), DIR/server.pem, DIR/server.key.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rcserver {

// Writes the three files into `dir` (created when missing); throws with a reason on failure, and
// std::invalid_argument, writing nothing, for a name that is neither an IP address nor a host name.
void make_dev_cert(const std::filesystem::path& dir, const std::vector<std::string>& more_names = {});

}  // namespace rcserver
