#include "media/xmp/XmpSidecar.h"

#include <algorithm>
#include <array>
#include <utility>

#include "media/xmp/XmpMarkup.h"

namespace tavik::media {
namespace {

bool isSidecarDate(XmpDateName name) {
  return name == XmpDateName::ExifDateTimeOriginal || name == XmpDateName::PhotoshopDateCreated ||
         name == XmpDateName::XmpCreateDate || name == XmpDateName::XmpModifyDate;
}

bool isCaptureDate(XmpDateName name) {
  return isSidecarDate(name) && name != XmpDateName::XmpModifyDate;
}

// A capture-date property as a new sidecar, or an insertion, writes it.
struct NewProperty {
  XmpDateName which;
  std::string_view uri;
  std::string_view usualPrefix;
  std::string_view localName;
};

constexpr std::array<NewProperty, 3> kNewProperties = {{
    {XmpDateName::ExifDateTimeOriginal, kExifNamespace, "exif", "DateTimeOriginal"},
    {XmpDateName::XmpCreateDate, kXmpNamespace, "xmp", "CreateDate"},
    {XmpDateName::PhotoshopDateCreated, kPhotoshopNamespace, "photoshop", "DateCreated"},
}};

constexpr std::string_view kSidecarForExtension = "SidecarForExtension";

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A date property of the sidecar as the scan met it, whatever its value.
struct Slot {
  XmpDateName which = XmpDateName::ExifDateTimeOriginal;
  std::string name;
  std::size_t offset = 0;  // of the value to replace
  std::size_t length = 0;
  bool text = true;
  std::optional<XmpDateProperty> date;  // with a value that is not empty
};

// Where new date properties go: after the first description's attributes, with the prefixes
// its bindings give each namespace (empty: to be declared).
struct Insertion {
  std::size_t offset = 0;
  std::string separator;
  std::array<std::string, kNewProperties.size()> prefixes;
  std::array<bool, kNewProperties.size()> declare{};
};

// Or, without any description, a new one at the end of rdf:RDF.
struct RdfEnd {
  std::string name;
  std::size_t offset = 0;
  bool selfClosing = false;
};

// A prefix fit to be written again: a letter or '_', then letters, digits, '_', '-' or '.'.
// A binding of anything else ("xmlns:a:b") comes from a broken file.
bool isPlainPrefix(std::string_view prefix) {
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  return !prefix.empty() && letter(prefix.front()) &&
         std::all_of(prefix.begin(), prefix.end(), [&](char c) {
           return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
         });
}

// The plain prefix bound to `uri` among `bindings` that no inner binding hides; empty when none.
std::string_view boundPrefix(std::span<const XmpMarkupBinding> bindings, std::string_view uri) {
  for (auto b = bindings.rbegin(); b != bindings.rend(); ++b) {
    if (b->uri != uri || !isPlainPrefix(b->prefix)) continue;
    const bool hidden = std::any_of(bindings.rbegin(), b, [&](const XmpMarkupBinding& inner) {
      return inner.prefix == b->prefix;
    });
    if (!hidden) return b->prefix;
  }
  return {};
}

bool isBound(std::span<const XmpMarkupBinding> bindings, std::string_view prefix) {
  return std::any_of(bindings.begin(), bindings.end(),
                     [&](const XmpMarkupBinding& b) { return b.prefix == prefix; });
}

// What one scan tells of a sidecar.
struct SidecarScan {
  SidecarStatus status = SidecarStatus::Ok;
  std::vector<Slot> slots;
  std::optional<std::string> forExtension;
  std::optional<Insertion> insertion;  // of the first top-level description
  std::optional<RdfEnd> rdfEnd;        // of the first rdf:RDF
};

class SidecarVisitor : public XmpMarkupVisitor {
 public:
  SidecarVisitor(std::string_view text, SidecarScan& scan) : m_text(text), m_scan(scan) {}

