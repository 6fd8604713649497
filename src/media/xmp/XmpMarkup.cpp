#include "media/xmp/XmpMarkup.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tavik::media {
namespace {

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
  XmpDateName name;
  XmpDateKind kind;
};

constexpr std::array<DateProperty, 6> kDateProperties = {{
    {kExifNamespace, "DateTimeOriginal", XmpDateName::ExifDateTimeOriginal,
     XmpDateKind::DateTimeOriginal},
    {kPhotoshopNamespace, "DateCreated", XmpDateName::PhotoshopDateCreated,
     XmpDateKind::DateTimeOriginal},
    {kXmpNamespace, "CreateDate", XmpDateName::XmpCreateDate, XmpDateKind::DateTimeDigitized},
    {kExifNamespace, "DateTimeDigitized", XmpDateName::ExifDateTimeDigitized,
     XmpDateKind::DateTimeDigitized},
    {kXmpNamespace, "ModifyDate", XmpDateName::XmpModifyDate, XmpDateKind::DateTime},
    {kTiffNamespace, "DateTime", XmpDateName::TiffDateTime, XmpDateKind::DateTime},
}};

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
  std::string_view uri;  // of a top-level property
  std::size_t contentStart = 0;
  bool plainText = true;  // no markup met in its content so far
  bool resource = false;  // a property whose value is a resource or structure
};

struct Attribute {
  std::string_view name;
  std::size_t spaceStart = 0;  // of the white space before its name
  std::size_t nameStart = 0;
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
};

class XmpScanner {
 public:
  XmpScanner(std::string_view text, XmpMarkupVisitor& visitor) : m_text(text), m_visitor(visitor) {}

