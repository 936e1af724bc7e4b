/*
 * Packs names end to end in one string and finds them again by position. Entries hold offsets, not
 * pointers, so they survive the string's reallocation as it grows; views handed out do not.
 */
#include "documents/name_table.h"

#include <algorithm>

namespace quillonet::documents {

void NameTable::add(std::string_view key, std::string_view value) {
  const std::size_t keyAt = m_names.size();
  m_names.append(key);
  m_names.append(value);
  m_entries.push_back({keyAt, key.size(), keyAt + key.size(), value.size()});
}

void NameTable::sort() {
  // Stable, so equal keys keep their order of adding and the search in find() lands on the first.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [this](const Entry& a, const Entry& b) { return key(a) < key(b); });
}

std::optional<std::string_view> NameTable::find(std::string_view wanted) const {
  const auto found =
      std::lower_bound(m_entries.begin(), m_entries.end(), wanted,
                       [this](const Entry& entry, std::string_view k) { return key(entry) < k; });
  // The search gives the first key not less than the wanted one, which may be a greater key.
  if (found == m_entries.end() || key(*found) != wanted) return std::nullopt;
  return value(*found);
}

std::vector<std::string_view> NameTable::values() const {
  std::vector<std::string_view> all;
  all.reserve(m_entries.size());
  for (const Entry& entry : m_entries) all.push_back(value(entry));
  return all;
}

void NameList::add(std::string_view name) {
  m_names.append(name);
  m_ends.push_back(m_names.size());
}

std::string_view NameList::operator[](std::size_t i) const {
  // After adding "ab" and "c" the ends are 2 and 3, so name 1 is the one byte at 2.
  const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
  return std::string_view(m_names).substr(begin, m_ends[i] - begin);
}

}  // namespace quillonet::documents
