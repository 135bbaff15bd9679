// The shared libraries an executable names (its DT_NEEDED entries), read
// from the file itself, so that a benchmark can say which build it measured.
#pragma once

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// Empty when the file is no 64-bit ELF or names no library.
inline std::vector<std::string> linkedLibraries(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return names;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return names;
  const auto section = [&](std::size_t index) {
    Elf64_Shdr entry{};
    const std::size_t at = header.e_shoff + index * sizeof entry;
    if (index < header.e_shnum && at + sizeof entry <= bytes.size())
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
    return entry;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
         at + sizeof(Elf64_Dyn) <= bytes.size();
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      const std::size_t name_at = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name_at < bytes.size())
        names.emplace_back(bytes.c_str() + name_at);
    }
  }
  return names;
}

// "dynamic libstdc++" or "static libstdc++", as the executable was linked.
inline std::string cxxLibraryLink(const std::string& path) {
  for (const std::string& name : linkedLibraries(path))
    if (name.starts_with("libstdc++.so")) return "dynamic libstdc++";
  return "static libstdc++";
}

}  // namespace bench
