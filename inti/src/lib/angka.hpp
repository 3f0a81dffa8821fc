// Numbers as users type them, money, amounts in words and Roman numerals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrova {

std::optional<double> baca_angka(std::string_view teks);
std::string format_angka(double x);
std::string format_rupiah(double x);
std::string angka_terbilang(uint64_t n);
std::string terbilang_rupiah(double x);
std::string angka_romawi(uint64_t n);
double jumlah_nilai(const nlohmann::json& daftar);

}  // namespace kestrova
