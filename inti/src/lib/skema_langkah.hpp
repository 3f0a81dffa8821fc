// The base schema and the migration steps, in two halves kept in two files.
#pragma once

#include <span>
#include <string_view>

#include "inti/src/lib/db.hpp"

namespace kestrova {

struct LangkahMigrasi {
  int nomor;              // the version this step brings the file to
  std::string_view sql;   // the step's fixed batch
  Bantu<void> (*kerja)(Db&);  // the step's data work, or nullptr
};

// Version 1.
extern const std::string_view SKEMA_DASAR;
// Steps 2 to 11 and from 12 on, each in ascending order.
std::span<const LangkahMigrasi> langkah_awal();
std::span<const LangkahMigrasi> langkah_akhir();

}  // namespace kestrova
