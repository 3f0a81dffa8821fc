// The bytes of large replies the process holds at once. A large reply is
// held from the moment it is built until its last byte is written, which
// on a slow network takes seconds: without a bound, every connection
// downloading a file would hold its whole reply at the same time. A reply
// that knows its size before it is built takes a share of the budget
// first; when the budget cannot take it, the call is answered a wait
// (JenisGalat::tunggu) and its server puts the request aside, holding no thread, until the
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

// The working sets of large reads. A read that builds the rows of a whole
// project or of the company (an open bill, the estimate, a register, a
// report) holds tens to hundreds of MiB until its reply is written out; on
// every reader at once that is the whole office's memory. Such a read takes
// a share of this budget of bytes, as large as its working set is estimated
// to come to (perkiraan_kerja_besar), before it runs and gives it back once
// its reply text is made: as many run at once as fit. A read that finds no
// room waits in the same kind of line as above, holding no thread and no
// reader, and is never refused; while none holds a share, any size goes,
// so a read larger than the whole budget still runs, alone. Light reads
// take no share.
//
// 1 GiB by default: on an office desktop of 8 GB, beside the system, the
// browser and the program's own pages, fourteen reads of a 10,000-item
// project at once, or three of a 50,000-item one.
inline constexpr std::size_t KERJA_BESAR_BAWAAN = std::size_t{1} << 30;
// A share of `n` bytes for a read, none when it does not fit or others
// wait before it. `tempat`: the read's place in line, once it waited; the
// read called from the front takes its share and leaves the line at once,
// so that the next may go as soon as there is room for it too, while this
// one runs.
std::optional<JatahBalasan> ambil_jatah_kerja(std::size_t n, const TempatAntre& tempat = {});
TempatAntre antre_jatah_kerja();
bool giliran_jatah_kerja(std::size_t n, const TempatAntre& tempat);
// The bytes the large reads may hold at once; 0: no bound.
void atur_anggaran_kerja(std::size_t batas);
// A read whose working set is estimated at most this (a thirty-second of
// the budget, 32 MiB of the default) is small: it takes no share and never
// waits behind the large ones. Reads run on the readers, at most sixteen
// at once, so the small ones hold at most half the budget beside it.
std::size_t batas_kerja_kecil();
// The bytes held by large reads now.
std::size_t jatah_kerja_terpakai();

}  // namespace kestrova
