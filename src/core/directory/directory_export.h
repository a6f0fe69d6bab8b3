// The companies of a directory filter written in one of the export table's
// formats (results/export_formats.h): the command line's `directory export`
// and the directory window write the same bytes for the same filter.
#pragma once

#include <cstdint>
#include <string>

#include "directory/company_directory.h"
#include "results/export_formats.h"

namespace quorvana::directory {

// Writes the companies `filter` keeps, in first-seen order, one line or row
// each, to `path` through a temporary file renamed over it. Returns how many
// were written. Throws Error; the file of that name is then left as it was.
std::int64_t ExportMatching(CompanyDirectory& directory, const DirectoryFilter& filter,
                            const ExportFormat& format, const std::string& path);

}  // namespace quorvana::directory
