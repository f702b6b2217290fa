// Build step: compiles the built web application into the asset table's source.
// Usage: quillon_asset_gen <frontend folder> <output .cpp> <function name>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "config/assets/generator/asset_scan.hpp"
#include "config/assets/generator/table_source.hpp"

namespace gen = quillon::config::generator;

namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: quillon_asset_gen <frontend folder> <output .cpp> <function name>\n";
    return 2;
  }
  try {
    auto scanned = gen::scan_frontend_folder(argv[1]);
    if (auto* error = std::get_if<gen::ScanError>(&scanned)) {
      std::cerr << "quillon_asset_gen: " << error->message << "\n";
      return 1;
    }
    std::vector<gen::GeneratedEntry> entries;
    for (const auto& file : std::get<std::vector<gen::ScannedFile>>(scanned)) {
      entries.push_back({file.key, gen::compress_asset(read_file(file.source))});
    }
    // No policy is configured, so the one global hash (of an empty inline script) is never read.
    const std::vector<std::string> hashes{gen::script_hash_source("")};
    write_file(argv[2], gen::write_table_source(entries, hashes, argv[3]));
  } catch (const std::exception& e) {
    std::cerr << "quillon_asset_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
