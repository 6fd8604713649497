#include "cli/ShowCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/JsonText.h"
#include "engine/CsvFormat.h"
#include "engine/DirectoryListing.h"
#include "engine/ItemDateIO.h"
#include "engine/VideoDates.h"
#include "media/photo/TagList.h"
#include "media/video/QuickTimeReader.h"
#include "media/video/QuickTimeXmp.h"

namespace tavik::cli {
namespace {

using engine::DateKind;
using engine::DateTimeValue;
using engine::MyDateFile;

constexpr engine::KindFlags kEveryKind{true, true, true, true, true, true};

// "yyyy-mm-ddThh:nn:ss.zzz" in local time, or null for a missing date.
std::string jsonDate(DateTimeValue value) {
  const auto t = value != 0 ? engine::decodeDateTime(value) : std::nullopt;
  if (!t) return "null";
  char text[40];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03d\"", t->year, t->month,
                t->day, t->hour, t->minute, t->second, t->millisecond);
  return text;
}

std::string tagNumber(std::uint16_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", number);
  return text;
}

// Bytes a terminal would act on are shown as "\xNN".
std::string printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string tagValue(const media::TagListEntry& entry) {
  if (!entry.valueText.empty() || entry.byteCount == 0) return entry.valueText;
  std::string text = std::to_string(entry.byteCount);
  text.insert(0, 1, '(');
  text += " bytes)";
  return text;
}

// One line of a file's tag list: a photo's EXIF tag with its number, or one of the dates and
// names a video keeps.
struct ShownTag {
  std::optional<std::uint16_t> number;
  std::string name;
  std::string value;
};

// The tag list of a photo, the copies of its dates in its XMP packet included; empty when it has
// no EXIF data.
std::vector<ShownTag> photoTags(engine::Engine& engine, const std::string& path) {
  std::vector<ShownTag> tags;
  for (const media::TagListEntry& entry : media::ReadTagList(engine.fs, path)) {
    const bool xmp = entry.origin == media::TagOrigin::Xmp;
    tags.push_back({entry.tagNumber, xmp ? "XMP " + entry.name : entry.name, tagValue(entry)});
  }
  return tags;
}

// "2017-02-22 08:20:28 UTC": header times are kept in UTC.
std::string utcText(const std::optional<platform::TimeStamp>& instant) {
  if (!instant) return "none";
  const std::int64_t days = engine::floorDiv(instant->seconds, 86'400);
  const std::int64_t second = instant->seconds - days * 86'400;
  int year = 0, month = 0, day = 0;
  engine::civilFromDays(days, year, month, day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", year, month, day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60));
  return text;
}

// The dates a video keeps, each named so they can be told apart, its make, model and software,
// and the date properties of its XMP packets; empty when its boxes cannot be read.
std::vector<ShownTag> videoTags(engine::Engine& engine, const std::string& path) {
  const media::QuickTimeDates video = media::readQuickTimeDates(engine.fs, path);
  std::vector<ShownTag> tags;
  if (video.status != media::QuickTimeStatus::Ok) return tags;
  for (const media::QuickTimeHeaderTime& time : video.headerTimes) {
    tags.push_back({std::nullopt, time.name(), utcText(time.instant())});
  }
  for (const media::QuickTimeText& text : video.texts) {
    tags.push_back({std::nullopt, text.name(), text.text});
  }
  for (const media::QuickTimeXmp& packet : media::readQuickTimeXmp(engine.fs, path, video)) {
    for (const media::XmpDateProperty& property : packet.dates) {
      tags.push_back({std::nullopt, "XMP " + property.name, property.text});
    }
  }
  return tags;
}

class Printer {
 public:
  Printer(std::FILE* out, OutputFormat format) : m_out(out), m_format(format) {}

  void begin() {
    if (m_format == OutputFormat::Csv) put(engine::CsvHeader(kEveryKind));
    if (m_format == OutputFormat::Json) put("[");
  }
  void item(const MyDateFile& item, const std::vector<ShownTag>* tags) {
    switch (m_format) {
      case OutputFormat::Text:
        text(item, tags);
        break;
      case OutputFormat::Csv:
        put(engine::CsvRow(item, kEveryKind));
        break;
      case OutputFormat::Json:
        json(item, tags);
        break;
    }
  }
  void end() {
    if (m_format == OutputFormat::Json) put(m_items == 0 ? "]\n" : "\n]\n");
  }

 private:
  void put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), m_out); }