  bool description(const XmpMarkupDescription& description) override {
    if (m_scan.insertion) return true;
    Insertion& insertion = m_scan.insertion.emplace();
    insertion.offset = description.attributesEnd;
    insertion.separator =
        description.lastSpace.empty() ? std::string(" ") : std::string(description.lastSpace);
    for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
      const NewProperty& p = kNewProperties[i];
      std::string prefix(boundPrefix(description.bindings, p.uri));
      if (prefix.empty()) {
        insertion.declare[i] = true;
        prefix = p.usualPrefix;
        for (int n = 2; isBound(description.bindings, prefix) ||
                        std::find(insertion.prefixes.begin(), insertion.prefixes.end(), prefix) !=
                            insertion.prefixes.end();
             ++n) {
          prefix = std::string(p.usualPrefix) + std::to_string(n);
        }
      }
      insertion.prefixes[i] = prefix;
    }
    return true;
  }

  bool property(const XmpMarkupProperty& property) override {
    if (property.uri == kPhotoshopNamespace && property.localName == kSidecarForExtension) {
      if (property.text && !m_scan.forExtension) {
        const std::string_view value =
            trimmed(m_text.substr(property.valueStart, property.valueEnd - property.valueStart));
        if (!value.empty()) m_scan.forExtension = std::string(value);
      }
      return true;
    }
    const std::optional<XmpDateName> which = xmpDateNameOf(property.uri, property.localName);
    if (!which || !isSidecarDate(*which)) return true;
    if (m_scan.slots.size() == kMaxXmpDates) return false;
    Slot slot{*which,
              std::string(property.name),
              property.valueStart,
              property.valueEnd - property.valueStart,
              property.text,
              xmpDateProperty(m_text, property)};
    if (slot.date) {
      slot.offset = slot.date->offset;
      slot.length = slot.date->text.size();
    }
    m_scan.slots.push_back(std::move(slot));
    return true;
  }

  bool rdfEnd(const XmpMarkupRdfEnd& end) override {
    if (!m_scan.rdfEnd) m_scan.rdfEnd = RdfEnd{std::string(end.name), end.offset, end.selfClosing};
    return true;
  }

 private:
  std::string_view m_text;
  SidecarScan& m_scan;
};

bool isWideOrBinary(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
    return true;
  }
  return std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end();
}

SidecarScan scanSidecar(std::span<const std::uint8_t> bytes) {
  SidecarScan scan;
  if (bytes.size() > kMaxSidecarBytes) {
    scan.status = SidecarStatus::TooLarge;
    return scan;
  }
  if (isWideOrBinary(bytes)) {
    scan.status = SidecarStatus::NotUtf8;
    return scan;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  SidecarVisitor visitor(text, scan);
  switch (scanXmpMarkup(text, visitor)) {
    case XmpScanStatus::Complete:
      if (!scan.rdfEnd) scan.status = SidecarStatus::NotXmp;
      break;
    case XmpScanStatus::Malformed:
      scan.status = SidecarStatus::Malformed;
      break;
    case XmpScanStatus::LimitReached:
      scan.status = SidecarStatus::LimitReached;
      break;
  }
  return scan;
}

// One replacement of the old bytes [offset, offset + length).
struct Edit {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string text;
};

std::vector<std::uint8_t> applied(std::span<const std::uint8_t> bytes, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
  std::vector<std::uint8_t> out;
  std::size_t added = 0;
  for (const Edit& e : edits) added += e.text.size();
  out.reserve(bytes.size() + added);
  std::size_t at = 0;
  for (const Edit& e : edits) {
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(e.offset));
    out.insert(out.end(), e.text.begin(), e.text.end());
    at = e.offset + e.length;
  }
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return out;
}

// The text a property takes, or why it keeps its own.
struct Outcome {
  std::optional<std::string> text;
  SidecarLeftReason reason = SidecarLeftReason::NotADate;
};

