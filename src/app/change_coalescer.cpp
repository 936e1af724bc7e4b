#include "app/change_coalescer.h"

#include <algorithm>

namespace quillonet {

void ChangeCoalescer::took(std::int64_t at) {
  if (m_firstChange == kNever) m_firstChange = at;
  m_lastChange = m_lastChange == kNever ? at : std::max(m_lastChange, at);
}

void ChangeCoalescer::add(std::string_view path, std::int64_t now) {
  std::string key(path);
  // Only a path new to the batch moves it: a file written on and on (a log, a copy) holds
  // nothing back, and is read as far as it has come.
  if (m_waiting.count(key) != 0) return;
  const auto last = m_lastTaken.find(key);
  if (last != m_lastTaken.end() && now < last->second + m_times.pathIntervalMs) {
    // Within its interval: it waits aside, and its changes move no batch.
    m_held.emplace(std::move(key), last->second + m_times.pathIntervalMs);
    return;
  }
  m_waiting.insert(std::move(key));
  took(now);
}

void ChangeCoalescer::addEverything(std::int64_t now) {
  if (m_everything) return;
  m_everything = true;
  took(now);
}

// A held path whose interval has ended waits as though it changed then.
void ChangeCoalescer::release(std::int64_t now) {
  for (auto at = m_held.begin(); at != m_held.end();) {
    if (at->second > now) {
      ++at;
      continue;
    }
    took(at->second);
    m_waiting.insert(at->first);
    at = m_held.erase(at);
  }
}

std::int64_t ChangeCoalescer::batchDueAt() const {
  std::int64_t due = kNever;
  if (m_firstChange != kNever)
    due = std::min(m_lastChange + m_times.settleMs, m_firstChange + m_times.longestWaitMs);
  for (const auto& [path, end] : m_held) due = std::min(due, end);
  return due;
}

ChangeBatch ChangeCoalescer::takeBatch(std::int64_t now) {
  release(now);
  ChangeBatch batch;
  if (m_firstChange == kNever || batchDueAt() > now) return batch;
  batch.everything = m_everything;
  // A walk of everything reads the held paths too.
  if (m_everything) {
    for (auto& [path, end] : m_held) m_waiting.insert(path);
    m_held.clear();
  }
  batch.paths.assign(m_waiting.begin(), m_waiting.end());
  std::sort(batch.paths.begin(), batch.paths.end());
  // The intervals that have ended are forgotten: the record stays as small as what
  // changed in the last few seconds.
  for (auto at = m_lastTaken.begin(); at != m_lastTaken.end();) {
    at = at->second + m_times.pathIntervalMs <= now ? m_lastTaken.erase(at) : std::next(at);
  }
  for (const std::string& path : batch.paths) m_lastTaken[path] = now;
  m_waiting.clear();
  m_everything = false;
  m_firstChange = kNever;
  m_lastChange = kNever;
  return batch;
}

void ChangeCoalescer::putBack(const ChangeBatch& batch, std::int64_t now) {
  for (const std::string& path : batch.paths) {
    m_lastTaken.erase(path);
    add(path, now);
  }
  if (batch.everything) addEverything(now);
}

void ChangeCoalescer::updated(std::int64_t now) {
  if (!m_unsaved) m_firstUnsaved = now;
  m_unsaved = true;
  m_lastUpdate = now;
}

std::int64_t ChangeCoalescer::saveDueAt() const {
  if (!m_unsaved) return kNever;
  const std::int64_t quiet =
      std::min(m_lastUpdate + m_times.saveQuietMs, m_firstUnsaved + m_times.longestUnsavedMs);
  return std::max(quiet, m_lastSave + m_times.saveIntervalMs);
}

void ChangeCoalescer::saved(std::int64_t now) {
  m_unsaved = false;
  m_lastSave = now;
}

std::int64_t ChangeCoalescer::nextDueAt() const { return std::min(batchDueAt(), saveDueAt()); }

}  // namespace quillonet
