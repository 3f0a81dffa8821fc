// The national holidays and collective leave days the workspace brings with it.
#include "inti/src/lib/libur_bawaan.hpp"

#include <array>

namespace kestrova {

namespace {

// Holds a constant table of dated days off for 2026 and 2027 and hands it out as a read-only view.
// Each row carries an ISO date, a name, a kind ("libur" for a holiday, "cuti" for collective
// leave) and the decree it rests on. The decree texts are shared constants, so the rows of one
// year cite the same wording. Nothing is computed at run time.
constexpr std::string_view SKB_2026 = "SKB 3 Menteri No. 1497/2/5 Tahun 2025";
// Cited by the 2027 rows: a decree is dated the year before the days it sets, so the year in this
// text is not the year of the rows.
constexpr std::string_view SKB_2027 = "SKB 3 Menteri No. 1205/3/2 Tahun 2026";

// Rows ascend by date and no date occurs twice. A name is no key: Idulfitri 1447 H has one row for
// each of its two days, and Isra Mikraj falls twice in 2027, on 5 January and 26 December, told
// apart by the Hijri year. Days on a weekend are listed too, such as 21 and 22 March 2026. The
// size is written by hand, 25 rows for 2026 and 26 for 2027: a row too many does not compile, but
// one too few leaves a value-initialised row at the end.
constexpr std::array<LiburBawaan, 51> BARIS{{
    {"2026-01-01", "Tahun Baru 2026 Masehi", "libur", SKB_2026},
    {"2026-01-16", "Isra Mikraj Nabi Muhammad SAW", "libur", SKB_2026},
    {"2026-02-16", "Cuti bersama Tahun Baru Imlek 2577 Kongzili", "cuti", SKB_2026},
    {"2026-02-17", "Tahun Baru Imlek 2577 Kongzili", "libur", SKB_2026},
    {"2026-03-18", "Cuti bersama Hari Suci Nyepi", "cuti", SKB_2026},
    {"2026-03-19", "Hari Suci Nyepi (Tahun Baru Saka 1948)", "libur", SKB_2026},
    {"2026-03-20", "Cuti bersama Idulfitri 1447 H", "cuti", SKB_2026},
    {"2026-03-21", "Idulfitri 1447 H", "libur", SKB_2026},
    {"2026-03-22", "Idulfitri 1447 H", "libur", SKB_2026},
    {"2026-03-23", "Cuti bersama Idulfitri 1447 H", "cuti", SKB_2026},
    {"2026-03-24", "Cuti bersama Idulfitri 1447 H", "cuti", SKB_2026},
    {"2026-04-03", "Wafat Yesus Kristus", "libur", SKB_2026},
    {"2026-04-05", "Kebangkitan Yesus Kristus (Paskah)", "libur", SKB_2026},
    {"2026-05-01", "Hari Buruh Internasional", "libur", SKB_2026},
    {"2026-05-14", "Kenaikan Yesus Kristus", "libur", SKB_2026},
    {"2026-05-15", "Cuti bersama Kenaikan Yesus Kristus", "cuti", SKB_2026},
    {"2026-05-27", "Iduladha 1447 H", "libur", SKB_2026},
    {"2026-05-28", "Cuti bersama Iduladha 1447 H", "cuti", SKB_2026},
    {"2026-05-31", "Hari Raya Waisak 2570 BE", "libur", SKB_2026},
    {"2026-06-01", "Hari Lahir Pancasila", "libur", SKB_2026},
    {"2026-06-16", "1 Muharam Tahun Baru Islam 1448 H", "libur", SKB_2026},
    {"2026-08-17", "Proklamasi Kemerdekaan", "libur", SKB_2026},
    {"2026-08-25", "Maulid Nabi Muhammad SAW", "libur", SKB_2026},
    {"2026-12-24", "Cuti bersama Kelahiran Yesus Kristus", "cuti", SKB_2026},
    {"2026-12-25", "Kelahiran Yesus Kristus", "libur", SKB_2026},
    {"2027-01-01", "Tahun Baru 2027 Masehi", "libur", SKB_2027},
    {"2027-01-05", "Isra Mikraj Nabi Muhammad SAW 1448 H", "libur", SKB_2027},
    {"2027-02-05", "Cuti bersama Tahun Baru Imlek 2578 Kongzili", "cuti", SKB_2027},
    {"2027-02-06", "Tahun Baru Imlek 2578 Kongzili", "libur", SKB_2027},
    {"2027-03-08", "Hari Suci Nyepi (Tahun Baru Saka 1949)", "libur", SKB_2027},
    {"2027-03-09", "Cuti bersama Idulfitri 1448 H", "cuti", SKB_2027},
    {"2027-03-10", "Idulfitri 1448 H", "libur", SKB_2027},
    {"2027-03-11", "Idulfitri 1448 H", "libur", SKB_2027},
    {"2027-03-12", "Cuti bersama Idulfitri 1448 H", "cuti", SKB_2027},
    {"2027-03-15", "Cuti bersama Idulfitri 1448 H", "cuti", SKB_2027},
    {"2027-03-25", "Cuti bersama Wafat Yesus Kristus", "cuti", SKB_2027},
    {"2027-03-26", "Wafat Yesus Kristus", "libur", SKB_2027},
    {"2027-03-28", "Kebangkitan Yesus Kristus (Paskah)", "libur", SKB_2027},
    {"2027-05-01", "Hari Buruh Internasional", "libur", SKB_2027},
    {"2027-05-06", "Kenaikan Yesus Kristus", "libur", SKB_2027},
    {"2027-05-17", "Iduladha 1448 H", "libur", SKB_2027},
    {"2027-05-18", "Cuti bersama Iduladha 1448 H", "cuti", SKB_2027},
    {"2027-05-19", "Cuti bersama Hari Raya Waisak", "cuti", SKB_2027},
    {"2027-05-20", "Hari Raya Waisak 2571 BE", "libur", SKB_2027},
    {"2027-06-01", "Hari Lahir Pancasila", "libur", SKB_2027},
    {"2027-06-06", "1 Muharam Tahun Baru Islam 1449 H", "libur", SKB_2027},
    {"2027-08-15", "Maulid Nabi Muhammad SAW", "libur", SKB_2027},
    {"2027-08-17", "Proklamasi Kemerdekaan", "libur", SKB_2027},
    {"2027-12-24", "Cuti bersama Kelahiran Yesus Kristus", "cuti", SKB_2027},
    {"2027-12-25", "Kelahiran Yesus Kristus", "libur", SKB_2027},
    {"2027-12-26", "Isra Mikraj Nabi Muhammad SAW 1449 H", "libur", SKB_2027},
}};

}  // namespace

// The span borrows the static array without copying it, so it stays valid for the whole run and
// the caller frees nothing. Rows come in table order, which is calendar order.
std::span<const LiburBawaan> libur_bawaan() { return BARIS; }

}  // namespace kestrova
