// The room of large reply texts, kept from one reply to the next. A block
// of a megabyte or more is a mapping of its own: freed, it goes back to the
// system, and the next reply of that size has every page of it faulted in
// and zeroed by the kernel afresh (a sixth of an open bill's read of
// 150,000 items). A reply's room is given back here once its last byte has
// been written, and the next large text written takes it, its pages there
// already.
//
// What stays held while nothing is read is bounded: at most
// RUANG_BALASAN_DITAHAN bytes of room in all, an eighth of the default
// budget of large working sets (jatah_balasan.hpp), which the room a read
// writes its reply into is part of; and once no large reply has been
// written for a while, none (lepas_ruang_balasan_diam).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kestrova {

// Room from this size on is kept; smaller blocks come from the heap anyway.
inline constexpr std::size_t RUANG_BALASAN_MIN = std::size_t{1} << 20;
inline constexpr std::size_t RUANG_BALASAN_DITAHAN = std::size_t{128} << 20;
// Room made from this size on is asked for in huge pages.
inline constexpr std::size_t RUANG_HALAMAN_BESAR = std::size_t{8} << 20;

// An empty text with room for at least `n` bytes: the smallest room held
// that is as large, else room made for it.
std::string ambil_ruang_balasan(std::size_t n);
// `s`'s room, to be taken again; its bytes are gone. Only room that
// ambil_ruang_balasan handed out comes back (a reply of another writer is
// freed as it was: nothing would take its room again), and only from
// RUANG_BALASAN_MIN on; the smallest held are given up first where the
// bound would be passed, and room larger than the bound is not kept.
void kembalikan_ruang_balasan(std::string&& s);
// The bytes of room held now.
std::size_t ruang_balasan_ditahan();
// Gives up all the room held.
void lepas_ruang_balasan();
// Gives up all the room held when none has been taken for `diam`: a
// program left open after a large read does not keep its room for good.
void lepas_ruang_balasan_diam(std::chrono::steady_clock::duration diam);

}  // namespace kestrova
