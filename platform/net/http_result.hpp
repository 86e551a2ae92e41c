#pragma once
// What a finished web request answers: its outcome, the status, the body and, for a failure,
// the client's description of what went wrong.
#include <memory>
#include <string>

#include "platform/system/picture.hpp"

namespace rc {

enum class HttpOutcome {
  Success,              // a reply with a status below 400
  ConnectionError,      // no connection, TLS refused, broken transfer, refused scheme, too many redirects
  ProtocolError,        // a reply with a status of 400 or higher
  DataProcessingError,  // the reply arrived but could not be taken: too large, not a picture
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::ConnectionError;
  long status = 0;
  std::string body;
  std::string error;                       // empty on success
  std::shared_ptr<const Picture> picture;  // picture downloads only

  bool ok() const { return outcome == HttpOutcome::Success; }
};

}  // namespace rc
