// The bytes of large replies the process holds at once. A large reply is
// held from the moment it is built until its last byte is written, which
// on a slow network takes seconds: without a bound, every connection
// downloading a file would hold its whole reply at the same time. A reply
// that knows its size before it is built takes a share of the budget
// first; when the budget cannot take it, the call is answered "TUNGGU: "
// and its server puts the request aside, holding no thread, until the
// replies being written have gone, then runs it again. Light calls take no
// share and never wait.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

namespace kestrova {

// A share of the budget, given back when the last copy goes (once the
// reply that holds it has been written).
using JatahBalasan = std::shared_ptr<void>;

// Replies from this size on take a share.
inline constexpr std::size_t BALASAN_BESAR = std::size_t{1} << 20;

// A share of `n` bytes; none when other replies hold so much that `n`
// does not fit. While no reply holds a share, any size is given, so a
// reply larger than the whole budget still goes, alone. With no budget
// set (0, the default) every share is given.
std::optional<JatahBalasan> ambil_jatah_balasan(std::size_t n);
// A place in the line of calls waiting for room, held while the call
// waits (and given up with it). While anyone waits, room goes to the
// first in line before any newcomer.
using TempatAntre = std::shared_ptr<void>;
TempatAntre antre_jatah_balasan();
// True when `tempat` is first in line and a share of `n` bytes fits: its
// call may now run again, and the next share taken is its own.
bool giliran_jatah_balasan(std::size_t n, const TempatAntre& tempat);
void atur_anggaran_balasan(std::size_t batas);
// The bytes held by shares now.
std::size_t jatah_balasan_terpakai();

}  // namespace kestrova
