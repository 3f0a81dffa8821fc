// A map from short texts (codes) to values, for the tables that an estimate
// looks up once per line or item: the base prices by component code, the
// analyses by code. No node per entry and no bucket lists: a look-up reads
// one small table and then the entry, instead of a bucket, a node and the
// node's key; keys are looked up as views into a row, without a copy.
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
    if ((entri_.size() + 1) * 4 > slot_.size() * 3) tumbuh(slot_.empty() ? 16 : slot_.size() * 2);
    const uint64_t h = hash(k);
    const uint32_t tanda = static_cast<uint32_t>(h >> 32);
    size_t i = h & (slot_.size() - 1);
    for (; slot_[i].nomor != 0; i = (i + 1) & (slot_.size() - 1))
      if (slot_[i].tanda == tanda && entri_[slot_[i].nomor - 1].k == k) return entri_[slot_[i].nomor - 1].v;
    entri_.push_back({std::string(k), V{}});
    slot_[i] = {tanda, static_cast<uint32_t>(entri_.size())};
    return entri_.back().v;
  }

  // The value of `k`, or none.
  const V* cari(std::string_view k) const {
    const uint32_t n = nomor(k);
    return n ? &entri_[n - 1].v : nullptr;
  }

  V* cari(std::string_view k) { return const_cast<V*>(std::as_const(*this).cari(k)); }

  // The value of `k`, or none, trying first the entry made after the one
  // the last call found (`berikut`, 0 at the start, kept by the caller): a
  // walk that meets the keys in the order they were made (an imported
  // estimate's items and the analyses made for them) reads the entries one
  // after another instead of a slot of the table at random for each.
  const V* cari_berikut(std::string_view k, size_t& berikut) const {
    if (berikut < entri_.size() && entri_[berikut].k == k) return &entri_[berikut++].v;
    const uint32_t n = nomor(k);
    if (!n) return nullptr;
    berikut = n;
    return &entri_[n - 1].v;
  }

  // The value of `k` as operator[] gives it, trying first the entry after
  // the one the last call gave, as cari_berikut does: the analyses' prices
  // are made in the order of their codes, the order their entries were made.
  V& ambil_berikut(std::string_view k, size_t& berikut) {
    if (berikut < entri_.size() && entri_[berikut].k == k) return entri_[berikut++].v;
    if (const uint32_t n = nomor(k)) {
      berikut = n;
      return entri_[n - 1].v;
    }
    V& v = (*this)[k];
    berikut = entri_.size();
    return v;
  }

  // For a walk that knows its keys a few ahead, the look-up in steps, one
  // key apart: each brings into the cache what the next reads, so that
  // cari finds it there instead of waiting on memory three times (the
  // slot, the entry, the key's bytes) for a table larger than the cache.
  // `h` is the key's hash_kunci.
  static uint64_t hash_kunci(std::string_view k) { return hash(k); }
  void sentuh_slot(uint64_t h) const {
    if (!slot_.empty()) __builtin_prefetch(&slot_[h & (slot_.size() - 1)]);
  }
  void sentuh_entri(uint64_t h) const {
    if (const Entri* e = entri_tanda(h)) __builtin_prefetch(e);
  }
  void sentuh_kunci(uint64_t h) const {
    if (const Entri* e = entri_tanda(h)) __builtin_prefetch(e->k.data());
  }

  size_t size() const { return entri_.size(); }

  // Each entry in the order it was made, as f(key, value); the keys hold
  // until the next entry is made.
  template <class F>
  void setiap(F&& f) const {
    for (const Entri& e : entri_) f(std::string_view(e.k), e.v);
  }

  // Room for `n` entries without growing: growing a large table copies it
  // anew into fresh memory each time it doubles.
  void reserve(size_t n) {
    size_t perlu = 16;
    while (perlu * 3 < n * 4 + 4) perlu *= 2;
    if (slot_.size() < perlu) tumbuh(perlu);
    entri_.reserve(n);
  }

 private:
  // The hash table holds only a part of each key's hash and the entry's
  // place; the entries themselves sit in the order they were made. A
  // look-up reads the small table, then one entry, and entries made one
  // after another (an estimate's analyses, then its items in much the same
  // order) lie next to each other in memory.
  struct Slot {
    uint32_t tanda = 0;  // the upper half of the key's hash
    uint32_t nomor = 0;  // 1 + the entry's place; 0: empty
  };
  struct Entri {
    std::string k;
    V v;
  };

  // The first entry whose slot carries `h`'s mark, or none: the likely
  // one, for touching it ahead.
  const Entri* entri_tanda(uint64_t h) const {
    if (entri_.empty()) return nullptr;
    const uint32_t tanda = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & (slot_.size() - 1);; i = (i + 1) & (slot_.size() - 1)) {
      const Slot& s = slot_[i];
      if (s.nomor == 0) return nullptr;
      if (s.tanda == tanda) return &entri_[s.nomor - 1];
    }
  }

  // 1 + the place of `k`'s entry, or 0 where it has none.
  uint32_t nomor(std::string_view k) const {
    if (entri_.empty()) return 0;
    const uint64_t h = hash(k);
    const uint32_t tanda = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & (slot_.size() - 1);; i = (i + 1) & (slot_.size() - 1)) {
      const Slot& s = slot_[i];
      if (s.nomor == 0) return 0;
      if (s.tanda == tanda && entri_[s.nomor - 1].k == k) return s.nomor;
    }
  }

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
    return h;
  }

  void tumbuh(size_t ukuran) {
    slot_.assign(ukuran, Slot{});
    for (size_t e = 0; e < entri_.size(); ++e) {
      const uint64_t h = hash(entri_[e].k);
      size_t i = h & (ukuran - 1);
      while (slot_[i].nomor != 0) i = (i + 1) & (ukuran - 1);
      slot_[i] = {static_cast<uint32_t>(h >> 32), static_cast<uint32_t>(e + 1)};
    }
  }

  std::vector<Slot> slot_;
  std::vector<Entri> entri_;
};

}  // namespace kestrova