Outcome outcomeOf(const Slot& slot, const XmpDateChange& change, const std::string& fullText) {
  if (!slot.text) return {std::nullopt, SidecarLeftReason::NotText};
  if (std::holds_alternative<XmpNewDate>(change)) {
    if (slot.date && slot.date->value) {
      if (auto text = changeXmpDate(*slot.date, change)) return {std::move(text)};
    }
    return {fullText};
  }
  if (!slot.date || !slot.date->value) return {std::nullopt, SidecarLeftReason::NotADate};
  if (auto text = changeXmpDate(*slot.date, change)) return {std::move(text)};
  return {std::nullopt, SidecarLeftReason::OutOfRange};
}

// Appends `separator` and the attribute `prefix`:`localName`="`value`".
void appendAttribute(std::string& out, std::string_view separator, std::string_view prefix,
                     std::string_view localName, std::string_view value) {
  out.append(separator).append(prefix).append(":").append(localName);
  out.append("=\"").append(value).append("\"");
}

// The attributes that add the capture dates, each after `separator`.
std::string addedAttributes(std::string_view separator,
                            const std::array<std::string, kNewProperties.size()>& prefixes,
                            const std::array<bool, kNewProperties.size()>& declare,
                            std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
    if (declare[i]) appendAttribute(text, separator, "xmlns", prefixes[i], kNewProperties[i].uri);
  }
  for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
    appendAttribute(text, separator, prefixes[i], kNewProperties[i].localName, value);
  }
  return text;
}

std::array<std::string, kNewProperties.size()> usualPrefixes() {
  std::array<std::string, kNewProperties.size()> prefixes;
  for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
    prefixes[i] = kNewProperties[i].usualPrefix;
  }
  return prefixes;
}

// The edit that adds the capture dates, and the names it gives them.
Edit insertionEdit(const SidecarScan& scan, std::string_view text, const std::string& value,
                   std::array<std::string, kNewProperties.size()>& names) {
  if (scan.insertion) {
    const Insertion& at = *scan.insertion;
    for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
      names[i] = at.prefixes[i] + ':' + std::string(kNewProperties[i].localName);
    }
    return {at.offset, 0, addedAttributes(at.separator, at.prefixes, at.declare, value)};
  }
  // No description: a new one, declaring what it uses on itself, so that no binding around it
  // can change its meaning.
  const RdfEnd& end = *scan.rdfEnd;
  const std::array<std::string, kNewProperties.size()> prefixes = usualPrefixes();
  constexpr std::array<bool, kNewProperties.size()> kDeclare = {true, true, true};
  for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
    names[i] = prefixes[i] + ':' + std::string(kNewProperties[i].localName);
  }
  std::string description = "<rdf:Description";
  appendAttribute(description, " ", "xmlns", "rdf", kRdfNamespace);
  appendAttribute(description, " ", "rdf", "about", "");
  description += addedAttributes(" ", prefixes, kDeclare, value) + "/>";
  if (end.selfClosing) return {end.offset, 2, '>' + description + "</" + end.name + '>'};
  std::size_t indentStart = end.offset;
  while (indentStart > 0 && (text[indentStart - 1] == ' ' || text[indentStart - 1] == '\t')) {
    --indentStart;
  }
  std::string indent;
  if (indentStart > 0 && text[indentStart - 1] == '\n') {
    indent = std::string(text.substr(indentStart, end.offset - indentStart));
  }
  return {end.offset, 0, description + '\n' + indent};
}

}  // namespace

SidecarDates readSidecarDates(std::span<const std::uint8_t> bytes) {
  SidecarScan scan = scanSidecar(bytes);
  SidecarDates dates;
  dates.status = scan.status;
  if (dates.status != SidecarStatus::Ok) return dates;
  for (Slot& slot : scan.slots) {
    if (slot.date) dates.dates.push_back(std::move(*slot.date));
  }
  dates.forExtension = std::move(scan.forExtension);
  return dates;
}

