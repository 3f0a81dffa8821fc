/*
 * Answers each request to open an ODS workbook with null.
 */
#include "inti/src/rap/buku.hpp"

namespace kestrova::rap_dalam {

std::unique_ptr<BukuKerja> buka_ods(std::string_view isi) { return nullptr; }

}  // namespace kestrova::rap_dalam
