// The process set-up for the browser engine without a window, as
// quorvana-cli crawl needs it: a QGuiApplication (no widgets) on the
// offscreen platform unless the user chose one, the browser profile of the
// data folder with a page host on it, and Ctrl-C/SIGTERM delivered into the
// event loop.
//
// Run warms the browser up with a blank page (its processes start with the
// first page, which must not eat into the first pace gap), then calls
// `start` once. The first stop signal calls `stop(false)`, for a graceful
// end; the next one calls `stop(true)` and ends the loop at once with
// 128 + the signal's number, as shells report a killed program. The owner
// ends the loop with Finish. Objects made on the page host (a crawl) must be
// destroyed before the session.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/proxy_address.h"

class QGuiApplication;
class QSocketNotifier;
class QWebEngineProfile;

namespace quorvana::browser {

class WebPageHost;

class HeadlessSession final {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitFailure = 1;
  static constexpr int kExitSignalBase = 128;
  // The longest wait for the browser's blank first page.
  static constexpr int kWarmUpLimitMs = 5000;

  // `data_folder` ends in "/"; the profile lives in its "browser/". Every
  // page goes through `proxy` when there is one.
  HeadlessSession(const QString& application_name, const std::string& data_folder,
                  const std::optional<ProxyAddress>& proxy = std::nullopt);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  WebPageHost& page_host() { return *page_host_; }

  // Runs the event loop until Finish or a second stop signal; returns the
  // exit status.
  int Run(std::function<void()> start, std::function<void(bool at_once)> stop);
  // Ends Run: kExitOk (or 128 + the stop signal after a Ctrl-C) when the
  // work finished, kExitFailure when it did not.
  void Finish(bool finished);

  // Whether `start` was called.
  bool started() const { return started_; }
  // The first stop signal's number; 0 when none came.
  int stop_signal() const { return signal_number_; }

 private:
  class StopSignals;

  // Members in start-up order; destroyed in reverse: pages before the
  // profile (a profile deleted first crashes WebEngine), all before the
  // application.
  std::unique_ptr<QGuiApplication> app_;
  std::unique_ptr<StopSignals> stop_signals_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<WebPageHost> page_host_;
  int signal_number_ = 0;
  bool started_ = false;
};

}  // namespace quorvana::browser
