// The one forward scan of an XMP packet's markup. It knows just enough XML to tell where a
// top-level property stands (an attribute of an rdf:Description that is a child of rdf:RDF, or a
// child element of such a description) and hands each one, with its namespace, to a visitor.
// Comments, CDATA sections, processing instructions and declarations are stepped over whole.
// XmpDates.h states the rules the scan follows (namespaces, usual prefixes, limits).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "media/xmp/XmpDates.h"

namespace tavik::media {

inline constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/";
inline constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
inline constexpr std::string_view kPhotoshopNamespace = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr std::string_view kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";

// A top-level property as the scan meets it. Offsets count from the text's start.
struct XmpMarkupProperty {
  std::string_view name;  // as written, with its prefix
  std::string_view uri;   // its namespace; empty when it has none
  std::string_view localName;
  XmpPropertyForm form = XmpPropertyForm::Attribute;
  // The value: an attribute's text between its quotes, an element's content, white space
  // included. An element that closes itself has an empty range at its tag's end.
  std::size_t valueStart = 0;
  std::size_t valueEnd = 0;
  // False for an element whose content holds markup, whose value is a resource or structure
  // (rdf:resource, rdf:parseType, rdf:nodeID), or that closes itself.
  bool text = true;
};

// A namespace binding in scope.
struct XmpMarkupBinding {
  std::string_view prefix;  // empty for the default namespace
  std::string_view uri;
  std::size_t depth = 0;  // of the element that declares it
};

// The start tag of a top-level rdf:Description, met before its properties.
struct XmpMarkupDescription {
  std::size_t attributesEnd = 0;  // just past its last attribute's quote (past its name without)
  std::string_view lastSpace;     // the white space before its last attribute; empty without
  std::span<const XmpMarkupBinding> bindings;  // in scope on it, outermost first, its own last
};

// The end of an rdf:RDF element: where content can go at its end.
struct XmpMarkupRdfEnd {
  std::string_view name;     // as written: "rdf:RDF"
  std::size_t offset = 0;    // of its end tag's "</", or of the "/>" that closes its start tag
  bool selfClosing = false;  // the element closes itself
};

class XmpMarkupVisitor {
 public:
  virtual ~XmpMarkupVisitor() = default;
  // Each returns false to stop the scan, which then ends with LimitReached. The string views
  // point into the scanned text; `bindings` lives for the call only.
  virtual bool description(const XmpMarkupDescription& description) {
    static_cast<void>(description);
    return true;
  }
  virtual bool property(const XmpMarkupProperty& property) = 0;
  virtual bool rdfEnd(const XmpMarkupRdfEnd& end) {
    static_cast<void>(end);
    return true;
  }
};

// Scans `text` to its end, or to the first fault or limit (the status says which). Properties
// are met in the text's order: a description's attributes at its start tag, its element
// properties at their end tags.
XmpScanStatus scanXmpMarkup(std::string_view text, XmpMarkupVisitor& visitor);

// The date property a namespace and local name make, if any.
std::optional<XmpDateName> xmpDateNameOf(std::string_view uri, std::string_view localName);

// The property's value as a date property of `text`: white space around the value is not part of
// it. Nullopt when the property is no date property, not text, or its value is empty.
std::optional<XmpDateProperty> xmpDateProperty(std::string_view text,
                                               const XmpMarkupProperty& property);

}  // namespace tavik::media
