#include "directory/phone_number.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <string_view>
#include <unordered_map>
#include <utility>

#include "text/encoding.h"
#include "text/gbk_literal.h"
#include "text/gbk_text.h"

namespace quorvana::directory {

namespace {

using namespace text::literals;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

// Full-width forms (GBK row A3) of the ASCII characters 0x21..0x7E.
bool FullWidthAscii(std::string_view text, std::size_t pos, char* ascii) {
  if (pos + 1 >= text.size() || static_cast<unsigned char>(text[pos]) != 0xA3) return false;
  const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
  if (trail < 0xA1 || trail > 0xFE) return false;
  *ascii = static_cast<char>(trail - 0x80);
  return true;
}

PhoneType TypeOf(PhoneNumberUtil::PhoneNumberType type) {
  switch (type) {
    case PhoneNumberUtil::MOBILE:
      return PhoneType::kMobile;
    case PhoneNumberUtil::FIXED_LINE:
      return PhoneType::kFixedLine;
    default:
      return PhoneType::kOther;
  }
}

// A plain number's way of writing: the letter says how it starts.
struct PlainNumber {
  char form = 'n';       // '+' "+86", 'i' "0086", 't' trunk "0", '8' "86", 'n' none
  std::string digits;    // every digit as written
  std::string national;  // the digits after the prefix
};

// False when the text holds anything but digits, one leading "+" and
// separators (also full-width), or no digit.
bool ReadPlainNumber(std::string_view text, PlainNumber* number) {
  bool plus = false;
  for (std::size_t pos = 0; pos < text.size();) {
    char c = text[pos];
    std::size_t length = 1;
    char ascii;
    if (FullWidthAscii(text, pos, &ascii)) {
      c = ascii;
      length = 2;
    } else if (static_cast<unsigned char>(c) == 0xA1 && pos + 1 < text.size() &&
               static_cast<unsigned char>(text[pos + 1]) == 0xA1) {
      c = ' ';  // the full-width blank
      length = 2;
    }
    pos += length;
    if (c >= '0' && c <= '9') {
      number->digits.push_back(c);
    } else if (c == '+' && number->digits.empty() && !plus) {
      plus = true;
    } else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '.') {
      return false;
    }
  }
  if (number->digits.empty()) return false;
  const std::string& d = number->digits;
  std::size_t prefix = 0;
  if (plus) {
    if (d.compare(0, 2, "86") != 0) return false;
    number->form = '+';
    prefix = 2;
  } else if (d.compare(0, 4, "0086") == 0) {
    number->form = 'i';
    prefix = 4;
  } else if (d[0] == '0') {
    number->form = 't';
    prefix = 1;
  } else if (d.compare(0, 2, "86") == 0) {
    number->form = '8';
    prefix = 2;
  }
  number->national = d.substr(prefix);
  if (number->form != 't' && number->form != 'n' && !number->national.empty() &&
      number->national[0] == '0') {
    number->national.erase(0, 1);
  }
  return !number->national.empty();
}

// libphonenumber reads "转" and "分机" as nothing; as "ext." it reads the
// extension.
std::string ForLibphonenumber(std::string_view gbk_text) {
  std::string text = text::ReplaceAll(gbk_text, "分机"_gbk, " ext. ");
  text = text::ReplaceAll(text, "转"_gbk, " ext. ");
  return text::GbkToUtf8(text);
}

// Whether libphonenumber's parse reads the national digits of one way of
// writing as ReadPlainNumber does.
struct FormAnswer {
  bool plain = false;
};

// What one national number's start and length say.
struct ShapeAnswer {
  PhoneType type = PhoneType::kNone;
  bool valid = false;
  std::string place;
};

}  // namespace

struct PhoneReader::Impl {
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  PhoneNumberOfflineGeocoder geocoder;
  icu::Locale chinese{"zh"};
  std::unordered_map<std::string, FormAnswer> forms;
  std::unordered_map<std::string, ShapeAnswer> shapes;

