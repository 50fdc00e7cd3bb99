#pragma once
// Rows that a new database starts with.

#include <cstdint>
#include <span>

namespace setup {

struct ErrorDescription {
    std::int64_t number;
    const char* text; // UTF-8
};

// The error catalogue (TblHataTur): numbers the program can meet and their Turkish descriptions.
std::span<const ErrorDescription> errorCatalogue();

// The province and district lists (TblIl: Kod, Ad; TblIlce: Kod, Ad, SehKod) as tab-separated
// UTF-8 text; lines starting with "#" are comments.
const char* provincesTsv();
const char* districtsTsv();

} // namespace setup
