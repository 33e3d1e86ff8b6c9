#include "engine/OsServices.h"

namespace kel {

void HeadlessOsServices::OpenURL(const std::string& url) {
  RecordLink(url);
}

void HeadlessOsServices::Vibrate(int milliseconds) {
  RecordVibration(milliseconds);
}

}  // namespace kel
