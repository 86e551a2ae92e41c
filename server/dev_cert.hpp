// A local certificate authority and a server certificate for 127.0.0.1 and localhost, for
// playing on one machine: DIR/ca.pem (for the game's CA file setting), DIR/server.pem, DIR/server.key.
#pragma once

#include <filesystem>

namespace rcserver {

// Writes the three files into `dir` (created when missing); throws with a reason on failure.
void make_dev_cert(const std::filesystem::path& dir);

}  // namespace rcserver
