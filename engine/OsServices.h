#pragma once
// What the game asks of the operating system: open a link in the browser, vibrate, and whether
// it runs on a television. Every implementation records the calls, so tests can read them back.
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class Trace;
class SdlInput;

class OsServices {
 public:
  virtual ~OsServices() = default;

  virtual void OpenURL(const std::string& url) = 0;
  virtual void Vibrate(int milliseconds) = 0;
  virtual bool IsTelevision() const = 0;

  // For a query value: UTF-8 bytes, letters, digits and "-._~" kept, a space as "+", every other
  // byte as %XX in capitals.
  static std::string UrlEncode(std::string_view text);

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  const std::vector<int>& vibrations() const { return vibrations_; }

  // Links go to the trace as "link" (url), vibrations as "vibrate" (milliseconds).
  void SetTrace(Trace* trace) { trace_ = trace; }

 protected:
  void RecordLink(const std::string& url);
  void RecordVibration(int milliseconds);

 private:
  Trace* trace_ = nullptr;
  std::vector<std::string> openedUrls_;
  std::vector<int> vibrations_;
};

// The desktop: the system browser through SDL, vibration as rumble on the controller in use.
class SdlOsServices : public OsServices {
 public:
  // Without an input backend (or with no controller open) a vibration does nothing.
  explicit SdlOsServices(SdlInput* input = nullptr) : input_(input) {}

  // Only web and mail links are handed on; anything else is refused with a log line.
  void OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  bool IsTelevision() const override;

 private:
  SdlInput* input_;
};

// Headless runs and tests: never opens a browser nor vibrates, only records and traces.
class HeadlessOsServices : public OsServices {
 public:
  void OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  bool IsTelevision() const override { return television_; }
  // Lets a test play a television device.
  void SetTelevision(bool television) { television_ = television; }

 private:
  bool television_ = false;
};

}  // namespace kel
