#include "media/xmp/XmpDates.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "media/dates/DateTextCursor.h"

namespace tavik::media {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int32_t kMaxOffsetSeconds = kSecondsPerDay - 1;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view kPhotoshopNamespace = "http://ns.adobe.com/photoshop/1.0/";
constexpr std::string_view kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";

struct UsualPrefix {
  std::string_view prefix;
  std::string_view uri;
};

constexpr std::array<UsualPrefix, 6> kUsualPrefixes = {{
    {"rdf", kRdfNamespace},
    {"xmp", kXmpNamespace},
    {"xap", kXmpNamespace},
    {"exif", kExifNamespace},
    {"photoshop", kPhotoshopNamespace},
    {"tiff", kTiffNamespace},
}};

struct DateProperty {
  std::string_view uri;
  std::string_view localName;
  XmpDateKind kind;
};

constexpr std::array<DateProperty, 6> kDateProperties = {{
    {kExifNamespace, "DateTimeOriginal", XmpDateKind::DateTimeOriginal},
    {kPhotoshopNamespace, "DateCreated", XmpDateKind::DateTimeOriginal},
    {kXmpNamespace, "CreateDate", XmpDateKind::DateTimeDigitized},
    {kExifNamespace, "DateTimeDigitized", XmpDateKind::DateTimeDigitized},
    {kXmpNamespace, "ModifyDate", XmpDateKind::DateTime},
    {kTiffNamespace, "DateTime", XmpDateKind::DateTime},
}};

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool dateExists(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  return std::chrono::year_month_day{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

bool timeExists(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::int64_t daysSince1970(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::uint32_t powerOfTen(int exponent) {
  std::uint32_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// The time and zone behind a date; false when they are no valid time.
bool readTime(DateTextCursor& cursor, XmpDateValue& value) {
  const char separator = cursor.peek();
  if (separator != 'T' && separator != ' ') return false;
  cursor.take(separator);
  value.shape.timeSeparator = separator;
  const auto hour = cursor.number(2);
  const auto minute = cursor.take(':') ? cursor.number(2) : std::nullopt;
  if (!hour || !minute) return false;
  value.hour = *hour;
  value.minute = *minute;
  value.shape.precision = XmpDatePrecision::Minute;
  if (cursor.take(':')) {
    const auto second = cursor.number(2);
    if (!second) return false;
    value.second = *second;
    value.shape.precision = XmpDatePrecision::Second;
    if (cursor.take('.')) {
      std::uint32_t fraction = 0;
      const int digits = cursor.digitRun(kMaxXmpFractionDigits, fraction);
      if (digits < 1 || digits > kMaxXmpFractionDigits) return false;
      value.shape.precision = XmpDatePrecision::Fraction;
      value.shape.fractionDigits = digits;
      value.nanoseconds = fraction * powerOfTen(kMaxXmpFractionDigits - digits);
    }
  }
  if (!timeExists(value.hour, value.minute, value.second)) return false;
  if (cursor.atEnd()) return true;
  if (cursor.take('Z')) {
    value.shape.zone = XmpZoneForm::Utc;
    return cursor.atEnd();
  }
  const auto offset = readZoneOffset(cursor);
  if (!offset) return false;
  value.shape.zone = offset->colon ? XmpZoneForm::Colon : XmpZoneForm::Compact;
  value.offsetSeconds = offset->seconds;
  return cursor.atEnd();
}

std::size_t zoneLength(XmpZoneForm zone) {
  switch (zone) {
    case XmpZoneForm::None:
      return 0;
    case XmpZoneForm::Utc:
      return 1;
    case XmpZoneForm::Colon:
      return 6;
    case XmpZoneForm::Compact:
      return 5;
  }
  return 0;
}

struct CivilTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

CivilTime civilFromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t inDay = seconds % kSecondsPerDay;
  if (inDay < 0) {
    inDay += kSecondsPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  CivilTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  return t;
}

std::string formatDate(const XmpDateShape& shape, const CivilTime& t, std::uint32_t nanoseconds,
                       std::string_view zoneText) {
  std::string text;
  appendDigits(text, t.year, 4);
  if (shape.precision >= XmpDatePrecision::Month) {
    text += shape.dateSeparator;
    appendDigits(text, t.month, 2);
  }
  if (shape.precision >= XmpDatePrecision::Day) {
    text += shape.dateSeparator;
    appendDigits(text, t.day, 2);
  }
  if (shape.precision >= XmpDatePrecision::Minute) {
    text += shape.timeSeparator;
    appendDigits(text, t.hour, 2);
    text += ':';
    appendDigits(text, t.minute, 2);
  }
  if (shape.precision >= XmpDatePrecision::Second) {
    text += ':';
    appendDigits(text, t.second, 2);
  }
  if (shape.precision == XmpDatePrecision::Fraction) {
    text += '.';
    appendDigits(text, nanoseconds / powerOfTen(kMaxXmpFractionDigits - shape.fractionDigits),
                 shape.fractionDigits);
  }
  text += zoneText;
  return text;
}

// The property's text showing `shown`, in its shape and of its length; nullopt outside years
// 0001 .. 9999 or when the text would not keep its length.
std::optional<std::string> textIn(const XmpDateProperty& property, const CivilTime& shown,
                                  std::uint32_t nanoseconds) {
  if (shown.year < kFirstYear || shown.year > kLastYear) return std::nullopt;
  const std::size_t zoneChars = zoneLength(property.value->shape.zone);
  if (zoneChars > property.text.size()) return std::nullopt;
  std::string text =
      formatDate(property.value->shape, shown, nanoseconds,
                 std::string_view(property.text).substr(property.text.size() - zoneChars));
  if (text.size() != property.text.size()) return std::nullopt;
  return text;
}

bool validNewDate(const XmpNewDate& date) {
  return dateExists(date.year, date.month, date.day) &&
         timeExists(date.hour, date.minute, date.second) && date.nanoseconds < 1'000'000'000 &&
         (!date.utcOffsetSeconds || (*date.utcOffsetSeconds >= -kMaxOffsetSeconds &&
                                     *date.utcOffsetSeconds <= kMaxOffsetSeconds));
}

// A qualified name split at its colon.
struct QualifiedName {
  std::string_view prefix;  // empty without a colon
  std::string_view localName;
};

QualifiedName splitName(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

enum class Role { Other, Rdf, Description, Property };

struct OpenElement {
  std::string_view name;
  Role role = Role::Other;
  std::optional<XmpDateKind> kind;  // a top-level date property
  std::size_t contentStart = 0;
  bool plainText = true;  // no markup met in its content so far
};

struct Binding {
  std::string_view prefix;
  std::string_view uri;
  std::size_t depth = 0;  // of the element that declares it
};

struct Attribute {
  std::string_view name;
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
};

// A forward scan of the packet's markup, just deep enough to know where a top-level property
// stands: elements, attributes and namespace bindings; comments, CDATA, processing instructions
// and declarations are stepped over whole.
class XmpScanner {
 public:
  explicit XmpScanner(std::string_view text) : m_text(text) {}

  XmpDateScan run() {
    while (m_result.status == XmpScanStatus::Complete) {
      const std::size_t open = m_text.find('<', m_pos);
      if (open == std::string_view::npos) break;
      m_pos = open;
      const std::string_view rest = m_text.substr(m_pos);
      if (rest.starts_with("</")) {
        endTag();
        continue;
      }
      if (!m_open.empty()) m_open.back().plainText = false;
      if (rest.starts_with("<!--")) {
        skipPast("-->");
      } else if (rest.starts_with("<![CDATA[")) {
        skipPast("]]>");
      } else if (rest.starts_with("<?")) {
        skipPast("?>");
      } else if (rest.starts_with("<!")) {
        skipPast(">");
      } else {
        startTag();
      }
    }
    if (m_result.status == XmpScanStatus::Complete && !m_open.empty()) {
      m_result.status = XmpScanStatus::Malformed;
    }
    return std::move(m_result);
  }

 private:
  void fail(XmpScanStatus status) {
    if (m_result.status == XmpScanStatus::Complete) m_result.status = status;
  }

  char current() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

  void skipPast(std::string_view end) {
    const std::size_t found = m_text.find(end, m_pos + 1);
    if (found == std::string_view::npos) {
      fail(XmpScanStatus::Malformed);
      return;
    }
    m_pos = found + end.size();
  }

  bool skipSpace() {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && isXmlSpace(m_text[m_pos])) ++m_pos;
    return m_pos != start;
  }

  std::string_view readName() {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (isXmlSpace(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'') {
        break;
      }
      ++m_pos;
    }
    return m_text.substr(start, m_pos - start);
  }

  // The namespace a name is in: an element without prefix is in the default namespace, an
  // attribute without one in none.
  std::string_view namespaceOf(const QualifiedName& name, bool element) const {
    if (name.prefix.empty() && !element) return {};
    const auto bound = std::find_if(m_bindings.rbegin(), m_bindings.rend(),
                                    [&](const Binding& b) { return b.prefix == name.prefix; });
    if (bound != m_bindings.rend()) return bound->uri;
    for (const UsualPrefix& usual : kUsualPrefixes) {
      if (!name.prefix.empty() && usual.prefix == name.prefix) return usual.uri;
    }
    return {};
  }

  std::optional<XmpDateKind> dateKind(std::string_view name, bool element) const {
    const QualifiedName qualified = splitName(name);
    const std::string_view uri = namespaceOf(qualified, element);
    for (const DateProperty& p : kDateProperties) {
      if (p.uri == uri && p.localName == qualified.localName) return p.kind;
    }
    return std::nullopt;
  }

  bool isRdf(std::string_view name, std::string_view localName) const {
    const QualifiedName qualified = splitName(name);
    return qualified.localName == localName && namespaceOf(qualified, true) == kRdfNamespace;
  }

  void record(XmpDateKind kind, XmpPropertyForm form, std::string_view name, std::size_t start,
              std::size_t end) {
    while (start < end && isXmlSpace(m_text[start])) ++start;
    while (end > start && isXmlSpace(m_text[end - 1])) --end;
    if (start == end) return;
    if (m_result.properties.size() == kMaxXmpDates) {
      fail(XmpScanStatus::LimitReached);
      return;
    }
    const std::string_view text = m_text.substr(start, end - start);
    m_result.properties.push_back(
        {kind, form, std::string(name), start, std::string(text), parseXmpDate(text)});
  }

  void dropBindingsFrom(std::size_t depth) {
    while (!m_bindings.empty() && m_bindings.back().depth >= depth) m_bindings.pop_back();
  }

  void endTag() {
    const std::size_t contentEnd = m_pos;
    m_pos += 2;
    const std::string_view name = readName();
    skipSpace();
    if (current() != '>' || m_open.empty() || m_open.back().name != name) {
      fail(XmpScanStatus::Malformed);
      return;
    }
    const OpenElement& element = m_open.back();
    if (element.kind && element.plainText) {
      record(*element.kind, XmpPropertyForm::Element, element.name, element.contentStart,
             contentEnd);
    }
    ++m_pos;
    dropBindingsFrom(m_open.size());
    m_open.pop_back();
  }

  void startTag() {
    ++m_pos;
    const std::string_view name = readName();
    if (name.empty()) {
      fail(XmpScanStatus::Malformed);
      return;
    }
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
      const bool spaced = skipSpace();
      if (current() == '>') {
        ++m_pos;
        break;
      }
      if (m_text.substr(m_pos).starts_with("/>")) {
        m_pos += 2;
        selfClosing = true;
        break;
      }
      if (!spaced || m_attributes.size() == kMaxXmpAttributes) {
        fail(spaced ? XmpScanStatus::LimitReached : XmpScanStatus::Malformed);
        return;
      }
      Attribute attribute;
      attribute.name = readName();
      skipSpace();
      const bool equals = current() == '=';
      if (equals) ++m_pos;
      skipSpace();
      const char quote = current();
      if (attribute.name.empty() || !equals || (quote != '"' && quote != '\'')) {
        fail(XmpScanStatus::Malformed);
        return;
      }
      attribute.valueStart = m_pos + 1;
      attribute.valueEnd = m_text.find(quote, attribute.valueStart);
      if (attribute.valueEnd == std::string_view::npos) {
        fail(XmpScanStatus::Malformed);
        return;
      }
      m_pos = attribute.valueEnd + 1;
      m_attributes.push_back(attribute);
    }

    const std::size_t depth = m_open.size() + 1;
    if (depth > kMaxXmpDepth) {
      fail(XmpScanStatus::LimitReached);
      return;
    }
    for (const Attribute& a : m_attributes) {
      const QualifiedName qualified = splitName(a.name);
      const bool declaresDefault = a.name == "xmlns";
      if (!declaresDefault && qualified.prefix != "xmlns") continue;
      if (m_bindings.size() == kMaxXmpNamespaces) {
        fail(XmpScanStatus::LimitReached);
        return;
      }
      m_bindings.push_back({declaresDefault ? std::string_view{} : qualified.localName,
                            m_text.substr(a.valueStart, a.valueEnd - a.valueStart), depth});
    }

    const Role parent = m_open.empty() ? Role::Other : m_open.back().role;
    OpenElement element{name, Role::Other, std::nullopt, m_pos, true};
    if (isRdf(name, "RDF")) {
      element.role = Role::Rdf;
    } else if (parent == Role::Rdf && isRdf(name, "Description")) {
      element.role = Role::Description;
    } else if (parent == Role::Description) {
      element.role = Role::Property;
      element.kind = dateKind(name, true);
    }
    for (const Attribute& a : m_attributes) {
      if (element.role == Role::Description) {
        if (const auto kind = dateKind(a.name, false)) {
          record(*kind, XmpPropertyForm::Attribute, a.name, a.valueStart, a.valueEnd);
        }
      } else if (element.role == Role::Property &&
                 (isRdf(a.name, "resource") || isRdf(a.name, "parseType") ||
                  isRdf(a.name, "nodeID"))) {
        // The value is a resource or structure, not text.
        element.kind.reset();
      }
    }
    if (selfClosing) {
      dropBindingsFrom(depth);
    } else {
      m_open.push_back(element);
    }
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  std::vector<OpenElement> m_open;
  std::vector<Binding> m_bindings;
  std::vector<Attribute> m_attributes;
  XmpDateScan m_result;
};

}  // namespace

std::optional<XmpDateValue> parseXmpDate(std::string_view text) {
  DateTextCursor cursor(text);
  XmpDateValue value;
  const auto year = cursor.number(4);
  if (!year) return std::nullopt;
  value.year = *year;
  value.shape.precision = XmpDatePrecision::Year;
  if (!cursor.atEnd()) {
    const char separator = cursor.peek();
    if (separator != '-' && separator != ':') return std::nullopt;
    cursor.take(separator);
    value.shape.dateSeparator = separator;
    const auto month = cursor.number(2);
    if (!month) return std::nullopt;
    value.month = *month;
    value.shape.precision = XmpDatePrecision::Month;
    if (!cursor.atEnd()) {
      const auto day = cursor.take(separator) ? cursor.number(2) : std::nullopt;
      if (!day) return std::nullopt;
      value.day = *day;
      value.shape.precision = XmpDatePrecision::Day;
      if (!cursor.atEnd() && !readTime(cursor, value)) return std::nullopt;
    }
  }
  if (!dateExists(value.year, value.month, value.day)) return std::nullopt;
  return value;
}

XmpDateScan findXmpDates(std::span<const std::uint8_t> packet) {
  const std::string_view text(reinterpret_cast<const char*>(packet.data()), packet.size());
  return XmpScanner(text).run();
}

std::optional<std::string> rewriteXmpDate(const XmpDateProperty& property, const XmpNewDate& date) {
  if (!property.value || !validNewDate(date)) return std::nullopt;
  const XmpDateValue& old = *property.value;
  std::int64_t seconds = daysSince1970(date.year, date.month, date.day) * kSecondsPerDay +
                         std::int64_t{date.hour} * 3600 + std::int64_t{date.minute} * 60 +
                         date.second;
  if (old.shape.zone != XmpZoneForm::None) {
    if (!date.utcOffsetSeconds) return std::nullopt;
    seconds += old.offsetSeconds - *date.utcOffsetSeconds;
  }
  return textIn(property, civilFromSeconds(seconds), date.nanoseconds);
}

std::optional<std::string> shiftXmpDate(const XmpDateProperty& property, const DateShift& shift) {
  if (!property.value) return std::nullopt;
  const XmpDateValue& old = *property.value;
  if (old.shape.precision >= XmpDatePrecision::Minute) {
    const ClockReading moved =
        shiftClock({daysSince1970(old.year, old.month, old.day) * kSecondsPerDay +
                        std::int64_t{old.hour} * 3600 + std::int64_t{old.minute} * 60 + old.second,
                    old.nanoseconds},
                   shift.milliseconds);
    return textIn(property, civilFromSeconds(moved.seconds), moved.nanoseconds);
  }
  const CalendarPrecision precision =
      old.shape.precision == XmpDatePrecision::Year    ? CalendarPrecision::Year
      : old.shape.precision == XmpDatePrecision::Month ? CalendarPrecision::Month
                                                       : CalendarPrecision::Day;
  const CalendarDate date = shiftCalendar({old.year, old.month, old.day}, precision, shift);
  return textIn(property, {date.year, date.month, date.day, 0, 0, 0}, 0);
}

std::optional<std::string> changeXmpDate(const XmpDateProperty& property,
                                         const XmpDateChange& change) {
  if (const auto* shift = std::get_if<DateShift>(&change)) return shiftXmpDate(property, *shift);
  return rewriteXmpDate(property, std::get<XmpNewDate>(change));
}

}  // namespace tavik::media