  XmpScanStatus run() {
    while (m_status == XmpScanStatus::Complete) {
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
    if (m_status == XmpScanStatus::Complete && !m_open.empty()) fail(XmpScanStatus::Malformed);
    return m_status;
  }

 private:
  void fail(XmpScanStatus status) {
    if (m_status == XmpScanStatus::Complete) m_status = status;
  }

  void visited(bool goOn) {
    if (!goOn) fail(XmpScanStatus::LimitReached);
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
    const auto bound =
        std::find_if(m_bindings.rbegin(), m_bindings.rend(),
                     [&](const XmpMarkupBinding& b) { return b.prefix == name.prefix; });
    if (bound != m_bindings.rend()) return bound->uri;
    for (const UsualPrefix& usual : kUsualPrefixes) {
      if (!name.prefix.empty() && usual.prefix == name.prefix) return usual.uri;
    }
    return {};
  }

  bool isRdf(std::string_view name, std::string_view localName) const {
    const QualifiedName qualified = splitName(name);
    return qualified.localName == localName && namespaceOf(qualified, true) == kRdfNamespace;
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
    if (element.role == Role::Property) {
      visited(m_visitor.property({element.name, element.uri, splitName(element.name).localName,
                                  XmpPropertyForm::Element, element.contentStart, contentEnd,
                                  element.plainText && !element.resource}));
    } else if (element.role == Role::Rdf) {
      visited(m_visitor.rdfEnd({element.name, contentEnd, false}));
    }
    ++m_pos;
    dropBindingsFrom(m_open.size());
    m_open.pop_back();
  }

  // Reads the attributes of a start tag up to its end; false at a fault or limit.
  bool readAttributes(bool& selfClosing) {
    m_attributes.clear();
    for (;;) {
      const std::size_t spaceStart = m_pos;
      const bool spaced = skipSpace();
      if (current() == '>') {
        ++m_pos;
        return true;
      }
      if (m_text.substr(m_pos).starts_with("/>")) {
        m_pos += 2;
        selfClosing = true;
        return true;
      }
      if (!spaced || m_attributes.size() == kMaxXmpAttributes) {
        fail(spaced ? XmpScanStatus::LimitReached : XmpScanStatus::Malformed);
        return false;
      }
      Attribute attribute;
      attribute.spaceStart = spaceStart;
      attribute.nameStart = m_pos;
      attribute.name = readName();
      skipSpace();
      const bool equals = current() == '=';
      if (equals) ++m_pos;
      skipSpace();
      const char quote = current();
      if (attribute.name.empty() || !equals || (quote != '"' && quote != '\'')) {
        fail(XmpScanStatus::Malformed);
        return false;
      }
      attribute.valueStart = m_pos + 1;
      attribute.valueEnd = m_text.find(quote, attribute.valueStart);
      if (attribute.valueEnd == std::string_view::npos) {
        fail(XmpScanStatus::Malformed);
        return false;
      }
      m_pos = attribute.valueEnd + 1;
      m_attributes.push_back(attribute);
    }
  }

  bool bind(std::size_t depth) {
    for (const Attribute& a : m_attributes) {
      const QualifiedName qualified = splitName(a.name);
      const bool declaresDefault = a.name == "xmlns";
      if (!declaresDefault && qualified.prefix != "xmlns") continue;
      if (m_bindings.size() == kMaxXmpNamespaces) {
        fail(XmpScanStatus::LimitReached);
        return false;
      }
      m_bindings.push_back({declaresDefault ? std::string_view{} : qualified.localName,
                            m_text.substr(a.valueStart, a.valueEnd - a.valueStart), depth});
    }
    return true;
  }

  void describe(std::size_t nameEnd) {
    XmpMarkupDescription description{nameEnd, {}, m_bindings};
    if (!m_attributes.empty()) {
      const Attribute& last = m_attributes.back();
      description.attributesEnd = last.valueEnd + 1;
      description.lastSpace = m_text.substr(last.spaceStart, last.nameStart - last.spaceStart);
    }
    visited(m_visitor.description(description));
    for (const Attribute& a : m_attributes) {
      if (m_status != XmpScanStatus::Complete) return;
      const QualifiedName qualified = splitName(a.name);
      const std::string_view uri = namespaceOf(qualified, false);
      if (uri.empty() || uri == kRdfNamespace || qualified.prefix == "xmlns") continue;
      visited(m_visitor.property({a.name, uri, qualified.localName, XmpPropertyForm::Attribute,
                                  a.valueStart, a.valueEnd, true}));
    }
  }

  void startTag() {
    ++m_pos;
    const std::string_view name = readName();
    if (name.empty()) {
      fail(XmpScanStatus::Malformed);
      return;
    }
    const std::size_t nameEnd = m_pos;
    bool selfClosing = false;
    if (!readAttributes(selfClosing)) return;

    const std::size_t depth = m_open.size() + 1;
    if (depth > kMaxXmpDepth) {
      fail(XmpScanStatus::LimitReached);
      return;
    }
    if (!bind(depth)) return;

    const Role parent = m_open.empty() ? Role::Other : m_open.back().role;
    OpenElement element{name, Role::Other, {}, m_pos, true, false};
    if (isRdf(name, "RDF")) {
      element.role = Role::Rdf;
    } else if (parent == Role::Rdf && isRdf(name, "Description")) {
      element.role = Role::Description;
      describe(nameEnd);
    } else if (parent == Role::Description) {
      element.role = Role::Property;
      element.uri = namespaceOf(splitName(name), true);
      element.resource = std::any_of(m_attributes.begin(), m_attributes.end(), [&](const auto& a) {
        return isRdf(a.name, "resource") || isRdf(a.name, "parseType") || isRdf(a.name, "nodeID");
      });
    }
    if (!selfClosing) {
      m_open.push_back(element);
      return;
    }
    if (element.role == Role::Property) {
      visited(m_visitor.property({name, element.uri, splitName(name).localName,
                                  XmpPropertyForm::Element, m_pos, m_pos, false}));
    } else if (element.role == Role::Rdf) {
      visited(m_visitor.rdfEnd({name, m_pos - 2, true}));
    }
    dropBindingsFrom(depth);
  }

  std::string_view m_text;
  XmpMarkupVisitor& m_visitor;
  std::size_t m_pos = 0;
  XmpScanStatus m_status = XmpScanStatus::Complete;
  std::vector<OpenElement> m_open;
  std::vector<XmpMarkupBinding> m_bindings;
  std::vector<Attribute> m_attributes;
};

}  // namespace

XmpScanStatus scanXmpMarkup(std::string_view text, XmpMarkupVisitor& visitor) {
  return XmpScanner(text, visitor).run();
}

std::optional<XmpDateName> xmpDateNameOf(std::string_view uri, std::string_view localName) {
  for (const DateProperty& p : kDateProperties) {
    if (p.uri == uri && p.localName == localName) return p.name;
  }
  return std::nullopt;
}

std::optional<XmpDateProperty> xmpDateProperty(std::string_view text,
                                               const XmpMarkupProperty& property) {
  const auto date = std::find_if(
      kDateProperties.begin(), kDateProperties.end(),
      [&](const auto& p) { return p.uri == property.uri && p.localName == property.localName; });
  if (date == kDateProperties.end() || !property.text) return std::nullopt;
  std::size_t start = property.valueStart;
  std::size_t end = property.valueEnd;
  while (start < end && isXmlSpace(text[start])) ++start;
  while (end > start && isXmlSpace(text[end - 1])) --end;
  if (start == end) return std::nullopt;
  const std::string_view value = text.substr(start, end - start);
  return XmpDateProperty{date->kind, property.form,      std::string(property.name),
                         start,      std::string(value), parseXmpDate(value),
                         date->name};
}

}  // namespace tavik::media
