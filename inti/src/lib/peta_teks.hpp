// A map from short texts (codes) to values, for the tables that an estimate
// looks up once per line or item: the base prices by component code, the
// analyses by code. The entries sit in one array, each with its key's hash,
// so a look-up touches one place in memory instead of a bucket, a node and
// the node's key; keys are looked up as views into a row, without a copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

template <class V>
class PetaTeks {
 public:
  // The value of `k`, entered as V{} when it is not there yet. The
  // reference holds until the next entry is made.
  V& operator[](std::string_view k) {
    if ((n_ + 1) * 4 > slot_.size() * 3) tumbuh();
    const uint64_t h = hash(k);
    size_t i = h & (slot_.size() - 1);
    while (slot_[i].h != 0) {
      if (slot_[i].h == h && slot_[i].k == k) return slot_[i].v;
      i = (i + 1) & (slot_.size() - 1);
    }
    slot_[i].h = h;
    slot_[i].k.assign(k);
    ++n_;
    return slot_[i].v;
  }

  // The value of `k`, or none.
  const V* cari(std::string_view k) const {
    if (n_ == 0) return nullptr;
    const uint64_t h = hash(k);
    for (size_t i = h & (slot_.size() - 1);; i = (i + 1) & (slot_.size() - 1)) {
      const Slot& s = slot_[i];
      if (s.h == 0) return nullptr;
      if (s.h == h && s.k == k) return &s.v;
    }
  }

  size_t size() const { return n_; }

  // Room for `n` entries without growing: growing a large table builds it
  // anew in fresh memory each time it doubles.
  void reserve(size_t n) {
    size_t perlu = 16;
    while (perlu * 3 < n * 4 + 4) perlu *= 2;
    while (slot_.size() < perlu) tumbuh();
  }

 private:
  struct Slot {
    uint64_t h = 0;  // 0: empty
    std::string k;
    V v{};
  };

  // Eight bytes at a time, then a final mix so that codes differing only in
  // their last characters spread over the whole table.
  static uint64_t hash(std::string_view k) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ k.size();
    size_t i = 0;
    for (; i + 8 <= k.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, k.data() + i, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    uint64_t w = 0;
    if (i < k.size()) std::memcpy(&w, k.data() + i, k.size() - i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h == 0 ? 1 : h;
  }

  void tumbuh() {
    std::vector<Slot> lama(slot_.empty() ? 16 : slot_.size() * 2);
    lama.swap(slot_);
    for (Slot& s : lama) {
      if (s.h == 0) continue;
      size_t i = s.h & (slot_.size() - 1);
      while (slot_[i].h != 0) i = (i + 1) & (slot_.size() - 1);
      slot_[i] = std::move(s);
    }
  }

  std::vector<Slot> slot_;
  size_t n_ = 0;
};

}  // namespace kestrova
