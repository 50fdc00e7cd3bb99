# Turns the seed lists into C++ string literals: cmake -DOUT=... -DPROVINCES=... -DDISTRICTS=... -P embed_tsv.cmake
file(READ ${PROVINCES} provinces)
file(READ ${DISTRICTS} districts)
file(WRITE ${OUT} "// Generated from schema/data by schema/embed_tsv.cmake.\n#include \"schema/SeedData.h\"\n\nnamespace setup {\n\n")
file(APPEND ${OUT} "const char* provincesTsv() {\n    return R\"tsv(${provinces})tsv\";\n}\n\n")
file(APPEND ${OUT} "const char* districtsTsv() {\n    return R\"tsv(${districts})tsv\";\n}\n\n} // namespace setup\n")
