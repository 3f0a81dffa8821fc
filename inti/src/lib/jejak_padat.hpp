// The before-image of an edit of many lines, as its audit row keeps it:
// compact bytes instead of JSON text. The before-image is an object whose
// member "volume" lists the lines the edit changed, each an object naming
// its item (`item_id`, a text) with the old value of every cell the edit
// set; the new values are the bill's own rows, so the audit keeps only
// these. Kept, each item stands once (a line sent twice held the same
// values before the edit), the items in order: ids of the usual form
// (a lower-case hyphenated UUID) as 16 bytes each, every one as its
// difference from the one before, ids of any other form as their text;
// then each member's values line after line, and the whole deflated.
// Read back, the before-image is the same object with its lines in the
// items' order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The before-image as kept; none when it is not of that shape (no list of
// lines, a line that is no object or names its item by anything but a
// text), which is then kept as its JSON text.
std::optional<std::string> padatkan_jejak(const json& sebelum);
// Whether `isi` starts like bytes padatkan_jejak gives.
bool jejak_padat(std::string_view isi);
// The before-image kept by padatkan_jejak; an error when the bytes are
// damaged.
Bantu<json> bentangkan_jejak(std::string_view padat);
// Whether the before-image kept as `padat` has a line of item `item_id`.
Bantu<bool> jejak_menyebut(std::string_view padat, std::string_view item_id);

}  // namespace kestrova
