/*
 * Runs one step in a try block; any exception becomes a single "error: " line on `err`, with the
 * GBK message shaped by ErrorDialogText and then converted to UTF-8, and the result is false.
 */
#include "browser/crawl_guard.h"

#include <exception>
#include <new>
#include <ostream>
#include <string>

#include "io/error.h"
#include "text/encoding.h"

namespace quorvana::browser {

namespace {

void Report(std::ostream& err, const std::string& gbk_message) {
  err << "error: " << text::GbkToUtf8(ErrorDialogText(gbk_message)) << std::endl;
}

}  // namespace

bool CrawlGuard(std::ostream& err, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Error& e) {
    Report(err, e.what());
  } catch (const std::bad_alloc&) {
    // This handler must stay above the std::exception one: bad_alloc derives from std::exception,
    // so a later handler would never see it.
    Report(err, "Out of memory");
  } catch (const std::exception& e) {
    Report(err, e.what());  // library messages are ASCII, which GBK holds
  } catch (...) {
    Report(err, "Unknown error");
  }
  return false;
}

}  // namespace quorvana::browser