  void text(const MyDateFile& item, const std::vector<ShownTag>* tags) {
    std::string block = printable(item.FileName) + "\n";
    for (DateKind kind : engine::kAllDateKinds) {
      const DateTimeValue value = item.dates[kind];
      if (engine::isExifKind(kind) && value == 0) continue;
      std::string key(engine::csvKey(kind));
      key.resize(12, ' ');
      const std::string shown = engine::formatDisplayDateTime(value);
      block += "  " + key + (shown.empty() ? "-" : shown) + "\n";
    }
    if (tags != nullptr) {
      block += "  EXIF tags: " + std::to_string(tags->size()) + "\n";
      for (const auto& tag : *tags) {
        block += "    " + (tag.number ? tagNumber(*tag.number) + " " : std::string()) +
                 printable(tag.name) + ": " + printable(tag.value) + "\n";
      }
    }
    put(block);
  }

  void json(const MyDateFile& item, const std::vector<ShownTag>* tags) {
    std::string object = m_items++ == 0 ? "\n" : ",\n";
    object += "  {\"file\": " + jsonString(item.FileName);
    // A name that is no UTF-8 cannot travel in a JSON string; its bytes can.
    if (!isUtf8(item.FileName)) object += ", \"file_bytes\": \"" + hexBytes(item.FileName) + "\"";
    object += std::string(", \"directory\": ") + (item.IsDir ? "true" : "false");
    for (DateKind kind : engine::kAllDateKinds) {
      object += ", \"" + std::string(engine::csvKey(kind)) + "\": " + jsonDate(item.dates[kind]);
    }
    if (tags != nullptr) {
      object += ", \"exif\": [";
      for (std::size_t i = 0; i < tags->size(); ++i) {
        const auto& tag = (*tags)[i];
        object += i == 0 ? "{\"tag\": " : ", {\"tag\": ";
        object += tag.number ? jsonString(tagNumber(*tag.number)) : "null";
        object += ", \"name\": " + jsonString(tag.name);
        object += ", \"value\": " + jsonString(tag.value) + "}";
      }
      object += "]";
    }
    put(object + "}");
  }

  std::FILE* m_out;
  OutputFormat m_format;
  int m_items = 0;
};

}  // namespace

int runShow(engine::Engine& engine, const Request& request, std::FILE* out, std::FILE* err) {
  engine::OptionSet& options = engine.options;
  options.OptTarget_Source = false;
  options.SetTargets(kEveryKind);
  // Unreadable items are named here; the engine's other findings (no EXIF data) are not
  // errors of showing.
  options.OptErrDetails = false;
  engine.StartRun();

  Printer printer(out, request.format);
  printer.begin();
  int unreadable = 0;
  for (const std::string& path : request.operands) {
    const bool isDir = engine.fs.isDirectory(path);
    engine::RunCounters counters;
    engine::ItemRead read;
    if (!engine::ReadItemDates(engine, path,
                               isDir ? engine::ItemKind::Directory : engine::ItemKind::File,
                               counters, read)) {
      std::fprintf(err, "%s%s\n", isDir ? engine::kErrDirAccess : engine::kErrFileAccess,
                   printable(path).c_str());
      ++unreadable;
      continue;
    }
    const MyDateFile item{read.dates,
                          isDir ? engine::withSeparator(path) : path,
                          isDir,
                          engine::ExactTimes::of(read.fileTimes.stamps),
                          {}};
    if (request.exif && !isDir) {
      const auto tags =
          engine::IsVideoFile(engine.fs, path) ? videoTags(engine, path) : photoTags(engine, path);
      printer.item(item, &tags);
    } else {
      printer.item(item, nullptr);
    }
  }
  printer.end();
  std::fflush(out);
  return unreadable;
}

}  // namespace tavik::cli
