// Dates as day numbers from 1970-01-01, the clock, and the company time zone.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The current moment: decimal milliseconds since 1970-01-01 UTC.
std::string waktu_teks();
int64_t waktu_ms();
// Today's day number in the company time zone.
int64_t hari_ini();
// "TTTT-BB-HH" (leading zeros optional on month and day) to a day number.
// A day past the end of its month (2026-02-30) gives none.
std::optional<int64_t> tanggal_ke_hari(std::string_view teks);
// A day number to "TTTT-BB-HH".
std::string tanggal_dari_hari(int64_t hari);
// The days of month `m` (1 to 12) of year `y`, Gregorian.
int64_t hari_dalam_bulan(int64_t y, int64_t m);
// The stored form of a date text: read as tanggal_ke_hari reads it and
// written back as "TTTT-BB-HH" (2026-1-5 → 2026-01-05); none when it does
// not read or its year has not four digits (0000 to 9999).
std::optional<std::string> tanggal_baku(std::string_view teks);
// "17 Agustus 2026".
std::string tanggal_indonesia(std::string_view teks);
// "Mei 2024" of a "TTTT-BB" text; a month that does not read is January, one
// above 12 December.
std::string nama_bulan(std::string_view bulan);
// Sets the process-wide zone from the `pt.zona` setting.
void atur_zona(std::string_view zona);
int zona_jam();  // 7, 8 or 9

// Tests replace the clock: a fixed moment in milliseconds, or none for the
// system clock again.
void atur_jam_uji(std::optional<int64_t> ms);

}  // namespace kestrova
