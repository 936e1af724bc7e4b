// NameTable and NameList: the names the index parts of a package hold (a manifest's item
// ids and their hrefs, the spine's references, a presentation's relationships and its
// slide list), kept in one buffer each so that a part of many thousands of items costs
// little more than its own bytes, and looked up by sorted key instead of one by one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet::documents {

// Keys with their values, looked up by key once sort() has been called. Of equal keys
// the first added wins, as the first of them in document order would.
class NameTable {
 public:
  void add(std::string_view key, std::string_view value);
  // Makes find() work; add() is not called after it.
  void sort();
  // The value of `key`, or nothing; valid while the table lives.
  std::optional<std::string_view> find(std::string_view key) const;
  // Every value, in no particular order.
  std::vector<std::string_view> values() const;

 private:
  struct Entry {
    std::size_t keyAt;
    std::size_t keyLength;
    std::size_t valueAt;
    std::size_t valueLength;
  };
  std::string_view key(const Entry& entry) const {
    return {m_names.data() + entry.keyAt, entry.keyLength};
  }
  std::string_view value(const Entry& entry) const {
    return {m_names.data() + entry.valueAt, entry.valueLength};
  }

  std::string m_names;
  std::vector<Entry> m_entries;
};

// Names in the order they were added.
class NameList {
 public:
  void add(std::string_view name);
  std::size_t size() const { return m_ends.size(); }
  std::string_view operator[](std::size_t i) const;

 private:
  std::string m_names;
  std::vector<std::size_t> m_ends;
};

}  // namespace quillonet::documents
