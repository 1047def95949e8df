// The small pictures of a family's finished runs, kept beside its summary in a hidden
// file (".NAME.sheet"), so that a resumed family's sheet holds every run, those of the
// command before included. Each picture is kept with the hash of its run's row: a
// picture whose row is no longer the summary's is no picture of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/sheet.h"

namespace quondel::cli {

// The hidden file beside the summary's target that keeps its pictures.
std::string SheetStoreName(const std::string& summary);

// A row's text as a hash that the store keeps with its picture.
std::uint64_t RowHash(std::string_view row_text);

// The store's bytes: every run of the sheet with the hash of its row (row_hash of its
// index; none leaves the run out).
std::vector<std::uint8_t> SheetStoreBytes(
    const Sheet& sheet, const std::function<std::optional<std::uint64_t>(std::uint64_t)>& row_hash);

struct StoredPicture {
  std::uint64_t index = 0, row_hash = 0;
  Sheet::Entry entry;
};

// The pictures of the store at path: none when there is no such file. Throws
// std::invalid_argument when it is not a regular file that SheetStoreBytes wrote
// (of this version), FileError when it cannot be read.
std::optional<std::vector<StoredPicture>> ReadSheetStore(const std::string& path);

}  // namespace quondel::cli
