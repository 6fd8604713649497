// What the system said of the items lately looked at, so that the steps of one item (the
// read-only check, reading its times, writing them, restoring its attributes) ask it once: the
// item last looked at by path, and the entries of the directory last listed until each is first
// asked for. Anything written forgets the current item, so a change is always read anew; and
// what is older than the freshness given is asked again, so a change made by others shows (a
// window that reloads an item a minute later sees it as it is then).
//
// Apart from that, the first look at an item pins it: while the steps name the same item in a
// row (and for the freshness given at most), each must find the item that look found.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/FileSystem.h"
#include "platform/WalkHolds.h"

namespace tavik::platform {

ItemIdentity identityOf(const struct statx& st);
// The creation time of a file system that keeps none: the earliest of the other times.
TimeStamp derivedCreationTime(const struct statx& st);

class ItemRecords {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ItemRecords(Clock::duration freshness) : m_freshness(freshness) {}

  struct Record {
    struct statx st {};                    // symbolic links followed
    std::optional<std::uint32_t> dosBits;  // once read
    Clock::time_point taken;               // when the system said it
  };

  // The record of `path`, taken over from the listing when it is there; null when unknown.
  Record* find(const std::string& path);
  // Makes `path` the current item with what the system just said of it.
  Record& remember(const std::string& path, const struct statx& st);
  // Starts the entries of a new listing of `dir`; those of the former one are dropped.
  void startListing(const std::string& dir);
  // An entry of the listing: a regular file, so its own record is that of its name.
  void listed(const std::string& name, const struct statx& st, std::uint32_t dosBits);
  // After a change of `path`: nothing is known of it any more, nor of the current item.
  void forget(const std::string& path);

  // What the first look at an item found.
  struct Pin {
    std::string path;
    ItemIdentity identity;
    TimeStamp derivedCreation;  // the earliest of its change, modified and access times
    Clock::time_point taken;
  };
  // The pin of `path`: the one it has, or one made from `st` as its first look.
  const Pin& pin(const std::string& path, const struct statx& st);
  // The pin of `path`, if it has one.
  const Pin* pinned(const std::string& path) const;
  // After the file system replaced the item itself: it is pinned as it is now.
  void repin(const std::string& path, const struct statx& st);
  // After the file system made or removed an item of that name: the next look pins it anew.
  void unpin(const std::string& path);

 private:
  bool fresh(const Record& record) const { return Clock::now() - record.taken < m_freshness; }

  Clock::duration m_freshness;
  std::string m_itemPath;
  std::optional<Record> m_item;
  std::string m_listedDir;  // with its trailing '/'
  Pin m_pin;
  bool m_pinned = false;
  std::unordered_map<std::string, Record> m_listed;
};

}  // namespace tavik::platform
