// Telephone, mobile and fax texts understood as Chinese numbers.
//
// PhoneReader parses the text of one field as read (GBK) with libphonenumber
// for the region CN: its E.164 form, its type, whether it is a valid number,
// and its place from the offline geocoder in Chinese ("广东省深圳市"). The
// text itself is never changed; callers keep it next to what is read here.
//
// libphonenumber costs some 45 us a number, far too much for a million-row
// import; most of it is the parse of the text. So a plain number (digits with
// "+", blanks, "-", "(", ")" or ".") is reduced here to its national digits.
// Each way of writing one (prefix, digit count, first national digits) is
// checked once against libphonenumber's parse, and where that reads the
// digits otherwise, every such number is parsed whole, as is any text with
// other characters (extensions, letters, two numbers). Type, validity and
// place are asked of libphonenumber from the national digits, once for all
// numbers of the same length and first seven digits: no part of its metadata
// or geocoder looks further. Not thread-safe; one reader per thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvana::directory {

enum class PhoneType { kNone, kMobile, kFixedLine, kOther };

struct PhoneInfo {
  std::string e164;       // "+8675512345678"; empty when no number was read
  std::string extension;  // ASCII digits; usually empty
  PhoneType type = PhoneType::kNone;
  bool valid = false;
  std::string place;  // GBK; empty when the geocoder knows none

  bool operator==(const PhoneInfo&) const = default;
};

class PhoneReader {
 public:
  PhoneReader();
  ~PhoneReader();
  PhoneReader(const PhoneReader&) = delete;
  PhoneReader& operator=(const PhoneReader&) = delete;

  PhoneInfo Read(std::string_view gbk_text);
  // Read through libphonenumber's parse alone, with no shortcut: what Read
  // must agree with.
  PhoneInfo ReadWhole(std::string_view gbk_text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The key two numbers are compared by when companies are merged: the E.164
// form when the text parses as a Chinese number, else its ASCII and
// full-width digits; empty when the text holds no digit.
std::string PhoneMergeKey(const PhoneInfo& info, std::string_view gbk_text);

// The province part of a place: "广东省" of "广东省深圳市", "上海市" of
// "上海市", "内蒙古自治区" of "内蒙古自治区呼和浩特市". GBK in and out.
std::string ProvinceOf(std::string_view gbk_place);

}  // namespace quorvana::directory