  // The whole parse; `national` receives libphonenumber's national digits.
  PhoneInfo Parse(std::string_view gbk_text, std::string* national) {
    PhoneInfo info;
    PhoneNumber number;
    if (util.Parse(ForLibphonenumber(gbk_text), "CN", &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR) {
      return info;
    }
    util.Format(number, PhoneNumberUtil::E164, &info.e164);
    info.extension = number.extension();
    info.type = TypeOf(util.GetNumberType(number));
    info.valid = util.IsValidNumber(number);
    if (info.valid) info.place = text::Utf8ToGbk(geocoder.GetDescriptionForNumber(number, chinese));
    if (national != nullptr) {
      util.GetNationalSignificantNumber(number, national);
      if (number.country_code() != 86 || number.italian_leading_zero()) national->clear();
    }
    return info;
  }
};

// libphonenumber builds its tables on first use; a reader that reads no
// number (a search, a count) never pays for that.
PhoneReader::PhoneReader() = default;
PhoneReader::~PhoneReader() = default;

PhoneInfo PhoneReader::ReadWhole(std::string_view gbk_text) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  return impl_->Parse(gbk_text, nullptr);
}

PhoneInfo PhoneReader::Read(std::string_view gbk_text) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  PlainNumber plain;
  // A national number of 16 digits or more is no Chinese number; let the
  // whole parse say what it is.
  if (!ReadPlainNumber(gbk_text, &plain) || plain.national.size() > 15) {
    return impl_->Parse(gbk_text, nullptr);
  }
  // The way of writing: checked once against the whole parse.
  std::string form;
  form.push_back(plain.form);
  form.push_back(static_cast<char>(plain.digits.size()));
  form.append(plain.national, 0, 3);
  auto found_form = impl_->forms.find(form);
  if (found_form == impl_->forms.end()) {
    std::string national;
    PhoneInfo info = impl_->Parse(gbk_text, &national);
    const bool plain_form =
        !info.e164.empty() && info.extension.empty() && national == plain.national;
    impl_->forms.emplace(std::move(form), FormAnswer{plain_form});
    return info;
  }
  if (!found_form->second.plain) return impl_->Parse(gbk_text, nullptr);

  // Type, validity and place by the number's start, asked of libphonenumber
  // without its text parse, which costs most.
  std::string shape;
  shape.push_back(static_cast<char>(plain.national.size()));
  shape.append(plain.national, 0, 7);
  auto found = impl_->shapes.find(shape);
  if (found == impl_->shapes.end()) {
    PhoneNumber number;
    number.set_country_code(86);
    number.set_national_number(std::stoull(plain.national));
    ShapeAnswer answer;
    const PhoneNumberUtil::PhoneNumberType type = impl_->util.GetNumberType(number);
    answer.type = TypeOf(type);
    // A number of the one region of +86 is valid exactly when its type is known.
    answer.valid = type != PhoneNumberUtil::UNKNOWN;
    if (answer.valid) {
      // As the whole parse asks, without asking the type again: a valid
      // number of a type with no place (a shared-cost or service number) is
      // named by its country, not by the area its digits look like.
      answer.place =
          text::Utf8ToGbk(impl_->util.IsNumberGeographical(type, 86)
                              ? impl_->geocoder.GetDescriptionForValidNumber(number, impl_->chinese)
                              : impl_->geocoder.GetDescriptionForNumber(number, impl_->chinese));
    }
    found = impl_->shapes.emplace(std::move(shape), std::move(answer)).first;
  }
  PhoneInfo info;
  info.e164 = "+86" + plain.national;
  info.type = found->second.type;
  info.valid = found->second.valid;
  info.place = found->second.place;
  return info;
}

std::string PhoneMergeKey(const PhoneInfo& info, std::string_view gbk_text) {
  if (!info.e164.empty()) return info.e164;
  std::string digits;
  for (std::size_t pos = 0; pos < gbk_text.size();) {
    char ascii = gbk_text[pos];
    std::size_t length = text::CharLength(gbk_text, pos);
    if (length == 2 && !FullWidthAscii(gbk_text, pos, &ascii)) ascii = 0;
    if (ascii >= '0' && ascii <= '9') digits.push_back(ascii);
    pos += length;
  }
  return digits;
}

}  // namespace quorvana::directory
