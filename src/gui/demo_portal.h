// Demo mode: the sample portal served on this machine, with the browser sent
// there for every portal host.
//
// Starts quorvana-sampleportal from the program's folder on a free loopback
// port and maps every host name to it through Chromium's host-resolver rule,
// so the configured portal addresses stay as they are and the server tells
// the portals apart by their Host header. Must run before the browser engine
// starts (the rule is read once). The server ends with this object.
#pragma once

#include <QProcess>
#include <QString>
#include <string>

namespace quorvana::gui {

class DemoPortal final {
 public:
  DemoPortal() = default;
  ~DemoPortal();
  DemoPortal(const DemoPortal&) = delete;
  DemoPortal& operator=(const DemoPortal&) = delete;

  // Throws Error when the server cannot be started.
  void Start(const std::string& program_folder, const std::string& data_folder);
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace quorvana::gui
