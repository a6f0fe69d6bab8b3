// The error type of the core.
//
// Steps report failures by throwing Error; the message is GBK text, shown to
// the user by the default error dialog (a full stop added by its rule). File
// errors carry the run-time's message texts ("File not found", "File access
// denied", "I/O error 5"...) so users see the same words for the same faults.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvana {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The run-time's message for a system error number.
std::string IoErrorMessage(int error_number);

// Throws Error with IoErrorMessage(error_number).
[[noreturn]] void ThrowIoError(int error_number);

// The text of the default error dialog: the message and a full stop, unless
// the message ends in "." or in another single-byte character that sorts
// before "." (a blank, "!", ")"...). A message ending in a double-byte
// character always gets the full stop.
std::string ErrorDialogText(const std::string& message);

}  // namespace quorvana
