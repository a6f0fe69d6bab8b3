/*
 * Turns system error numbers into the user-facing texts that Error carries, and adds the error
 * dialog's closing full stop after looking at the message's last character as text::CharLength
 * divides it.
 */
#include "io/error.h"

#include <cerrno>

#include "text/gbk_text.h"

namespace quorvana {

// Several error numbers share one text, and any number not listed falls back to its decimal value,
// as in "I/O error 5".
std::string IoErrorMessage(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return "File access denied";
    case ENAMETOOLONG:
    case EINVAL:
      return "Invalid filename";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return "I/O error " + std::to_string(error_number);
  }
}

void ThrowIoError(int error_number) { throw Error(IoErrorMessage(error_number)); }

std::string ErrorDialogText(const std::string& message) {
  if (message.empty()) return ".";
  // Find the last character; a trail byte only ends the text as part of a
  // double-byte character.
  std::size_t pos = 0;
  std::size_t last = 0;
  while (pos < message.size()) {
    last = pos;
    pos += text::CharLength(message, pos);
  }
  // Example: "Saved!" ends in a one-byte '!', which sorts before '.', so it is returned unchanged,
  // while "Done" becomes "Done.".
  bool single_byte = message.size() - last == 1;
  unsigned char c = static_cast<unsigned char>(message[last]);
  if (single_byte && c <= '.') return message;
  return message + ".";
}

}  // namespace quorvana
