#pragma once
// The JSON Schemas of data/schemas/, built into the program (the build writes the table from the
// files), so a copied or test content folder is checked by the same rules as the shipped one.

#include <cstddef>
#include <string_view>

namespace bl {

struct BuiltInSchema {
    const char* Name;  // the file name, such as "battle.schema.json"
    std::string_view Text;
};
extern const BuiltInSchema c_built_in_schemas[];
extern const std::size_t c_built_in_schema_count;

}  // namespace bl
