#include "engine/OsServices.h"

#include "engine/Trace.h"

namespace kel {

std::string OsServices::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

void OsServices::RecordLink(const std::string& url) {
  openedUrls_.push_back(url);
  if (trace_) trace_->Event("link", {{"url", url}});
}

void OsServices::RecordVibration(int milliseconds) {
  vibrations_.push_back(milliseconds);
  if (trace_) trace_->Event("vibrate", {{"milliseconds", milliseconds}});
}

}  // namespace kel