std::optional<XmpDateProperty> sidecarDate(const SidecarDates& dates) {
  constexpr std::array<XmpDateName, 4> kOrder = {
      XmpDateName::ExifDateTimeOriginal, XmpDateName::PhotoshopDateCreated,
      XmpDateName::XmpCreateDate, XmpDateName::XmpModifyDate};
  std::vector<const XmpDateProperty*> ordered;
  for (const XmpDateName name : kOrder) {
    for (const XmpDateProperty& p : dates.dates) {
      if (p.which == name && p.value) ordered.push_back(&p);
    }
  }
  if (ordered.empty()) return std::nullopt;
  const XmpDateValue& first = *ordered.front()->value;
  if (first.shape.precision < XmpDatePrecision::Minute) {
    const auto refines = [&](const XmpDateProperty* p) {
      const XmpDateValue& v = *p->value;
      return v.shape.precision >= XmpDatePrecision::Minute && v.year == first.year &&
             (first.shape.precision < XmpDatePrecision::Month || v.month == first.month) &&
             (first.shape.precision < XmpDatePrecision::Day || v.day == first.day);
    };
    const auto finer = std::find_if(ordered.begin() + 1, ordered.end(), refines);
    if (finer != ordered.end()) return **finer;
  }
  return *ordered.front();
}

SidecarRewrite rewriteSidecar(std::span<const std::uint8_t> bytes, const XmpDateChange& change) {
  SidecarRewrite result;
  std::string fullText;  // of a new date; a shift has none
  if (const auto* date = std::get_if<XmpNewDate>(&change)) {
    std::optional<std::string> text = xmpDateText(*date);
    if (!text) {
      result.status = SidecarStatus::InvalidDate;
      return result;
    }
    fullText = std::move(*text);
  }
  const SidecarScan scan = scanSidecar(bytes);
  result.status = scan.status;
  if (result.status != SidecarStatus::Ok) return result;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  std::vector<Edit> edits;
  for (const Slot& slot : scan.slots) {
    const std::string oldText = slot.date ? slot.date->text : std::string();
    Outcome outcome = outcomeOf(slot, change, fullText);
    if (!outcome.text) {
      result.left.push_back({slot.which, slot.name, oldText, outcome.reason});
      continue;
    }
    edits.push_back({slot.offset, slot.length, *outcome.text});
    result.written.push_back({slot.which, slot.name, oldText, std::move(*outcome.text), false});
  }

  const bool hasCaptureDate =
      std::any_of(scan.slots.begin(), scan.slots.end(),
                  [](const Slot& slot) { return isCaptureDate(slot.which); });
  if (!fullText.empty() && !hasCaptureDate) {
    // The file must stay one this code can read again.
    if (scan.slots.size() + kNewProperties.size() > kMaxXmpDates) {
      return {SidecarStatus::LimitReached, {}, {}, {}};
    }
    std::array<std::string, kNewProperties.size()> names;
    edits.push_back(insertionEdit(scan, text, fullText, names));
    for (std::size_t i = 0; i < kNewProperties.size(); ++i) {
      result.written.push_back({kNewProperties[i].which, names[i], {}, fullText, true});
    }
  }
  result.bytes = applied(bytes, std::move(edits));
  return result;
}

std::optional<std::vector<std::uint8_t>> minimalSidecar(const XmpNewDate& date,
                                                        std::string_view forExtension) {
  const std::optional<std::string> value = xmpDateText(date);
  if (!value) return std::nullopt;
  if (forExtension.starts_with('.')) forExtension.remove_prefix(1);
  const bool labelled =
      !forExtension.empty() && std::all_of(forExtension.begin(), forExtension.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      });
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF)";
  appendAttribute(text, " ", "xmlns", "rdf", kRdfNamespace);
  text += ">\n  <rdf:Description";
  appendAttribute(text, " ", "rdf", "about", "");
  constexpr std::string_view kSeparator = "\n    ";
  constexpr std::array<bool, kNewProperties.size()> kDeclare = {true, true, true};
  text += addedAttributes(kSeparator, usualPrefixes(), kDeclare, *value);
  if (labelled) {
    appendAttribute(text, kSeparator, "photoshop", kSidecarForExtension, forExtension);
  }
  text += "/>\n </rdf:RDF>\n</x:xmpmeta>\n";
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace tavik::media
